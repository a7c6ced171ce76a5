#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the WiX source of Contolesto's MSI (for Debian's wixl) from an
installed tree: per machine, into Program Files\\Contolesto, a Start-menu
shortcut with the program's icon, the "Apps" entry, and a major upgrade
that replaces any earlier version and refuses an older one.
  wxs.py ROOT VERSION ICON OUT.wxs

Windows Installer knows a product across versions by its upgrade code and
a file by its component's GUID: both must never change. The upgrade code is
fixed below; every other GUID is a UUID 5 of a fixed namespace and a name
(a component's from its file's path, the product code from the version),
so that the same tree gives the same package and a file keeps its
component from one version to the next."""
import hashlib
import os
import re
import sys
import uuid
from xml.sax.saxutils import quoteattr

UPGRADE_CODE = "674AFF28-47B6-4334-852B-2B5AFB1F2AB3"
NAMESPACE = uuid.UUID("e9c69374-64de-48bc-a15e-f98cf32d8de1")
MANUFACTURER = "Contolesto developers"
# Windows Installer's limit on an identifier's length.
MAX_ID = 72


def guid(name):
    return str(uuid.uuid5(NAMESPACE, name)).upper()


def identifier(kind, path):
    """A readable, stable identifier for PATH; a hash when it would be too
    long for Windows Installer."""
    ident = kind + "_" + re.sub(r"[^A-Za-z0-9_.]", "_", path)
    if len(ident) > MAX_ID:
        ident = kind + "_" + hashlib.sha1(path.encode()).hexdigest()
    return ident


def main():
    root, version, icon, out = sys.argv[1:5]
    # wixl takes sources relative to the .wxs file's folder only.
    base = os.path.dirname(os.path.abspath(out))

    def source(path):
        return quoteattr(os.path.relpath(os.path.abspath(path), base).replace(os.sep, "/"))
    if not re.fullmatch(r"\d+\.\d+\.\d+", version):
        sys.exit(f"wxs.py: {version} is not MAJOR.MINOR.PATCH, the form Windows Installer compares")
    if not os.path.isfile(os.path.join(root, "Contolesto.exe")):
        sys.exit(f"wxs.py: no Contolesto.exe in {root}")

    # Folder (relative, "/"-separated, "" for the top) -> its files.
    tree = {}
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        rel = os.path.relpath(folder, root).replace(os.sep, "/")
        tree["" if rel == "." else rel] = sorted(files)

    lines = []
    add = lines.append
    add('<?xml version="1.0" encoding="windows-1252"?>')
    add('<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">')
    add(f'  <Product Id="{guid("product " + version)}" Name="Contolesto" Version="{version}"'
        f' Manufacturer={quoteattr(MANUFACTURER)} UpgradeCode="{UPGRADE_CODE}"'
        ' Language="1040" Codepage="1252">')
    # A new package code for every build: Windows Installer caches a package
    # by it, and two different builds must not pass for one.
    add('    <Package Id="*" InstallerVersion="500" Compressed="yes" InstallScope="perMachine"'
        f' Manufacturer={quoteattr(MANUFACTURER)}'
        ' Description="Contolesto, esercizi di calcolo mentale" Languages="1040" SummaryCodepage="1252"/>')
    add('    <Media Id="1" Cabinet="contolesto.cab" EmbedCab="yes"/>')
    # The message an administrator reads in the log (and, installing by
    # hand, on the screen) when a newer version is already there.
    add('    <MajorUpgrade DowngradeErrorMessage='
        + quoteattr("È già installata una versione più recente di Contolesto: "
                    "per installare questa, disinstallare prima quella.") + '/>')
    # The installer for all users (NSIS) goes into the same folder and keeps
    # its own entry: one of the two on a PC.
    add('    <Property Id="CONTOLESTO_NSIS_FOLDER">')
    add('      <RegistrySearch Id="ContolestoNsisFolder" Root="HKLM" Type="raw" Win64="yes"'
        ' Key="Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Contolesto" Name="InstallLocation"/>')
    add('    </Property>')
    add('    <Condition Message='
        + quoteattr("Contolesto è già installato per tutti gli utenti dal suo programma di installazione: "
                    "disinstallarlo prima di installare questo pacchetto.")
        + '>Installed OR NOT CONTOLESTO_NSIS_FOLDER</Condition>')
    # The package is for all users, so its folder must lie inside Program
    # Files, which only administrators may change: in a folder of an
    # administrator's choosing (INSTALLDIR=C:\Contolesto, say) a pupil could
    # replace the program that every user starts from the shortcut. A
    # folder given on the command line is refused unless it lies below
    # Program Files. The name is not resolved before this check, so any
    # part of it that Windows would resolve elsewhere is refused: "..", a
    # part "\.", a doubled separator, a forward slash. (INSTALLDIR is a
    # public property until CostFinalize resolves it, after this launch
    # condition: empty here unless given.)
    add('    <Condition Message='
        + quoteattr("Contolesto per tutti gli utenti va installato in una cartella dentro Programmi: "
                    "la cartella indicata (INSTALLDIR) non lo è.")
        + '>Installed OR NOT INSTALLDIR OR (INSTALLDIR ~&lt;&lt; ProgramFiles64Folder'
        ' AND INSTALLDIR ~&lt;&gt; ProgramFiles64Folder AND NOT INSTALLDIR &gt;&lt; ".."'
        ' AND NOT INSTALLDIR &gt;&lt; "\\." AND NOT INSTALLDIR &gt;&lt; "\\\\" AND NOT INSTALLDIR &gt;&lt; "/")</Condition>')
    add(f'    <Icon Id="Contolesto.ico" SourceFile={source(icon)}/>')
    add('    <Property Id="ARPPRODUCTICON" Value="Contolesto.ico"/>')
    add('    <Property Id="ARPNOMODIFY" Value="1"/>')
    add('    <Property Id="ARPNOREPAIR" Value="1"/>')
    # The size "Apps" shows, in kB.
    size_kb = (sum(os.path.getsize(os.path.join(root, f, n)) for f, names in tree.items() for n in names)
               + 1023) // 1024
    add(f'    <Property Id="ARPSIZE" Value="{size_kb}"/>')

    components = []

    def folder_xml(folder, indent):
        pad = " " * indent
        for name in tree[folder]:
            path = f"{folder}/{name}" if folder else name
            cid = identifier("c", path)
            components.append(cid)
            add(f'{pad}<Component Id="{cid}" Guid="{guid("component " + path)}" Win64="yes">')
            add(f'{pad}  <File Id="{identifier("f", path)}" Name={quoteattr(name)} KeyPath="yes"'
                f' Source={source(os.path.join(root, path))}/>')
            if path == "Contolesto.exe":
                # The shortcut belongs to the program's own component: it
                # comes and goes with the file, and needs no key of its own.
                # A target of its own makes it a plain shortcut, not an
                # advertised one (which wixl makes of a shortcut inside File).
                add(f'{pad}  <Shortcut Id="StartMenuShortcut" Directory="ProgramMenuFolder" Name="Contolesto"'
                    f' Target="[#{identifier("f", path)}]" Description="Esercizi di calcolo mentale"'
                    ' WorkingDirectory="INSTALLDIR" Icon="Contolesto.ico" IconIndex="0"/>')
            add(f'{pad}</Component>')
        children = sorted(f for f in tree if f and os.path.dirname(f) == folder)
        for child in children:
            add(f'{pad}<Directory Id="{identifier("d", child)}" Name={quoteattr(os.path.basename(child))}>')
            folder_xml(child, indent + 2)
            add(f'{pad}</Directory>')

    add('    <Directory Id="TARGETDIR" Name="SourceDir">')
    add('      <Directory Id="ProgramFiles64Folder">')
    add('        <Directory Id="INSTALLDIR" Name="Contolesto">')
    folder_xml("", 10)
    add('        </Directory>')
    add('      </Directory>')
    add('      <Directory Id="ProgramMenuFolder"/>')
    add('    </Directory>')
    add('    <Feature Id="Contolesto" Title="Contolesto" Level="1">')
    for cid in components:
        add(f'      <ComponentRef Id="{cid}"/>')
    add('    </Feature>')
    add('  </Product>')
    add('</Wix>')
    with open(out, "w", encoding="cp1252") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
