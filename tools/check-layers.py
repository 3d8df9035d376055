#!/usr/bin/env python3
"""Fails on an include in src/ that crosses the order of the libraries written in src/layers.txt.

Every source and header under src/ belongs to the listed folder that holds it (the longest one).
An include of a header of another listed folder is allowed when that folder stands on a line
above the including one (and, for a line with "(on ...)", among the folders named there), or on
the same line when that line is a circle. Each crossing is printed as
"<file>:<line>: <folder> includes <header>, ..." and the exit status is 1. A source folder that
is missing from the file also fails, with a message saying where to add it.

    tools/check-layers.py [<root of the clone>]
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class LayerError(Exception):
    pass


def read_layers(path):
    """The folders in order: folder -> (line index, the line's folders, circle, on-list or None)."""
    layers = {}
    index = 0
    with open(path, encoding="utf-8") as file:
        for number, text in enumerate(file, 1):
            text = text.split("#", 1)[0].strip()
            if not text:
                continue
            circle = False
            on = None
            while True:
                match = re.search(r"\(([^()]*)\)\s*$", text)
                if not match:
                    break
                words = match.group(1).split()
                if words == ["circle"]:
                    circle = True
                elif words and words[0] == "on" and len(words) > 1:
                    on = words[1:]
                else:
                    raise LayerError(f"{path}:{number}: unknown mark ({match.group(1)})")
                text = text[: match.start()].strip()
            folders = text.split()
            for folder in folders:
                if folder in layers:
                    raise LayerError(f"{path}:{number}: {folder} is listed twice")
                layers[folder] = (index, folders, circle, on)
            index += 1
    return layers


def folder_of(path, layers):
    """The listed folder holding path (relative to src/), the longest match; None when unlisted."""
    parts = path.split("/")
    for length in range(len(parts) - 1, 0, -1):
        candidate = "/".join(parts[:length])
        if candidate in layers:
            return candidate
    return None


def under(folder, names):
    return any(folder == name or folder.startswith(name + "/") for name in names)


def allowed(source, target, layers):
    source_index, source_line, circle, on = layers[source]
    target_index = layers[target][0]
    if target == source:
        return True
    if target_index == source_index:
        return circle
    if target_index > source_index:
        return False
    return on is None or under(target, on)


def check(root):
    src = os.path.join(root, "src")
    layers = read_layers(os.path.join(src, "layers.txt"))
    problems = []
    unlisted = set()
    for directory, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc", ".inc")):
                continue
            path = os.path.relpath(os.path.join(directory, name), src)
            source = folder_of(path, layers)
            if source is None:
                unlisted.add(os.path.dirname(path))
                continue
            with open(os.path.join(src, path), encoding="utf-8", errors="replace") as file:
                for number, text in enumerate(file, 1):
                    match = INCLUDE.match(text)
                    if not match or "/" not in match.group(1):
                        continue
                    header = match.group(1)
                    if not os.path.exists(os.path.join(src, header)):
                        continue
                    target = folder_of(header, layers)
                    if target is None:
                        unlisted.add(os.path.dirname(header))
                    elif not allowed(source, target, layers):
                        problems.append(f"src/{path}:{number}: {source} includes {header}, which "
                                        f"its layer may not use (src/layers.txt)")
    for folder in sorted(unlisted):
        problems.append(f"src/{folder} is not in the layer order: add it to src/layers.txt, on the "
                        f"line of its layer or on a new line above the first library that uses it")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    try:
        problems = check(root)
    except LayerError as error:
        print(error, file=sys.stderr)
        return 1
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
