"""Checks cmake/normalise_archive.py, which CPack runs on each release
archive: the same entries packed by different users in another order come
out as the same bytes, sorted and owned by root, with the contents, modes and
times CPack gave them.

    python3 -m unittest normalise_archive_test
"""

import gzip
import io
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "cmake" / "normalise_archive.py"
EPOCH = 1767225600 + 3 * 3600 + 6  # a ZIP keeps even seconds
# As CPack packs them, modes from install(): the program alone executable.
FILES = {"pkg/README.md": (b"read me\n", 0o644), "pkg/inventory": (b"\x7fELF program", 0o755)}
# A ZIP's extra fields as CPack writes them: the time (UTC), then the owner
# (version 1, then each of uid and gid: its size and value).
ZIP_EXTRA = b"UT\x05\x00\x01" + EPOCH.to_bytes(4, "little") + b"ux\x0b\x00\x01"
ROOT_OWNER = 2 * b"\x04\x00\x00\x00\x00"


def normalise(path):
    return subprocess.run([sys.executable, str(SCRIPT), str(path)],
                          capture_output=True, text=True, check=False)


def make_tar(path, order, owner, gzip_time):
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.PAX_FORMAT) as tar:
        for name in order:
            info = tarfile.TarInfo(name)
            data, info.mode = FILES[name]
            info.size, info.mtime = len(data), EPOCH
            info.uid = info.gid = owner[0]
            info.uname = info.gname = owner[1]
            tar.addfile(info, io.BytesIO(data))
    path.write_bytes(gzip.compress(raw.getvalue(), mtime=gzip_time))


def make_zip(path, order, owner):
    with zipfile.ZipFile(path, "w") as archive:
        for name in order:
            info = zipfile.ZipInfo(name, time.gmtime(EPOCH)[:6])
            data, mode = FILES[name]
            info.create_system, info.external_attr = 3, (0o100000 | mode) << 16
            info.extra = ZIP_EXTRA + 2 * (b"\x04" + owner.to_bytes(4, "little"))
            archive.writestr(info, data, zipfile.ZIP_DEFLATED)


class NormaliseArchive(unittest.TestCase):

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)

    def normalise_both(self, first, second):
        for path in first, second:
            result = normalise(path)
            self.assertEqual(result.returncode, 0, result.stderr)

    def test_tar_gz(self):
        first, second = self.folder / "a.tar.gz", self.folder / "b.tar.gz"
        make_tar(first, sorted(FILES), (0, "root"), 0)
        make_tar(second, sorted(FILES, reverse=True), (1000, "alice"), 5)
        self.normalise_both(first, second)
        self.assertEqual(second.read_bytes()[4:8], b"\0\0\0\0", "gzip header time")
        with tarfile.open(second) as tar:
            members = tar.getmembers()
            self.assertEqual([m.name for m in members], sorted(FILES))
            for member in members:
                with self.subTest(member.name):
                    self.assertEqual((member.uid, member.gid, member.uname, member.gname),
                                     (0, 0, "root", "root"))
                    self.assertEqual((tar.extractfile(member).read(), member.mode),
                                     FILES[member.name])
                    self.assertEqual(member.mtime, EPOCH)
        self.assertEqual(first.read_bytes(), second.read_bytes())

    def test_zip(self):
        first, second = self.folder / "a.zip", self.folder / "b.zip"
        make_zip(first, sorted(FILES), 0)
        make_zip(second, sorted(FILES, reverse=True), 1000)
        self.normalise_both(first, second)
        with zipfile.ZipFile(second) as archive:
            infos = archive.infolist()
            self.assertEqual([i.filename for i in infos], sorted(FILES))
            for info in infos:
                with self.subTest(info.filename):
                    self.assertEqual(info.extra, ZIP_EXTRA + ROOT_OWNER, "time kept, root's")
                    self.assertEqual((archive.read(info), info.external_attr >> 16),
                                     (FILES[info.filename][0], 0o100000 | FILES[info.filename][1]))
                    self.assertEqual(info.date_time, time.gmtime(EPOCH)[:6])
        self.assertEqual(first.read_bytes(), second.read_bytes())

    def test_only_files_and_folders(self):
        path = self.folder / "link.tar.gz"
        with tarfile.open(path, "w:gz") as tar:
            link = tarfile.TarInfo("pkg/link")
            link.type, link.linkname = tarfile.SYMTYPE, "/etc/passwd"
            tar.addfile(link)
        result = normalise(path)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("neither a file nor a folder", result.stderr)

