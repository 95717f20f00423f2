#!/usr/bin/env python3
"""The moc cache (cmake/qmx-moc-cache.py) with Qt's moc behind it.

  moc_cache_check.py <cache script> <moc>

A clone in another folder is served what the first checkout stored, without
running moc, and its dependency file names the clone's own files; a header
the source includes that changes runs moc again; a failing moc stores
nothing; CCACHE_DISABLE runs moc every time.
"""
import json
import os
import subprocess
import sys
import tempfile

script, real_moc = sys.argv[1], sys.argv[2]
failures = []
# The checks turn the cache off themselves: a run whose own environment has
# it off (as an uncached build's tests do) must not leave it off for them.
cached_env = {k: v for k, v in os.environ.items() if k != "CCACHE_DISABLE"}


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what)
    if not condition:
        failures.append(what)


def make_checkout(root, access):
    src = os.path.join(root, "src")
    os.makedirs(os.path.join(src, "sub"))
    os.makedirs(os.path.join(root, "build", "out"))
    write(os.path.join(src, "sub", "macros.h"), "#pragma once\n#define QMX_ACCESS %s\n" % access)
    write(os.path.join(src, "widget.h"),
          '#pragma once\n#include <QObject>\n#include "sub/macros.h"\n'
          "class Widget : public QObject {\n  Q_OBJECT\nQMX_ACCESS:\n  void changed();\n};\n")
    return src, os.path.join(root, "build")


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


with tempfile.TemporaryDirectory() as top:
    cache = os.path.join(top, "cache")
    runs = os.path.join(top, "moc-runs")
    # moc behind a script that counts its runs; the script is the moc the
    # cache keys on.
    moc = os.path.join(top, "counting-moc")
    write(moc, '#!/bin/sh\necho run >> "%s"\nexec "%s" "$@"\n' % (runs, real_moc))
    os.chmod(moc, 0o755)

    def moc_runs():
        return len(open(runs).read().split()) if os.path.exists(runs) else 0

    def run(src, build, env=cached_env, includes=()):
        out = os.path.join(build, "out", "moc_widget.cpp")
        if os.path.exists(out):
            os.remove(out)
        rc = subprocess.call([sys.executable, script, moc, src, build, cache, "-I" + src]
                             + ["-I" + i for i in includes] + ["-o", out,
                              "--output-dep-file", "--dep-file-path", out + ".d", os.path.join(src, "widget.h")],
                             env=env, stderr=subprocess.DEVNULL)
        return rc, (open(out).read() if os.path.exists(out) else ""), (open(out + ".d").read() if os.path.exists(out + ".d") else "")

    a_src, a_build = make_checkout(os.path.join(top, "a"), "Q_SIGNALS")
    rc, first, _ = run(a_src, a_build)
    check(rc == 0 and "changed" in first and moc_runs() == 1, "the first checkout runs moc")

    b_src, b_build = make_checkout(os.path.join(top, "clone b"), "Q_SIGNALS")
    rc, served, dep = run(b_src, b_build)
    check(rc == 0 and served == first and moc_runs() == 1, "a clone in another folder is served without moc")
    check(os.path.join(b_src, "widget.h") in dep.replace("\\ ", " ") and a_src not in dep,
          "the served dependency file names the clone's files")

    # An included header that changes what moc sees.
    write(os.path.join(b_src, "sub", "macros.h"), "#pragma once\n#define QMX_ACCESS public\n")
    rc, changed, _ = run(b_src, b_build)
    check(rc == 0 and moc_runs() == 2 and changed != first, "a changed included header runs moc again")

    # A source moc rejects: its failure is passed on and nothing is stored.
    write(os.path.join(a_src, "widget.h"), "#include <QObject>\nclass Broken : public QObject {\n  Q_OBJECT\n  Q_PROPERTY(int)\n};\n")
    rc, _, _ = run(a_src, a_build)
    rc_again, _, _ = run(a_src, a_build)
    check(rc != 0 and rc_again != 0 and moc_runs() == 4, "a failing moc is passed on and not stored")

    # A header outside the checkouts, as Qt's are: the entry records its
    # inode and times instead of reading it again (here at once, not only
    # once it is two seconds old), and the same number of other bytes in it
    # still runs moc again.
    shared = os.path.join(top, "shared")
    os.makedirs(shared)
    write(os.path.join(shared, "access.h"), "#pragma once\n#define QMX_SHARED_ACCESS Q_SIGNALS\n")
    recording = dict(cached_env, QMX_MOC_CACHE_SETTLE_SECONDS="0")

    def shared_checkout(name):
        src, build = make_checkout(os.path.join(top, name), "QMX_SHARED_ACCESS")
        write(os.path.join(src, "sub", "macros.h"),
              '#pragma once\n#include "access.h"\n#define QMX_ACCESS QMX_SHARED_ACCESS\n')
        return src, build

    c_src, c_build = shared_checkout("c")
    before = moc_runs()
    rc, shared_first, _ = run(c_src, c_build, env=recording, includes=[shared])
    d_src, d_build = shared_checkout("clone d")
    rc_served, shared_served, _ = run(d_src, d_build, env=recording, includes=[shared])
    check(rc == 0 and rc_served == 0 and shared_served == shared_first and "changed" in shared_first
          and moc_runs() == before + 1, "a clone is served while a header outside the checkout keeps its times")
    write(os.path.join(shared, "access.h"), "#pragma once\n#define QMX_SHARED_ACCESS protected\n")
    rc, shared_changed, _ = run(d_src, d_build, env=recording, includes=[shared])
    check(rc == 0 and moc_runs() == before + 2 and shared_changed != shared_first,
          "a header outside the checkout rewritten with as many bytes runs moc again")

    # Entries stored without that record (by an earlier version of the cache)
    # are still served, by the files' bytes.
    for folder, _, names in os.walk(cache):
        for name in names:
            if name.endswith(".json"):
                with open(os.path.join(folder, name)) as f:
                    entry = json.load(f)
                entry.pop("stats", None)
                with open(os.path.join(folder, name), "w") as f:
                    json.dump(entry, f)
    e_src, e_build = shared_checkout("clone e")
    rc, shared_old, _ = run(e_src, e_build, env=recording, includes=[shared])
    check(rc == 0 and shared_old == shared_changed and moc_runs() == before + 2,
          "an entry without the record is served by the files' bytes")

    env = dict(cached_env, CCACHE_DISABLE="1")
    before = moc_runs()
    rc, _, _ = run(b_src, b_build, env=env)
    check(rc == 0 and moc_runs() == before + 1, "CCACHE_DISABLE runs moc")

sys.exit(1 if failures else 0)
