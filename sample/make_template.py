#!/usr/bin/python3
"""Writes 题库.xls, the template the quiz master fills in and imports: the
header row and one example question per type and per risk value. Time limits
and risk values are numbers, as a quiz master types them.  ./make_template.py"""

import os

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))

HEADER = ["题号", "题型", "题目", "答案", "限时", "分值", "是否抽过"]
WIDTHS = [6, 10, 48, 24, 8, 8, 10]  # in characters
EXAMPLES = [
    ["必答题", "我国最长的河流是哪一条？", "长江", 30, 10],
    ["抢答题", "一年有多少个节气？", "二十四个", 20, 10],
    ["风险题", "太阳系中体积最大的行星是哪一颗？", "木星", 30, 10],
    ["风险题", "“但愿人长久，千里共婵娟”出自哪位词人之手？", "苏轼", 45, 20],
    ["风险题", "元素周期表中原子序数为 26 的元素是什么？", "铁", 60, 30],
]


def main():
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("题库")
    bold = xlwt.easyxf("font: bold on; align: horiz center")
    wrapped = xlwt.easyxf("align: wrap on, vert top")
    plain = xlwt.easyxf("align: vert top")
    for column, (title, width) in enumerate(zip(HEADER, WIDTHS)):
        sheet.write(0, column, title, bold)
        sheet.col(column).width = 256 * width
    for number, (kind, question, answer, seconds, value) in enumerate(EXAMPLES, start=1):
        sheet.write(number, 0, number, plain)
        sheet.write(number, 1, kind, plain)
        sheet.write(number, 2, question, wrapped)
        sheet.write(number, 3, answer, wrapped)
        sheet.write(number, 4, seconds, plain)
        sheet.write(number, 5, value, plain)
        sheet.write(number, 6, "0", plain)  # not drawn yet
    sheet.set_panes_frozen(True)
    sheet.set_horz_split_pos(1)
    book.save(os.path.join(HERE, "题库.xls"))


if __name__ == "__main__":
    main()
