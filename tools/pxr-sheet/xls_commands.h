#pragma once
// The workbook file commands of pxr-sheet: dump, convert and recalc.

namespace pxr::tools {

// pxr-sheet dump [--recalc] [--quiet] [--repeat N] [--list LISTFILE] FILE...
int dumpCommand(int argc, char** argv);
// pxr-sheet convert [--repeat N] IN.xls OUT.xls|OUT.xlsx (.xlsx: formula cells as their values)
int convertCommand(int argc, char** argv);
// pxr-sheet recalc [--repeat N] [--change CELL]... IN.xls [OUT.xls]
int recalcCommand(int argc, char** argv);

}  // namespace pxr::tools
