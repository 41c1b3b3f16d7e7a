#!/usr/bin/env python3
"""Checks that the test photos go with their terms.

check_testdata.py DATA_FOLDER   (the folder that holds README.md, jpeg/ and the reference tables)

Fails (exit 1, one line per fault) when a file under jpeg/ has no MANIFEST row or more than one, a
row names no file, a licence cell is empty or names no licence this project passes files on under,
the notice file a cell names is missing, does not carry the licence's whole text (or the source's
own permission) or the copyright lines of its source, is not known to this check, or does not list
exactly the files whose cells name it, a reference table does not hold one row per file, odd_exif.tsv
names a file that is not there, or the README's count of files and folders is not the real one.
"""

import csv
import os
import re
import sys

# The whole texts of the licences the files here are passed on under, as words: a notice must
# carry each one whole, in this order (its line breaks, quote marks, bullets and the " ." lines of
# a Debian copyright file aside). "A|B" takes either word; "<name>" stands for the name a licence
# gives its holder (one to eight words).
MIT = """
Permission is hereby granted, free of charge, to any person obtaining a copy of this software and
associated documentation files (the Software), to deal in the Software without restriction,
including without limitation the rights to use, copy, modify, merge, publish, distribute,
sublicense, and/or sell copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:
The above copyright notice and this permission notice shall be included in all copies or
substantial portions of the Software.
THE SOFTWARE IS PROVIDED AS IS, WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT
NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND
NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM,
DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT
OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.
"""
BSD_CONDITIONS = """
Redistribution and use in source and binary forms, with or without modification, are permitted
provided that the following conditions are met:
Redistributions of source code must retain the above copyright notice, this list of conditions
and the following disclaimer.
Redistributions in binary form must reproduce the above copyright notice, this list of conditions
and the following disclaimer in the documentation and/or other materials provided with the
distribution.
"""
BSD_NAME = """
Neither the name of <name> nor the names of its contributors may be used to endorse or promote
products derived from this software without specific prior written permission.
"""
BSD_DISCLAIMER = """
THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS AS IS AND ANY EXPRESS OR
IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND
FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER|OWNER OR
CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL
DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE,
DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER
IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT
OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.
"""
# Each licence the files here are passed on under, with the whole text its notice must carry.
LICENCES = [
    ("MIT or Apache-2.0, taken under MIT", MIT),
    ("Expat (MIT)", MIT),
    ("MIT", MIT),
    ("BSD-2-clause", BSD_CONDITIONS + BSD_DISCLAIMER),
    ("BSD-3-clause", BSD_CONDITIONS + BSD_NAME + BSD_DISCLAIMER),
]
# The copyright lines each notice must carry as its source gives them (a line broken in the
# notice counts as one), and the notices that name none: a notice the check does not know fails,
# so that a new one comes with its parts.
COPYRIGHTS = {
    "NOTICES/debian-golang-github-disintegration-imaging-dev.txt": [
        "Copyright: 2012 Grigory Dryapak <grigory.dryapak@gmail.com>",
        "Copyright: 2018 Anthony Fok <foka@debian.org>",
    ],
    "NOTICES/debian-golang-github-rwcarlsen-goexif-dev.txt": [
        "Copyright: 2012 Robert Carlsen & Contributors",
        "Copyright: 2018 Anthony Fok <foka@debian.org>",
        "Copyright (c) 2012, Robert Carlsen & Contributors All rights reserved.",
    ],
    "NOTICES/debian-libjxl-testdata.txt": [
        "Copyright: the JPEG XL Project Authors",
    ],
    "NOTICES/debian-librust-jpeg-decoder-dev.txt": [
        "Copyright: 2016-2018 Ulf Nilsson <kaksmet@gmail.com> 2016-2018 The jpeg-decoder Developers",
        "Copyright: 2019-2021 Debian Rust Maintainers <pkg-rust-maintainers@alioth-lists.debian.net>"
        " 2019 kpcyrd <git@rxv.cc>",
    ],
    "NOTICES/github-recurser-exif-orientation-examples.txt": [
        "Copyright (c) 2010 Dave Perrett",
    ],
    "NOTICES/npm-exif-0.6.0.txt": [
        "Copyright (c) 2010 Daniel Leinich <leinich@gmx.net>.",
    ],
    "NOTICES/npm-exif-js-2.3.0.txt": [
        "Copyright (c) 2008 Jacob Seidelin",
    ],
    "NOTICES/npm-exif-parser-0.1.12.txt": [
        "Copyright (c) 2010 Bruno Windels <bruno.windels@gmail.com>, "
        "Daniel Leinich <leinich@gmx.net>.",
    ],
    # The source grants its files without naming a holder: its permission is its whole terms.
    "NOTICES/github-drewnoakes-metadata-extractor-images.txt": [],
}
# A source's own permission, quoted in the cell; its notice must quote the same sentence.
PERMISSION = re.compile(r"^permission in the source's README\.md: “([^”]+)”$")
NOTICE = re.compile(r"^(.*); notice (NOTICES/[A-Za-z0-9._-]+\.txt)$")
REFERENCE_TABLES = ["reference.tsv", "reference_print.tsv", "reference_exiv2.tsv"]


def words_of(text):
    """The words of a text, lower case, without punctuation, quote marks and bullets."""
    return re.findall(r"[a-z0-9]+", text.lower())


