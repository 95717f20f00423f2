#!/usr/bin/env python3
"""Runs Qt's moc through a cache, as the compiler cache does for compiles.

The build's automatic moc step calls this instead of moc (the build sets it
as the moc program). A fresh clone runs moc some six hundred times; moc reads
every header each source includes, so most of a build with a warm compiler
cache would go to moc alone.

An entry is found by the moc program, its arguments and the source's bytes,
with this checkout's source and build folders written as placeholders, so a
clone in another folder finds what this one stored. It is used only when
every file moc read for it (the dependency file moc writes) still has the
bytes it had then. Anything else runs moc and stores what it wrote.

Files outside the checkout (Qt's and the system's headers, the same files in
every clone) are not read again while their inode, size, modification and
change times are those the entry recorded when it last read them, as the
compiler cache's inode cache does: no write leaves a file's change time as it
was. An entry without that record gets it at its next use.

  qmx-moc-cache.py <moc> <source dir> <build dir> <cache dir> <moc arguments...>

CCACHE_DISABLE set in the environment (as for the compiler cache) runs moc
directly; so does any call this does not understand.
"""
import hashlib
import json
import os
import sys
import time

VERSION = b"qmx-moc-cache 1\n"


def run_moc(moc, args):
    # Imported here: a hit, the common case, starts no process.
    import subprocess
    return subprocess.call([moc] + args)


def stat_record(path, settled):
    """The file's inode, size and times; None for a file changed since
    settled (nanoseconds), which a second write within the file system's time
    step could change again without changing its times."""
    st = os.stat(path)
    if st.st_ctime_ns >= settled:
        return None
    return [st.st_ino, st.st_size, st.st_mtime_ns, st.st_ctime_ns]


def write_entry(folder, entry_path, entry):
    import tempfile
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=folder, suffix=".tmp")
    with os.fdopen(handle, "w", encoding="utf-8") as f:
        json.dump(entry, f)
    os.replace(temporary, entry_path)


def digest_file(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def dep_paths(text):
    """The files of a Make-style dependency file, after its rule name."""
    body = text.replace("\\\n", " ")
    _, _, files = body.partition(": ")
    paths, current = [], ""
    for token in files.split(" "):
        if token == "":
            continue
        if token.endswith("\\"):
            current += token[:-1] + " "
            continue
        paths.append(current + token.strip())
        current = ""
    return [p for p in paths if p]


def main(argv):
    if len(argv) < 5:
        print("qmx-moc-cache.py: <moc> <source dir> <build dir> <cache dir> <arguments...>", file=sys.stderr)
        return 2
    moc, source, build, cache, args = argv[1], argv[2], argv[3], argv[4], argv[5:]
    if os.environ.get("CCACHE_DISABLE") or not cache:
        return run_moc(moc, args)
    output = dep = None
    inputs = []
    i = 0
    while i < len(args):
        a = args[i]
        if a == "-o" and i + 1 < len(args):
            output = args[i + 1]
            i += 2
            continue
        if a == "--dep-file-path" and i + 1 < len(args):
            dep = args[i + 1]
            i += 2
            continue
        if a in ("--include", "-I", "-D", "-U", "-M", "-p", "-f", "-b", "--dep-file-rule-name", "--compiler-flavor") \
                and i + 1 < len(args):
            i += 2
            continue
        if a.startswith("@") or a in ("-E", "--collect-json", "--output-json"):
            return run_moc(moc, args)
        if not a.startswith("-"):
            inputs.append(a)
        i += 1
    if not output or len(inputs) != 1 or "--output-dep-file" not in args:
        return run_moc(moc, args)
    if dep is None:
        dep = output + ".d"

    def neutral(text):
        return text.replace(build, "@BUILD@").replace(source, "@SOURCE@")

    def local(text):
        return text.replace("@BUILD@", build).replace("@SOURCE@", source)

    def shared(neutral_path):
        return not neutral_path.startswith(("@BUILD@", "@SOURCE@"))

    # A stat record is taken before the file is read, so it never stands for
    # bytes newer than those its digest was checked against. Files changed
    # within the last seconds (QMX_MOC_CACHE_SETTLE_SECONDS, 2) get none.
    try:
        settle = float(os.environ.get("QMX_MOC_CACHE_SETTLE_SECONDS", "2"))
    except ValueError:
        settle = 2.0
    settled = time.time_ns() - int(settle * 1e9)

    try:
        st = os.stat(moc)
        key = hashlib.sha256(VERSION)
        key.update(("%s %d %d\n" % (moc, st.st_size, int(st.st_mtime))).encode())
        key.update(neutral("\0".join(args)).encode())
        key.update(b"\0")
        with open(inputs[0], "rb") as f:
            key.update(f.read())
        key = key.hexdigest()
        folder = os.path.join(cache, key[:2])
        entry_path = os.path.join(folder, key + ".json")
        if os.path.exists(entry_path):
            with open(entry_path, encoding="utf-8") as f:
                entry = json.load(f)
            stats = entry.setdefault("stats", {})
            added = False
            for p, d in entry["reads"]:
                path = local(p)
                if not os.path.isfile(path):
                    break
                if shared(p):
                    record = stat_record(path, settled)
                    if record is not None and record == stats.get(p):
                        continue
                if digest_file(path) != d:
                    break
                if shared(p) and record is not None:
                    stats[p] = record
                    added = True
            else:
                for path, text in ((output, entry["output"]), (dep, entry["dep"])):
                    with open(path, "w", encoding="utf-8", newline="") as f:
                        f.write(local(text))
                if added:
                    write_entry(folder, entry_path, entry)
                return 0
    except (OSError, ValueError, KeyError):
        pass

    rc = run_moc(moc, args)
    if rc != 0:
        return rc
    try:
        with open(output, encoding="utf-8", newline="") as f:
            out_text = f.read()
        with open(dep, encoding="utf-8", newline="") as f:
            dep_text = f.read()
        reads, stats = [], {}
        for p in dep_paths(dep_text):
            if not os.path.isfile(p):
                continue
            record = stat_record(p, settled) if shared(neutral(p)) else None
            if record is not None:
                stats[neutral(p)] = record
            reads.append((neutral(p), digest_file(p)))
        entry = {"output": neutral(out_text), "dep": neutral(dep_text), "reads": reads, "stats": stats}
        write_entry(folder, entry_path, entry)
    except (OSError, UnicodeError):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
