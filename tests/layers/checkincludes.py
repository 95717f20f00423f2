#!/usr/bin/env python3
"""Keeps the source folders to their layers.

Each folder stands in the layer of its libraries (--layer folder=layer, the
highest when a folder builds several), in the build's order of the layers
(--order, bottom first); without them the top folders stand in the order
data, store, service, map, tree, charts, layers, app. Where a folder builds
libraries of several layers, a source its library names stands in that
library's layer (--source-layers: a file of path=layer lines). A file may
include headers of its own folder (not of a higher library there) and of the
layers below it; never of a folder beside it in the same layer, such as one
kind of site collection under layers/ another (unless --allow grants it).
tools/dataservice shares only the SOAP contract, the codecs and the defaults
both sides agree on (--shared).

A header of a lower folder must also not name a type that only a higher (or
sideways) folder defines, not even in a forward declaration: such a header
would hand its callers a dependency its library does not have.

Run: checkincludes.py --root SRC [--order a,b,...] [--layer folder=layer ...]
     [--source-layers FILE] [--allow layers/a=layers/b ...] [--shared data/x.h ...] [--expect-violations N]
Exit 0 when the tree keeps the rules (or, with --expect-violations, when
exactly that many places break them), 1 otherwise; each place is printed.
"""

import argparse
import os
import re
import sys