def missing_part(notice_text, licence_text):
    """Empty when the notice carries the licence's whole text, else the first sentence it lacks.

    The sentences of the licence must follow each other in the notice, each whole."""
    flat = " " + " ".join(words_of(notice_text)) + " "
    position = 0
    for sentence in re.split(r"(?<=[.:])\s+", " ".join(licence_text.split())):
        pattern = " "
        for token in sentence.split():
            if token == "<name>":
                pattern += r"(?:[a-z0-9]+ ){1,8}"
            elif "|" in token:
                pattern += "(?:%s) " % "|".join(re.escape(w) for w in token.lower().split("|"))
            else:
                pattern += "".join(re.escape(w) + " " for w in words_of(token))
        found = re.compile(pattern).search(flat, position)
        if not found:
            return sentence
        position = found.end() - 1
    return ""


def read_tsv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.reader(f, delimiter="\t"))


def listed_files(notice_text):
    """The paths of the notice's "Files here:" block (indented lines up to the first empty one)."""
    lines = notice_text.split("\n")
    if "Files here:" not in lines:
        return None
    out = []
    for line in lines[lines.index("Files here:") + 1:]:
        if not line.strip():
            break
        out.append(line.strip())
    return out


def check(data):
    faults = []
    jpeg = os.path.join(data, "jpeg")
    files = set()
    for root, dirs, names in os.walk(jpeg):
        rel_root = os.path.relpath(root, jpeg)
        if rel_root.split(os.sep)[0] == "NOTICES":
            continue
        for name in names:
            rel = os.path.normpath(os.path.join(rel_root, name)).replace(os.sep, "/")
            if rel != "MANIFEST.tsv":
                files.add(rel)

    manifest = read_tsv(os.path.join(jpeg, "MANIFEST.tsv"))
    head, rows = manifest[0], manifest[1:]
    if head[:3] != ["file", "source", "license"]:
        return ["MANIFEST.tsv: the first columns are not file, source, license"]
    seen = {}
    notices = {}
    for number, row in enumerate(rows, start=2):
        where = "MANIFEST.tsv line %d" % number
        if len(row) < 3 or not row[0]:
            faults.append("%s: no file named" % where)
            continue
        name, source, cell = row[0], row[1], row[2].strip()
        if name in seen:
            faults.append("%s: %s has a row already (line %d)" % (where, name, seen[name]))
        seen[name] = number
        if name not in files:
            faults.append("%s: %s is not in jpeg/" % (where, name))
        if not source:
            faults.append("%s: %s names no source" % (where, name))
        if not cell:
            faults.append("%s: %s has an empty licence cell" % (where, name))
            continue
        m = NOTICE.match(cell)
        if not m:
            faults.append("%s: %s: the licence cell names no notice file: %s" % (where, name, cell))
            continue
        licence, notice = m.group(1), m.group(2)
        permission = PERMISSION.match(licence)
        if permission:
            words = permission.group(1)
        else:
            words = next((w for l, w in LICENCES if licence == l or licence.startswith(l + " (")),
                         None)
        if words is None:
            faults.append("%s: %s: the licence cell names no licence: %s" % (where, name, licence))
            continue
        notices.setdefault(notice, (words, []))[1].append(name)

    for name in sorted(files - set(seen)):
        faults.append("jpeg/%s has no MANIFEST row" % name)

    for notice, (words, names) in sorted(notices.items()):
        path = os.path.join(jpeg, notice)
        if not os.path.isfile(path):
            faults.append("%s is missing (named by %s)" % (notice, names[0]))
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        flat = " ".join(text.split())
        missing = missing_part(text, words)
        if missing:
            faults.append("%s does not carry the licence's whole text: it lacks \"%s\""
                          % (notice, missing))
        if notice not in COPYRIGHTS:
            faults.append("%s: the check does not know its copyright lines (COPYRIGHTS)" % notice)
        for line in COPYRIGHTS.get(notice, []):
            if " ".join(line.split()) not in flat:
                faults.append("%s does not carry the copyright line \"%s\"" % (notice, line))
        listed = listed_files(text)
        if listed is None:
            faults.append("%s lists no files (\"Files here:\")" % notice)
        elif sorted(listed) != sorted(names):
            faults.append("%s: listed but not given to it by the MANIFEST %s, given to it but not "
                          "listed %s" % (notice, sorted(set(listed) - set(names)),
                                         sorted(set(names) - set(listed))))
    for name in sorted(os.listdir(os.path.join(jpeg, "NOTICES"))):
        if "NOTICES/" + name not in notices:
            faults.append("NOTICES/%s belongs to no MANIFEST row" % name)

    for table in REFERENCE_TABLES:
        names = [r[0] for r in read_tsv(os.path.join(data, table))[1:] if r]
        if sorted(names) != sorted(seen):
            faults.append("%s: rows of files not here %s, files without a row %s"
                          % (table, sorted(set(names) - set(seen)), sorted(set(seen) - set(names))))
    for r in read_tsv(os.path.join(data, "odd_exif.tsv"))[1:]:
        if r and r[0] not in seen:
            faults.append("odd_exif.tsv: %s is not in jpeg/" % r[0])

    with open(os.path.join(data, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    m = re.search(r"^\| `jpeg/` \| (\d+) files in (\d+) folders", readme, re.M)
    folders = {n.split("/")[0] for n in seen}
    if not m:
        faults.append("README.md: the row of jpeg/ gives no count of files and folders")
    elif (int(m.group(1)), int(m.group(2))) != (len(seen), len(folders)):
        faults.append("README.md says %s files in %s folders, jpeg/ holds %d in %d"
                      % (m.group(1), m.group(2), len(seen), len(folders)))
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().split("\n")[2], file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if not faults:
        print("every test photo has its row, its licence and its notice")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
