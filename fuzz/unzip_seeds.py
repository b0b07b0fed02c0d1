#!/usr/bin/python3
"""Writes each zip workbook given as a fuzz seed in the parts form the zip
fuzz targets read ("name\\ncontent" parts separated by the byte 0x01).
  unzip_seeds.py OUT-DIR WORKBOOK..."""
import os
import sys
import zipfile

out = sys.argv[1]
for path in sys.argv[2:]:
    try:
        with zipfile.ZipFile(path) as z:
            parts = [info.filename.encode() + b"\n" + z.read(info) for info in z.infolist()
                     if not info.filename.endswith((".png", ".jpg", ".jpeg", ".bin", ".emf", ".wmf"))]
    except (zipfile.BadZipFile, OSError, KeyError, EOFError):
        continue
    with open(os.path.join(out, os.path.basename(path) + ".parts"), "wb") as f:
        f.write(b"\x01".join(parts))
