#!/usr/bin/python3
"""Writes a workbook of about 50 MB (big.xlsx: 100,000 rows of ten cells of
random Chinese text in the shared string table, as Excel keeps text) for the
import's peak-memory benchmark, and prints the unpacked size of its worksheet
and string table in bytes.  ./make_big_workbook.py DIR"""

import os
import random
import sys
import zipfile

ROWS, COLUMNS, CHARS = 100000, 10, 22
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'


def main():
    path = os.path.join(sys.argv[1], "big.xlsx")
    rnd = random.Random(7)
    alphabet = [chr(c) for c in range(0x4E00, 0x4E00 + 3000)]
    strings, cells = [], []
    for r in range(1, ROWS + 1):
        row = []
        for c in range(COLUMNS):
            strings.append("".join(rnd.choices(alphabet, k=CHARS)))
            row.append('<c r="%s%d" t="s"><v>%d</v></c>' % (chr(65 + c), r, len(strings) - 1))
        cells.append('<row r="%d">%s</row>' % (r, "".join(row)))
    sheet = '<?xml version="1.0" encoding="UTF-8"?><worksheet %s><sheetData>%s</sheetData></worksheet>' % (
        NS, "".join(cells))
    sst = '<?xml version="1.0" encoding="UTF-8"?><sst %s count="%d" uniqueCount="%d">%s</sst>' % (
        NS, len(strings), len(strings), "".join("<si><t>%s</t></si>" % s for s in strings))
    rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships">%s</Relationships>')
    rel = '<Relationship Id="%s" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/%s" Target="%s"/>'
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.'
                   'openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/'
                   'xml"/></Types>')
        z.writestr("_rels/.rels", rels % (rel % ("rId1", "officeDocument", "xl/workbook.xml")))
        z.writestr("xl/workbook.xml", '<?xml version="1.0" encoding="UTF-8"?><workbook %s xmlns:r="http://schemas.'
                   'openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="题库" sheetId="1" '
                   'r:id="rId1"/></sheets></workbook>' % NS)
        z.writestr("xl/_rels/workbook.xml.rels", rels % (rel % ("rId1", "worksheet", "worksheets/sheet1.xml")
                                                         + rel % ("rId2", "sharedStrings", "sharedStrings.xml")))
        z.writestr("xl/worksheets/sheet1.xml", sheet)
        z.writestr("xl/sharedStrings.xml", sst)
    print(len(sheet.encode()) + len(sst.encode()))


if __name__ == "__main__":
    main()
