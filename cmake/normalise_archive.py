#!/usr/bin/env python3
"""Writes a .tar.gz or .zip archive again so that its bytes depend on the
files' names, contents and executable bits only: entries sorted by name,
owned by root (0:0), modes 755 (directories, executables) or 644, every time
the given SOURCE_DATE_EPOCH, and a gzip header without a time or a name.

    normalise_archive.py SOURCE_DATE_EPOCH ARCHIVE
"""

import gzip
import io
import sys
import tarfile
import time
import zipfile


def mode_for(is_dir, mode):
    return 0o755 if is_dir or mode & 0o111 else 0o644


def normalise_tar(path, epoch):
    with tarfile.open(path, "r:gz") as source:
        entries = []
        for member in source.getmembers():
            if not (member.isfile() or member.isdir()):
                raise SystemExit(f"{path}: {member.name} is neither a file nor a folder")
            data = source.extractfile(member).read() if member.isfile() else None
            entries.append((member, data))
    tar = io.BytesIO()
    with tarfile.open(fileobj=tar, mode="w", format=tarfile.USTAR_FORMAT) as target:
        for member, data in sorted(entries, key=lambda entry: entry[0].name):
            member.uid = member.gid = 0
            member.uname = member.gname = "root"
            member.mtime = epoch
            member.mode = mode_for(member.isdir(), member.mode)
            target.addfile(member, io.BytesIO(data) if data is not None else None)
    with open(path, "wb") as out:
        out.write(gzip.compress(tar.getvalue(), compresslevel=9, mtime=0))


def normalise_zip(path, epoch):
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info)) for info in source.infolist()]
    # A ZIP keeps a local date and time; this one is UTC's.
    date_time = time.gmtime(epoch)[:6]
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as target:
        for info, data in sorted(entries, key=lambda entry: entry[0].filename):
            entry = zipfile.ZipInfo(info.filename, date_time)
            entry.create_system = 3  # Unix, so that the mode below is read
            is_dir = info.is_dir()
            mode = mode_for(is_dir, info.external_attr >> 16)
            entry.external_attr = ((0o040000 if is_dir else 0o100000) | mode) << 16
            if is_dir:
                entry.external_attr |= 0x10  # the MS-DOS directory flag
                target.writestr(entry, b"")
            else:
                entry.compress_type = zipfile.ZIP_DEFLATED
                target.writestr(entry, data, compresslevel=9)
    with open(path, "wb") as result:
        result.write(out.getvalue())


def main():
    epoch, path = int(sys.argv[1]), sys.argv[2]
    if path.endswith(".tar.gz"):
        normalise_tar(path, epoch)
    elif path.endswith(".zip"):
        normalise_zip(path, epoch)
    else:
        raise SystemExit(f"{path}: not a .tar.gz or a .zip")


if __name__ == "__main__":
    main()
