#!/usr/bin/python3
"""The reference reader for the spreadsheet-load benchmark: openpyxl in
read-only mode reads the same file the same way (the first worksheet, from
row 2 down to the first empty name, columns A and B as texts) and prints the
best and the median time of several runs, on the wall clock and in processor
time (the fairer measure on a busy machine).

Usage: bench/openpyxl_sheet_load.py FILE [RUNS]
"""
import statistics
import sys
import time

try:
    import openpyxl
except ImportError:
    print("python3-openpyxl is not installed; skipped")
    sys.exit(0)


def load(path):
    workbook = openpyxl.load_workbook(path, read_only=True)
    sheet = workbook.worksheets[0]
    rows = []
    for label, number in sheet.iter_rows(min_row=2, max_row=100002, max_col=2, values_only=True):
        if label is None or label == "":
            break
        rows.append((str(label), "" if number is None else str(number)))
    workbook.close()
    return rows


def main():
    path = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    wall = []
    cpu = []
    for _ in range(runs):
        start, start_cpu = time.perf_counter(), time.process_time()
        rows = load(path)
        wall.append(time.perf_counter() - start)
        cpu.append(time.process_time() - start_cpu)
    print(f"openpyxl {openpyxl.__version__} read-only: {len(rows)} rows over {runs} runs; "
          f"wall clock best {min(wall) * 1000:.0f} ms, median {statistics.median(wall) * 1000:.0f} ms; "
          f"processor time best {min(cpu) * 1000:.0f} ms, median {statistics.median(cpu) * 1000:.0f} ms")


if __name__ == "__main__":
    main()
