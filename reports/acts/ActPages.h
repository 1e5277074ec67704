#pragma once
// The pages of a filled act. An act ends with its closing rows: the last rows
// of its list, the totals, the amounts in words, the signatures and the
// place of the stamp. They print on one page, so that no page holds the
// signatures alone and nothing comes between the last rows and the
// signatures. Every page break is written into the act: a spreadsheet
// program then prints the pages as laid out here.

namespace xlsx { class Worksheet; }

namespace reports {

// `firstClosingRow`: the first of the rows that print together, to the end of the sheet.
void keepClosingRowsTogether(xlsx::Worksheet& sheet, int firstClosingRow);

} // namespace reports
