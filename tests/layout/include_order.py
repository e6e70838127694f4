#!/usr/bin/env python3
"""Fails when a source file includes a header from a folder above its own.

The folders stack up as the libraries do: codepage/, then engine/, then
celebration/, then data/, then the two programs dos/ and win/ side by side, then tools/. A file
may include its own folder and the folders below it. Only win/ may include
Qt, and only dos/terminal.* curses.

    include_order.py ROOT
"""
import pathlib
import re
import sys

RANK = {"codepage": 0, "engine": 1, "celebration": 1.5, "data": 2, "dos": 3, "win": 3, "tools": 4}
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.M)
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)


def problems(root):
    found = []
    for folder, rank in RANK.items():
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp", ".inc"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            name = path.relative_to(root)
            for other in PROJECT_INCLUDE.findall(text):
                if other not in RANK or other == folder:
                    continue
                if RANK[other] >= rank:
                    found.append(f"{name}: includes {other}/, which is not below {folder}/")
            for header in SYSTEM_INCLUDE.findall(text):
                qt = header.startswith("Q") or header.startswith("qt")
                curses = header in ("curses.h", "ncurses.h", "ncursesw/ncurses.h", "term.h")
                if qt and folder != "win":
                    found.append(f"{name}: includes Qt <{header}> outside win/")
                if curses and not str(name).startswith("dos/terminal."):
                    found.append(f"{name}: includes curses <{header}> outside dos/terminal.*")
    return found


def main():
    root = pathlib.Path(sys.argv[1])
    found = problems(root)
    for line in found:
        print(line)
    if not any((root / f).is_dir() for f in RANK):
        print(f"{root}: none of the source folders is there")
        return 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
