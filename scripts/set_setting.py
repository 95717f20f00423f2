#!/usr/bin/env python3
"""Sets one top-level key ("Group/Key") of the program's settings file, the
INI file Qt writes, leaving every other line as it is; prints the value it
replaced (empty when there was none), so the caller can put it back.

    set_setting.py FILE GROUP/KEY VALUE     set the key
    set_setting.py FILE GROUP/KEY --unset   remove it
"""
import os
import sys


def main():
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    path, name, value = sys.argv[1:]
    group, key = name.split("/", 1)
    lines = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    header = "[%s]" % group
    old = ""
    out = []
    in_group = False
    done = False
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            if in_group and not done and value != "--unset":
                out.append("%s=%s" % (key, value))
                done = True
            in_group = stripped == header
            out.append(line)
            continue
        if in_group and "=" in line and line.split("=", 1)[0].strip() == key:
            old = line.split("=", 1)[1].strip()
            if value != "--unset":
                out.append("%s=%s" % (key, value))
            done = True
            continue
        out.append(line)
    if not done and value != "--unset":
        if not in_group:
            if out and out[-1].strip():
                out.append("")
            out.append(header)
        out.append("%s=%s" % (key, value))
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    print(old)
    return 0


if __name__ == "__main__":
    sys.exit(main())
