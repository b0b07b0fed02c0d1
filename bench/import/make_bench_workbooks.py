#!/usr/bin/python3
"""Writes the same 10,000-question worksheet as .xls, .xlsx, .ods and .csv into
the folder given, for the import benchmark.  ./make_bench_workbooks.py DIR"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/spreadsheet/fixtures"))
import make_fixtures  # noqa: E402  the fixture writers, pointed at another folder

QUESTIONS = 10000
TYPES = ["必答题", "抢答题", "风险题"]


def cells():
    rows = [make_fixtures.HEADER]
    for n in range(1, QUESTIONS + 1):
        kind = TYPES[n % 3]
        rows.append([n, kind, "第 %d 题：中华人民共和国的首都是哪一座城市？请说出它的名字。" % n,
                     "北京（第 %d 题的答案）" % n, 30, 10 * (n % 3 + 1), "0"])
    return make_fixtures.cells_from_rows(rows)


def main():
    make_fixtures.HERE = os.path.abspath(sys.argv[1])
    os.makedirs(make_fixtures.HERE, exist_ok=True)
    sheet = cells()
    make_fixtures.write_xls("bank", sheet)
    make_fixtures.write_xlsx("bank", sheet)
    make_fixtures.write_ods("bank", sheet)
    make_fixtures.write_csv("bank", sheet)


if __name__ == "__main__":
    main()
