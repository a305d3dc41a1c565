#!/usr/bin/python3
# Prints every cell of a .xlsx file as openpyxl reads it, one line per cell:
# sheet, row and column (from 1), openpyxl's data type, whether it is bold,
# and the value's UTF-8 bytes in hexadecimal (so any text survives the trip).
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
print("sheets\t" + "\t".join(book.sheetnames))
for sheet in book.worksheets:
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            value = cell.value if isinstance(cell.value, str) else repr(cell.value)
            print("\t".join([sheet.title, str(cell.row), str(cell.column), cell.data_type,
                             "bold" if cell.font.b else "plain", value.encode().hex()]))
