#!/usr/bin/env python3
"""Writes a .tar.gz or .zip archive from CPack again with what CMake 3.25's
CPack leaves to the packing machine put right: the entries sorted by name,
and owned by root (0:0). Their contents, modes and times stay as CPack wrote
them; the gzip header has no time.

    normalise_archive.py ARCHIVE
"""

import gzip
import io
import struct
import sys
import tarfile
import zipfile

UNIX_OWNER = 0x7875  # the ZIP extra field of an entry's uid and gid


def normalise_tar(path):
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
            target.addfile(member, io.BytesIO(data) if data is not None else None)
    with open(path, "wb") as out:
        out.write(gzip.compress(tar.getvalue(), compresslevel=9, mtime=0))


def owned_by_root(extra):
    """The extra fields, the owner's (version 1, 4-byte ids) made root's."""
    fields, at = [], 0
    while at < len(extra):
        kind, size = struct.unpack_from("<HH", extra, at)
        body = extra[at + 4:at + 4 + size]
        if kind == UNIX_OWNER:
            body = struct.pack("<BBIBI", 1, 4, 0, 4, 0)
        fields.append(struct.pack("<HH", kind, len(body)) + body)
        at += 4 + size
    return b"".join(fields)


def normalise_zip(path):
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info)) for info in source.infolist()]
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as target:
        for info, data in sorted(entries, key=lambda entry: entry[0].filename):
            entry = zipfile.ZipInfo(info.filename, info.date_time)
            entry.create_system, entry.external_attr = info.create_system, info.external_attr
            entry.extra = owned_by_root(info.extra)
            entry.compress_type = zipfile.ZIP_DEFLATED
            target.writestr(entry, data, compresslevel=9)
    with open(path, "wb") as result:
        result.write(out.getvalue())


def main():
    path = sys.argv[1]
    if path.endswith(".tar.gz"):
        normalise_tar(path)
    elif path.endswith(".zip"):
        normalise_zip(path)
    else:
        raise SystemExit(f"{path}: not a .tar.gz or a .zip")


if __name__ == "__main__":
    main()
