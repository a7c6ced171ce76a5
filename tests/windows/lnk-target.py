#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the target path of a Windows shortcut (.lnk), from its LinkInfo
(MS-SHLLINK 2.3): the local base path, in Unicode where the link has it.
With --icon, prints its icon's location instead (the string data's
IconLocation, MS-SHLLINK 2.4), or fails when it names none.
  lnk-target.py [--icon] FILE.lnk"""
import struct
import sys

args = sys.argv[1:]
want_icon = args[:1] == ["--icon"]
if want_icon:
    args = args[1:]
data = open(args[0], "rb").read()
if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 0x4C:
    sys.exit("not a shell link")
flags = struct.unpack_from("<I", data, 20)[0]
at = 76
if flags & 0x1:  # HasLinkTargetIDList
    at += 2 + struct.unpack_from("<H", data, at)[0]
if not flags & 0x2:  # HasLinkInfo
    sys.exit("the link has no LinkInfo")
info = at

if want_icon:
    at = info + struct.unpack_from("<I", data, info)[0]
    unicode = flags & 0x80  # IsUnicode
    # NAME, RELATIVE_PATH, WORKING_DIR, COMMAND_LINE_ARGUMENTS, ICON_LOCATION
    for bit in (0x4, 0x8, 0x10, 0x20, 0x40):
        if not flags & bit:
            continue
        count = struct.unpack_from("<H", data, at)[0]
        size = count * (2 if unicode else 1)
        text = data[at + 2:at + 2 + size]
        at += 2 + size
        if bit == 0x40:
            print(text.decode("utf-16-le" if unicode else "cp1252").rstrip("\0"))
            sys.exit(0)
    sys.exit("the link names no icon")

header_size, info_flags = struct.unpack_from("<II", data, info + 4)
if not info_flags & 0x1:  # VolumeIDAndLocalBasePath
    sys.exit("the link has no local base path")
if header_size >= 0x24:
    offset = struct.unpack_from("<I", data, info + 28)[0] + info
    end = offset
    while data[end:end + 2] != b"\0\0":
        end += 2
    print(data[offset:end].decode("utf-16-le"))
else:
    offset = struct.unpack_from("<I", data, info + 16)[0] + info
    print(data[offset:data.index(b"\0", offset)].decode("mbcs" if sys.platform == "win32" else "cp1252"))
