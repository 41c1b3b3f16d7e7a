#!/usr/bin/env python3
"""Checks that the test photos go with their terms.

check_testdata.py DATA_FOLDER   (the folder that holds README.md, jpeg/ and the reference tables)

Fails (exit 1, one line per fault) when a file under jpeg/ has no MANIFEST row or more than one, a
row names no file, a licence cell is empty or names no licence this project passes files on under,
the notice file a cell names is missing, does not carry the licence's own words or does not list
exactly the files whose cells name it, a reference table does not hold one row per file, odd_exif.tsv
names a file that is not there, or the README's count of files and folders is not the real one.
"""

import csv
import os
import re
import sys

# Each licence the files here are passed on under, with words its notice must carry.
LICENCES = [
    ("MIT or Apache-2.0, taken under MIT", ["Permission is hereby granted"]),
    ("Expat (MIT)", ["Permission is hereby granted"]),
    ("MIT", ["Permission is hereby granted"]),
    ("BSD-2-clause", ["Redistribution and use in source and binary forms"]),
    ("BSD-3-clause", ["Redistribution and use in source and binary forms", "Neither the name"]),
]
# A source's own permission, quoted in the cell; its notice must quote the same sentence.
PERMISSION = re.compile(r"^permission in the source's README\.md: “([^”]+)”$")
NOTICE = re.compile(r"^(.*); notice (NOTICES/[A-Za-z0-9._-]+\.txt)$")
REFERENCE_TABLES = ["reference.tsv", "reference_print.tsv", "reference_exiv2.tsv"]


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
            words = [permission.group(1)]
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
        for w in words:
            if " ".join(w.split()) not in flat:
                faults.append("%s does not carry the licence's words \"%s\"" % (notice, w))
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
