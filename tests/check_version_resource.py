"""Reads the version resource back from a Windows executable and checks it
against the project's version and names: the fixed file and product
versions, and the strings that Windows shows under Properties, Details.

    INVENTORY_EXE=... INVENTORY_VERSION=... INVENTORY_COPYRIGHT=... \
        INVENTORY_DESCRIPTION=... python3 -m unittest check_version_resource
"""

import os
import struct
import unittest

EXE, VERSION, COPYRIGHT, DESCRIPTION = (os.environ[name] for name in (
    "INVENTORY_EXE", "INVENTORY_VERSION", "INVENTORY_COPYRIGHT", "INVENTORY_DESCRIPTION"))
RT_VERSION = 16
FIXED_SIGNATURE = 0xFEEF04BD


def resource_section(image):
    """The resource directory's RVA and a function mapping an RVA to a file offset."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva, resource_size = struct.unpack_from("<II", image, directories + 2 * 8)
    if resource_size == 0:
        raise ValueError("no resource directory")
    table = optional + optional_size
    spans = [struct.unpack_from("<8xIIII", image, table + 40 * i)[:4] for i in range(sections)]

    def offset(rva):
        for _virtual_size, address, raw_size, raw_offset in spans:
            if address <= rva < address + raw_size:
                return raw_offset + rva - address
        raise ValueError(f"RVA {rva:#x} is in no section")

    return offset(resource_rva), offset


def version_resources(image):
    """The raw bytes of each RT_VERSION resource."""
    root, offset = resource_section(image)

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", image, directory)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", image, directory + 16 + 8 * i)
            yield name, target

    def leaves(target):
        if target & 0x80000000:
            for _name, child in entries(root + (target & 0x7FFFFFFF)):
                yield from leaves(child)
        else:
            rva, size = struct.unpack_from("<II", image, root + target)
            yield image[offset(rva):offset(rva) + size]

    for name, target in entries(root):
        if name == RT_VERSION:
            yield from leaves(target)


def parse_block(data, at):
    """One VS_VERSIONINFO-style block: (key, value, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    pos = (key_end + 2 + 3) & ~3
    if kind == 1:  # text: the length counts UTF-16 units, the terminator included
        value = data[pos:pos + 2 * value_length].decode("utf-16-le").rstrip("\0")
        pos += 2 * value_length
    else:
        value = data[pos:pos + value_length]
        pos += value_length
    children = []
    pos = (pos + 3) & ~3
    while pos < end:
        child = parse_block(data, pos)
        children.append(child)
        pos = (child[3] + 3) & ~3
    return key, value, children, end


def read_version_info(path):
    with open(path, "rb") as exe:
        image = exe.read()
    resources = list(version_resources(image))
    if len(resources) != 1:
        raise AssertionError(f"{len(resources)} version resources, not 1")
    key, fixed, children, _ = parse_block(resources[0], 0)
    if key != "VS_VERSION_INFO":
        raise AssertionError(f"the version resource starts with {key!r}")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != FIXED_SIGNATURE:
        raise AssertionError("no VS_FIXEDFILEINFO")

    def dotted(most, least):
        return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"

    strings = {}
    for child_key, _, tables, _ in children:
        if child_key == "StringFileInfo":
            for _, _, values, _ in tables:
                strings.update({name: value for name, value, _, _ in values})
    return dotted(file_ms, file_ls), dotted(product_ms, product_ls), strings


class VersionResource(unittest.TestCase):

    def test_fields_match_the_project(self):
        file_version, product_version, strings = read_version_info(EXE)
        numbers = (VERSION.split(".") + ["0"] * 4)[:4]
        self.assertEqual(file_version, ".".join(numbers))
        self.assertEqual(product_version, ".".join(numbers))
        for name, want in [("FileVersion", VERSION), ("ProductVersion", VERSION),
                           ("ProductName", "inventory"), ("FileDescription", DESCRIPTION),
                           ("LegalCopyright", COPYRIGHT),
                           ("OriginalFilename", "inventory.exe")]:
            with self.subTest(name):
                self.assertEqual(strings.get(name), want)

