#!/usr/bin/env python3
"""Fails when a source file includes a header of its own layer's peers or of
a higher layer. Folders of one rank may not include each other; a folder
includes its own files and those of lower ranks only."""
import pathlib
import re
import sys

RANKS = {
    "base": 0,
    "model": 1,
    "intake": 2, "store": 2, "support": 2,
    "dialogs": 3, "settings": 3, "views": 3,
    "graphs": 4,
    "sheets": 5,
    "print": 6,
    "compare": 7,
    "app": 8, "tools": 8,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(relative):
    parts = pathlib.PurePosixPath(relative).parts
    if len(parts) < 2 or parts[0] not in RANKS:
        return None
    return parts[0]


def allowed(source_layer, target_layer):
    if source_layer == target_layer:
        return True
    return RANKS[target_layer] < RANKS[source_layer]


def violations(root):
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".cpp", ".h", ".inc") or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        source = layer_of(relative)
        if source is None:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            target = layer_of(match.group(1))
            if target is not None and not allowed(source, target):
                line = text.count("\n", 0, match.start()) + 1
                yield f"{relative}:{line}: {source} may not include {match.group(1)} ({target})"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(violations(root))
    for v in found:
        print(v)
    print(f"{len(found)} upward or sideways include(s)" if found else "layers hold")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
