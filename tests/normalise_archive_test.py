"""Checks cmake/normalise_archive.py, which CPack runs on each release
archive: the same files packed by different users, at different times, in
another order, with another umask or time zone, come out as the same bytes,
with the entries that the README promises.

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
EPOCH = 1767225600 + 3 * 3600 + 7  # an odd second: a ZIP keeps even ones
FILES = {"pkg/README.md": b"read me\n", "pkg/inventory": b"\x7fELF program"}
EXECUTABLE = "pkg/inventory"


def normalise(path, timezone="UTC"):
    return subprocess.run([sys.executable, str(SCRIPT), str(EPOCH), str(path)],
                          env={"TZ": timezone}, capture_output=True, text=True, check=False)


def make_tar(path, order, owner, modes, mtime, gzip_time):
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.PAX_FORMAT) as tar:
        folder = tarfile.TarInfo("pkg")
        folder.type, folder.mode, folder.mtime = tarfile.DIRTYPE, modes[0], mtime
        folder.uid = folder.gid = owner[0]
        folder.uname = folder.gname = owner[1]
        tar.addfile(folder)
        for name in order:
            info = tarfile.TarInfo(name)
            info.size, info.mtime = len(FILES[name]), mtime
            info.mode = modes[1] if name == EXECUTABLE else modes[2]
            info.uid = info.gid = owner[0]
            info.uname = info.gname = owner[1]
            tar.addfile(info, io.BytesIO(FILES[name]))
    path.write_bytes(gzip.compress(raw.getvalue(), mtime=gzip_time))


def make_zip(path, order, modes, date_time):
    with zipfile.ZipFile(path, "w") as archive:
        for name in order:
            info = zipfile.ZipInfo(name, date_time)
            info.create_system = 3
            info.external_attr = (0o100000 | (modes[1] if name == EXECUTABLE else modes[2])) << 16
            info.extra = b"ux\x0b\x00\x01\x04\xe8\x03\x00\x00\x04\xe8\x03\x00\x00"
            archive.writestr(info, FILES[name], zipfile.ZIP_DEFLATED)


class NormaliseArchive(unittest.TestCase):

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)

    def test_tar_gz(self):
        first, second = self.folder / "a.tar.gz", self.folder / "b.tar.gz"
        make_tar(first, sorted(FILES), (1000, "alice"), (0o700, 0o700, 0o600), 1, 5)
        make_tar(second, sorted(FILES, reverse=True), (0, "root"), (0o755, 0o750, 0o640),
                 2000000000, 0)
        for path, timezone in [(first, "UTC"), (second, "Asia/Tokyo")]:
            result = normalise(path, timezone)
            self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(first.read_bytes(), second.read_bytes())
        self.assertEqual(first.read_bytes()[4:8], b"\0\0\0\0", "gzip header time")
        with tarfile.open(first) as tar:
            members = tar.getmembers()
            self.assertEqual([m.name for m in members], ["pkg", *sorted(FILES)])
            for member in members:
                with self.subTest(member.name):
                    self.assertEqual((member.uid, member.gid, member.uname, member.gname),
                                     (0, 0, "root", "root"))
                    self.assertEqual(member.mtime, EPOCH)
                    executable = member.isdir() or member.name == EXECUTABLE
                    self.assertEqual(member.mode, 0o755 if executable else 0o644)
                    if member.isfile():
                        self.assertEqual(tar.extractfile(member).read(), FILES[member.name])

    def test_zip(self):
        first, second = self.folder / "a.zip", self.folder / "b.zip"
        make_zip(first, sorted(FILES), (0, 0o700, 0o600), (2020, 1, 1, 0, 0, 0))
        make_zip(second, sorted(FILES, reverse=True), (0, 0o755, 0o664), (2030, 6, 1, 12, 0, 2))
        for path, timezone in [(first, "UTC"), (second, "America/New_York")]:
            result = normalise(path, timezone)
            self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(first.read_bytes(), second.read_bytes())
        with zipfile.ZipFile(first) as archive:
            infos = archive.infolist()
            self.assertEqual([i.filename for i in infos], sorted(FILES))
            for info in infos:
                with self.subTest(info.filename):
                    self.assertEqual(info.date_time, time.gmtime(EPOCH - 1)[:6])
                    self.assertEqual(info.extra, b"", "no owner or local time fields")
                    mode = 0o755 if info.filename == EXECUTABLE else 0o644
                    self.assertEqual(info.external_attr >> 16, 0o100000 | mode)
                    self.assertEqual(archive.read(info), FILES[info.filename])

    def test_only_files_and_folders(self):
        path = self.folder / "link.tar.gz"
        with tarfile.open(path, "w:gz") as tar:
            link = tarfile.TarInfo("pkg/link")
            link.type, link.linkname = tarfile.SYMTYPE, "/etc/passwd"
            tar.addfile(link)
        result = normalise(path)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("neither a file nor a folder", result.stderr)

