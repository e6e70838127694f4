#!/usr/bin/env python3
"""Fails when a source file includes a header from a folder above its own.

The folders stack up as the libraries do: codepage/, then engine/, then
celebration/, then data/, then sync/, then the two programs dos/ and win/ side by side,
then tools/. A file may include its own folder and the folders below it.
Only win/ may include Qt, and only dos/terminal.* curses.

Inside a folder the libraries stack up too (kal_dosrow under kal_dos,
kal_ui under kal_win): a file may include a header of
another library of its folder only when its own library links that one, as
the CMakeLists.txt files say; a file of win/ includes Qt only when its
library links Qt.

    include_order.py ROOT
"""
import os
import pathlib
import re
import sys

RANK = {"codepage": 0, "engine": 1, "celebration": 1.5, "data": 2, "sync": 2.5, "dos": 3, "win": 3, "tools": 4}
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inc", ".cpp", ".cc", ".cxx")
HEADER_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"\n]+)[>"]', re.M)
CURSES = ("curses.h", "ncurses.h", "ncursesw/ncurses.h", "term.h")

CMAKE_COMMAND = re.compile(
    r"\b(add_library|add_executable|target_sources|target_link_libraries)\s*\(([^)]*)\)", re.I)
# Quoted strings are kept whole, so that a # inside one starts no comment.
CMAKE_COMMENT = re.compile(r'"(?:\\.|[^"\\])*"|#[^\n]*')
CMAKE_KEYWORDS = {
    "STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "IMPORTED", "ALIAS", "GLOBAL",
    "EXCLUDE_FROM_ALL", "WIN32", "MACOSX_BUNDLE", "PUBLIC", "PRIVATE", "LINK_PUBLIC",
    "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES",
}


def read_targets(root):
    """The project's files by target and the targets each links, from the
    CMakeLists.txt of the root and the source folders."""
    owners = {}  # "dos/screen.cpp" -> {"kal_dos"}
    links = {}  # "kal_dos" -> {"kal_dosrow", "kal_data"}
    lists = [root / "CMakeLists.txt"]
    for folder in RANK:
        lists += sorted((root / folder).rglob("CMakeLists.txt"))
    for cmake in lists:
        if not cmake.is_file():
            continue
        text = CMAKE_COMMENT.sub(lambda m: m.group(0) if m.group(0).startswith('"') else "",
                                 cmake.read_text(encoding="utf-8", errors="replace"))
        here = cmake.parent
        for command, args in CMAKE_COMMAND.findall(text):
            words = [w for w in args.split() if w not in CMAKE_KEYWORDS]
            if not words:
                continue
            target, rest = words[0], words[1:]
            if command.lower() == "target_link_libraries":
                links.setdefault(target, set()).update(w for w in rest if "$" not in w)
                continue
            links.setdefault(target, set())
            for source in rest:
                if "$" in source or not source.endswith(SOURCE_SUFFIXES):
                    continue
                path = pathlib.Path(os.path.normpath(here / source))
                owners.setdefault(path.relative_to(root).as_posix(), set()).add(target)
    return owners, links


def owners_of(path, owners):
    """The targets of a file: its own entry, or for a header the source
    files of the same name beside it."""
    if path in owners:
        return owners[path]
    stem, suffix = os.path.splitext(path)
    found = set()
    if suffix in HEADER_SUFFIXES:
        for source_suffix in SOURCE_SUFFIXES:
            found |= owners.get(stem + source_suffix, set())
    return found


def reaches(links, start, wanted):
    seen, todo = set(), [start]
    while todo:
        target = todo.pop()
        if wanted(target):
            return True
        if target not in seen:
            seen.add(target)
            todo += links.get(target, ())
    return False


def resolve(root, path, delimiter, header):
    """The included file as a path below root ("data/x.h"), or None when it is
    no file of the project's folders. A quoted name is looked up beside the
    including file first, as the compiler does."""
    if delimiter == '"':
        beside = path.parent / header
        if header.startswith(("./", "../")) or beside.is_file():
            full = pathlib.Path(os.path.normpath(beside))
            try:
                return full.relative_to(root).as_posix()
            except ValueError:
                return None
    if header.split("/", 1)[0] in RANK and "/" in header:
        return os.path.normpath(header)
    return None


def problems(root):
    root = pathlib.Path(os.path.normpath(root.absolute()))
    owners, links = read_targets(root)
    found = []
    for folder, rank in RANK.items():
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            name = path.relative_to(root).as_posix()
            mine = owners_of(name, owners)
            for delimiter, header in INCLUDE.findall(text):
                included = resolve(root, path, delimiter, header)
                if included is not None:
                    other = included.split("/", 1)[0]
                    if other not in RANK:
                        continue
                    if other != folder:
                        if RANK[other] >= rank:
                            found.append(f"{name}: includes {other}/, which is not below {folder}/")
                        continue
                    theirs = owners_of(included, owners)
                    for target in sorted(mine):
                        if theirs and not any(reaches(links, target, lambda t, o=o: t == o) for o in theirs):
                            found.append(f"{name}: includes {included} of {', '.join(sorted(theirs))}, "
                                         f"which {target} does not link")
                    continue
                if delimiter != "<":
                    continue
                qt = header.startswith("Q") or header.startswith("qt")
                if qt and folder != "win":
                    found.append(f"{name}: includes Qt <{header}> outside win/")
                elif qt:
                    for target in sorted(mine):
                        if not reaches(links, target, lambda t: t.startswith("Qt")):
                            found.append(f"{name}: includes Qt <{header}>, which {target} does not link")
                if header in CURSES and not name.startswith("dos/terminal."):
                    found.append(f"{name}: includes curses <{header}> outside dos/terminal.*")
    return found, owners


def main():
    root = pathlib.Path(sys.argv[1])
    found, owners = problems(root)
    for line in found:
        print(line)
    if not any((root / f).is_dir() for f in RANK):
        print(f"{root}: none of the source folders is there")
        return 1
    if (root / "CMakeLists.txt").is_file() and not owners:
        print(f"{root}: no library's files found in the CMakeLists.txt files")
        return 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