ORDER = ["data", "store", "service", "map", "tree", "charts", "layers", "app"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
TOOLS = "tools/dataservice"

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# A type defined at file scope (class bodies are indented, so nested types
# and members are not taken for one).
TYPE_DEFINITION = re.compile(
    r"^(?:template\s*<[^>]*>\s*)?(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+"
    r"(?:Q_DECL_EXPORT\s+|alignas\([^)]*\)\s+)?([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^:;]|\{|$)",
    re.M)
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
# Any type definition, nested ones too: a name a file defines for itself is
# not borrowed from elsewhere.
ANY_TYPE_DEFINITION = re.compile(
    r"\b(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^:;]|\{)")
# A name with what stands before and after it.
IDENTIFIER = re.compile(r"(::|\.|->)?\s*\b([A-Za-z_]\w*)\b(?=(\s*[(;=,)\[\]0-9])?)")
PREVIOUS_WORD = re.compile(r"(\w+)\s*$")
TYPE_KEYWORDS = {"class", "struct", "union", "enum", "friend", "typename", "new"}


def folder_of(path):
    """The layer folder of a path relative to the root, or None."""
    parts = path.split("/")
    if path.startswith(TOOLS + "/"):
        return TOOLS
    if parts[0] == "layers" and len(parts) > 2:
        return "layers/" + parts[1]
    if parts[0] in ORDER and len(parts) > 1:
        return parts[0]
    return None


# The layers in order, each folder's layer and each listed source's layer,
# as the build gives them.
LAYERS = {"order": list(ORDER), "of": {}, "file": {}}


def rank(folder, path=None):
    order = LAYERS["order"]
    layer = LAYERS["file"].get(path) if path else None
    if layer is None:
        layer = LAYERS["of"].get(folder)
    if layer is None:
        layer = folder.split("/")[0]
    return order.index(layer) if layer in order else order.index("layers")


def may_use(user, used, allowed, user_path=None, used_path=None):
    """Whether code in folder user (file user_path) may depend on folder used
    (file used_path)."""
    if user == used:
        # Within a folder only a source of a higher library is out of reach.
        files = LAYERS["file"]
        if user_path in files and used_path in files:
            return rank(used, used_path) <= rank(user, user_path)
        return True
    if user == TOOLS or used == TOOLS:
        return False
    if rank(used, used_path) < rank(user, user_path):
        return True
    return (user, used) in allowed


def strip(text):
    return COMMENT_OR_TEXT.sub(lambda m: " " if m.group(0)[0] in "/" else '""', text)


def source_files(root):
    for top in ORDER + [TOOLS]:
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                    if folder_of(path):
                        yield path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--allow", action="append", default=[],
                        help="layers/<kind>=layers/<kind>: the first may use the second")
    parser.add_argument("--shared", action="append", default=[],
                        help="a program header that tools/dataservice may include")
    parser.add_argument("--order", default=None,
                        help="the layers from the bottom up, comma-separated")
    parser.add_argument("--layer", action="append", default=[],
                        help="folder=layer: the layer a folder's library stands in")
    parser.add_argument("--source-layers", default=None,
                        help="a file of path=layer lines: the layer of each source a library names")
    parser.add_argument("--expect-violations", type=int, default=None)
    args = parser.parse_args()

    if args.order:
        LAYERS["order"] = [name.strip() for name in args.order.split(",") if name.strip()]
    for pair in args.layer:
        folder, _, layer = pair.partition("=")
        folder, layer = folder.strip(), layer.strip()
        if layer not in LAYERS["order"]:
            parser.error(f"--layer {pair}: {layer} is not in the order")
        known = LAYERS["of"].get(folder)
        if known is None or LAYERS["order"].index(layer) > LAYERS["order"].index(known):
            LAYERS["of"][folder] = layer

    if args.source_layers:
        with open(args.source_layers, encoding="utf-8") as f:
            for line in f:
                path, _, layer = line.strip().partition("=")
                if not path:
                    continue
                if layer not in LAYERS["order"]:
                    parser.error(f"--source-layers {line.strip()}: {layer} is not in the order")
                known = LAYERS["file"].get(path)
                if known is None or LAYERS["order"].index(layer) > LAYERS["order"].index(known):
                    LAYERS["file"][path] = layer

    allowed = set()
    for pair in args.allow:
        user, _, used = pair.partition("=")
        allowed.add((user.strip(), used.strip()))
    shared = set(args.shared)

    texts = {}
    for path in source_files(args.root):
        with open(os.path.join(args.root, path), encoding="utf-8", errors="replace") as f:
            texts[path] = f.read()

    # Which headers define each file-scope type.
    defined_in = {}
    own_types = {}
    for path, text in texts.items():
        code = strip(text)
        for match in ANY_TYPE_DEFINITION.finditer(code):
            own_types.setdefault(path, set()).add(match.group(1))
        if not path.endswith((".h", ".hpp")):
            continue
        for match in TYPE_DEFINITION.finditer(code):
            defined_in.setdefault(match.group(1), set()).add(path)

    problems = []
    for path, text in sorted(texts.items()):
        folder = folder_of(path)
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            line = text.count("\n", 0, match.start()) + 1
            if folder == TOOLS:
                if folder_of(target) and folder_of(target) != TOOLS and target not in shared:
                    problems.append(f"{path}:{line}: includes {target}, which the data service does not share")
                continue
            used = folder_of(target)
            if used and not may_use(folder, used, allowed, path, target):
                problems.append(f"{path}:{line}: includes {target} from {used}, above or beside {folder}")

        if not path.endswith((".h", ".hpp")) or folder == TOOLS:
            continue
        code = strip(text)
        reported = set()
        for match in IDENTIFIER.finditer(code):
            qualifier, name, after = match.group(1), match.group(2), match.group(3)
            # Members (a::b, a.b, a->b) are not the type's name.
            if qualifier or name in reported or name not in defined_in:
                continue
            if after:
                # A call, or the name a declaration declares (int Report;),
                # unless a keyword says it is a type (class Report;).
                previous = PREVIOUS_WORD.search(code, 0, match.start(2))
                if not previous or previous.group(1) not in TYPE_KEYWORDS:
                    continue
            owners = defined_in[name]
            if any(may_use(folder, folder_of(owner), allowed, path, owner) for owner in owners):
                continue
            if any(name in types and may_use(folder, folder_of(other), allowed, path, other)
                   for other, types in own_types.items()):
                continue
            reported.add(name)
            line = code.count("\n", 0, match.start()) + 1
            folders = sorted({folder_of(owner) for owner in owners})
            problems.append(f"{path}:{line}: names {name}, a type of {', '.join(folders)}, "
                            f"above or beside {folder}")

    for problem in problems:
        print(problem)
    print(f"{len(problems)} layer violations in {len(texts)} files")
    if args.expect_violations is not None:
        return 0 if len(problems) == args.expect_violations else 1
    return 0 if not problems else 1


if __name__ == "__main__":
    sys.exit(main())
