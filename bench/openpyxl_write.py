#!/usr/bin/python3
"""The yardstick of xlsx_write_bench: writes the rows of a JSON file (a list
of rows, each a list of numbers and texts) into a new workbook with
openpyxl, from cell A<first row> on, and saves it. Prints the seconds spent
creating, filling and saving the workbook, on the clock and on the
processor (reading the JSON and importing openpyxl are not counted).

    openpyxl_write.py ROWS.json OUT.xlsx [FIRST_ROW]
"""
import json
import sys
import time

from openpyxl import Workbook


def main():
    rows_path, out_path = sys.argv[1], sys.argv[2]
    first = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    with open(rows_path, encoding="utf-8") as f:
        rows = json.load(f)
    start, start_cpu = time.perf_counter(), time.process_time()
    wb = Workbook()
    ws = wb.active
    ws.title = "Підсумковий звіт"
    for r, values in enumerate(rows, start=first):
        for c, value in enumerate(values, start=1):
            if value != "":
                ws.cell(row=r, column=c, value=value)
    wb.save(out_path)
    print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - start_cpu))


if __name__ == "__main__":
    main()
