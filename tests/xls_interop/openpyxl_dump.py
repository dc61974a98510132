#!/usr/bin/python3
"""Prints what openpyxl reads from an .xlsx file as JSON: sheet names, the active sheet, cells
(kind, value as the file holds it, formula if any, number format, font, fill, borders,
alignment; dates as 1900-system serials), merges, column widths and hidden columns, row heights
and hidden rows, gridlines and selection."""
import datetime
import json
import sys

import openpyxl
from openpyxl.utils.datetime import to_excel

KINDS = {'n': 'number', 's': 'text', 'b': 'bool', 'e': 'error', 'd': 'number'}


def color(c):
    return c.rgb if c is not None and c.type == 'rgb' else None


def main(path):
    formulas = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    sheets = []
    for sheet, shown in zip(formulas.worksheets, values.worksheets):
        cells = []
        for row in shown.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                value = cell.value
                if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
                    value = to_excel(value)
                formula = sheet.cell(cell.row, cell.column).value
                font, fill, border, align = cell.font, cell.fill, cell.border, cell.alignment
                cells.append({
                    'col': cell.column - 1, 'row': cell.row - 1,
                    'kind': KINDS.get(cell.data_type, cell.data_type), 'value': value,
                    'formula': formula if isinstance(formula, str) and formula.startswith('=') else None,
                    'format': cell.number_format,
                    'font': {'name': font.name, 'size': font.sz, 'bold': bool(font.b), 'italic': bool(font.i),
                             'underline': font.u, 'strike': bool(font.strike), 'color': color(font.color)},
                    'fill': {'pattern': fill.fill_type, 'fg': color(fill.fgColor), 'bg': color(fill.bgColor)},
                    'borders': {side: getattr(border, side).style for side in ('left', 'right', 'top', 'bottom')},
                    'align': {'horizontal': align.horizontal, 'vertical': align.vertical,
                              'wrap': bool(align.wrap_text), 'indent': align.indent},
                })
        selection = sheet.sheet_view.selection[0].sqref if sheet.sheet_view.selection else None
        sheets.append({
            'name': sheet.title,
            'grid': sheet.sheet_view.showGridLines is not False,
            'selection': str(selection) if selection is not None else None,
            'merges': [[m.min_col - 1, m.min_row - 1, m.max_col - 1, m.max_row - 1] for m in sheet.merged_cells.ranges],
            'columns': {str(openpyxl.utils.column_index_from_string(k) - 1): {'width': d.width, 'hidden': bool(d.hidden)}
                        for k, d in sheet.column_dimensions.items()},
            'rows': {str(r - 1): {'height': d.height, 'hidden': bool(d.hidden)}
                     for r, d in sheet.row_dimensions.items()},
            'cells': cells,
        })
    print(json.dumps({'active': formulas.active.title, 'sheets': sheets}, ensure_ascii=False))


if __name__ == '__main__':
    main(sys.argv[1])
