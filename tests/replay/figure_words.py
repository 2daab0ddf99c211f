#!/usr/bin/env python3
"""figure_words.py PDF -- what a screen reader says for each figure of a tagged
PDF: the /Alt of every Figure element, a line each, in the order of the
structure tree (depth first from its root), as qpdf reads the file, updates
and all. A figure without /Alt prints an empty line. Exits 1 when qpdf cannot
read the file or it has no structure tree."""
import json
import subprocess
import sys


def main(path):
    read = subprocess.run(["qpdf", "--json", path], capture_output=True, text=True)
    if read.returncode not in (0, 3):  # 3: read, with warnings
        sys.exit(f"qpdf cannot read {path}: {read.stderr.strip()}")
    objects = json.loads(read.stdout)["qpdf"][1]

    def value(ref):
        return objects["obj:" + ref]["value"]

    catalogue = value(objects["trailer"]["value"]["/Root"])
    if "/StructTreeRoot" not in catalogue:
        sys.exit(f"{path} has no structure tree")
    pending = [catalogue["/StructTreeRoot"]]
    while pending:
        element = value(pending.pop())
        if element.get("/S") == "/Figure":
            alt = element.get("/Alt", "")
            print(alt[2:] if alt.startswith("u:") else alt)
        kids = element.get("/K", [])
        kids = kids if isinstance(kids, list) else [kids]
        pending += reversed([k for k in kids if isinstance(k, str) and k.endswith(" R")])


if __name__ == "__main__":
    main(sys.argv[1])
