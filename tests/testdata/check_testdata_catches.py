#!/usr/bin/env python3
"""Breaks copies of the test photos' folder one way each and checks that check_testdata.py fails
with the fault's own words (and passes the unchanged copy).

check_testdata_catches.py CHECK_SCRIPT DATA_FOLDER

The copies lie in a temporary folder of their own (removed at the end); the photos there are links
to the real ones, the notices, tables and README copies that the cases change.
"""

import os
import shutil
import subprocess
import sys
import tempfile

NOTICES = os.path.join("jpeg", "NOTICES")


def edit(path, change):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    changed = change(text)
    assert changed != text, "the case changed nothing in %s" % path
    with open(path, "w", encoding="utf-8") as f:
        f.write(changed)


def notice(name):
    return os.path.join(NOTICES, name)


def cut_before(marker):
    return lambda text: text[:text.index(marker)]


def without_line(part):
    return lambda text: "".join(l for l in text.splitlines(True) if part not in l)


def replaced(old, new):
    return lambda text: text.replace(old, new)


def renamed_notice(data):
    old, new = "npm-exif-js-2.3.0.txt", "npm-exif-js-2.3.1.txt"
    os.rename(os.path.join(data, notice(old)), os.path.join(data, notice(new)))
    edit(os.path.join(data, "jpeg", "MANIFEST.tsv"), replaced(old, new))


# name, the change made to the copy, words of the fault the check must name (None: it passes)
CASES = [
    ("an unchanged copy", lambda data: None, None),
    ("an MIT notice without its copyright line",
     lambda data: edit(os.path.join(data, notice("npm-exif-js-2.3.0.txt")),
                       without_line("Copyright (c) 2008 Jacob Seidelin")),
     'npm-exif-js-2.3.0.txt does not carry the copyright line "Copyright (c) 2008 Jacob '
     'Seidelin"'),
    ("a BSD notice cut before its disclaimer",
     lambda data: edit(os.path.join(data, notice("debian-golang-github-rwcarlsen-goexif-dev.txt")),
                       cut_before(" THIS SOFTWARE IS PROVIDED")),
     "debian-golang-github-rwcarlsen-goexif-dev.txt does not carry the licence's whole text: it "
     'lacks "THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS'),
    ("an MIT notice cut before its warranty disclaimer",
     lambda data: edit(os.path.join(data, notice("npm-exif-0.6.0.txt")),
                       cut_before("THE SOFTWARE IS PROVIDED")),
     "npm-exif-0.6.0.txt does not carry the licence's whole text: it lacks \"THE SOFTWARE IS "
     "PROVIDED AS IS"),
    ("an MIT notice whose condition lost a word",
     lambda data: edit(os.path.join(data, notice("npm-exif-parser-0.1.12.txt")),
                       replaced("or substantial portions", "or portions")),
     "npm-exif-parser-0.1.12.txt does not carry the licence's whole text: it lacks \"The above "
     "copyright notice"),
    ("a BSD-3 notice without its clause on the name",
     lambda data: edit(os.path.join(data, notice("debian-libjxl-testdata.txt")),
                       replaced(" * Neither the name of Google Inc. nor", " * Nor")),
     "debian-libjxl-testdata.txt does not carry the licence's whole text: it lacks \"Neither the "
     "name of <name>"),
    ("a copyright file without the packaging's copyright line",
     lambda data: edit(os.path.join(data,
                                    notice("debian-golang-github-disintegration-imaging-dev.txt")),
                       without_line("Copyright: 2018 Anthony Fok")),
     'does not carry the copyright line "Copyright: 2018 Anthony Fok <foka@debian.org>"'),
    ("a copyright line of two lines that lost its second",
     lambda data: edit(os.path.join(data, notice("debian-librust-jpeg-decoder-dev.txt")),
                       without_line(" 2016-2018 The jpeg-decoder Developers")),
     'does not carry the copyright line "Copyright: 2016-2018 Ulf Nilsson'),
    ("a notice the check does not know", renamed_notice,
     "NOTICES/npm-exif-js-2.3.1.txt: the check does not know its copyright lines"),
    ("a photo without its row",
     lambda data: edit(os.path.join(data, "jpeg", "MANIFEST.tsv"),
                       lambda text: "".join(l for l in text.splitlines(True)
                                            if not l.startswith("camera/mei__Issue_122.jpg\t"))),
     "jpeg/camera/mei__Issue_122.jpg has no MANIFEST row"),
    ("a notice file that is missing",
     lambda data: os.remove(os.path.join(data, notice("npm-exif-parser-0.1.12.txt"))),
     "NOTICES/npm-exif-parser-0.1.12.txt is missing"),
]


def copy(source, target):
    """The folder's text files copied, its photos linked."""
    for root, dirs, names in os.walk(source):
        here = os.path.join(target, os.path.relpath(root, source))
        os.makedirs(here, exist_ok=True)
        for name in names:
            path = os.path.join(root, name)
            if name.lower().endswith((".jpg", ".jpeg")):
                os.symlink(os.path.abspath(path), os.path.join(here, name))
            else:
                shutil.copy2(path, os.path.join(here, name))


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().split("\n")[3], file=sys.stderr)
        return 2
    check, source = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory(prefix="jov-testdata-") as temp:
        for number, (name, change, fault) in enumerate(CASES):
            data = os.path.join(temp, str(number))
            copy(source, data)
            change(data)
            run = subprocess.run([sys.executable, check, data], capture_output=True, text=True)
            out = run.stdout + run.stderr
            if fault is None and run.returncode != 0:
                failures.append("%s: the check failed:\n%s" % (name, out))
            elif fault is not None and (run.returncode != 1 or fault not in out):
                failures.append("%s: the check did not name \"%s\" (exit code %d):\n%s"
                                % (name, fault, run.returncode, out))
            else:
                print("%s: %s" % (name, "passes" if fault is None else "caught"))
            shutil.rmtree(data)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
