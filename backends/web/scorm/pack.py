#!/usr/bin/env python3
"""pack.py OUTPUT NAME=FILE... -- a zip of the files under the names given, the
same bytes from one build to the next (a fixed date, no owners, no access
times), as a learning system unpacks a SCORM package."""
import sys
import zipfile

output, entries = sys.argv[1], sys.argv[2:]
with zipfile.ZipFile(output, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for entry in entries:
        name, path = entry.split("=", 1)
        info = zipfile.ZipInfo(name, date_time=(2026, 12, 23, 12, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        with open(path, "rb") as f:
            archive.writestr(info, f.read())
