#!/usr/bin/python3
"""Packs the files of a folder into a fast-file archive "FASTFILE.DAT".

Layout (little-endian): "FASTF101", the byte count of header and directory, flags (0), an unused
word, the first entry to search (0), the entry count, then one 24-byte entry per file (upper-case
8.3 name padded with zero bytes to 12, data offset, data size, an unused word). Each file's data
follows the directory with a 0x1A byte after its last byte, as text data in archives has.

usage: make_fastfile.py FOLDER [OUTPUT]   (OUTPUT defaults to FOLDER/FASTFILE.DAT)
"""
import os
import struct
import sys

HEADER_SIZE = 28
ENTRY_SIZE = 24


def pack(files):
    """files: list of (name, bytes); returns the archive's bytes."""
    directory_size = HEADER_SIZE + ENTRY_SIZE * len(files)
    header = b"FASTF101" + struct.pack("<IIIII", directory_size, 0, 0, 0, len(files))
    entries, data = b"", b""
    offset = directory_size
    for name, content in files:
        encoded = name.upper().encode("ascii")
        if len(encoded) > 12:
            raise ValueError("name longer than 12 characters: " + name)
        entries += encoded.ljust(12, b"\0") + struct.pack("<III", offset, len(content), 0)
        data += content + b"\x1a"
        offset += len(content) + 1
    return header + entries + data


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    output = argv[2] if len(argv) == 3 else os.path.join(folder, "FASTFILE.DAT")
    files = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and name.upper() != "FASTFILE.DAT":
            with open(path, "rb") as f:
                files.append((name, f.read()))
    with open(output, "wb") as f:
        f.write(pack(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
