#pragma once
// Filled acts opened by a real spreadsheet program in tests: LibreOffice
// headless converts the workbooks, and the PDF it prints is read back word
// by word with its places on the page (poppler's pdftotext).

#include <QString>
#include <QStringList>
#include <vector>

namespace reports::testing {

// Converts `files` with LibreOffice into `format` ("pdf", or a filter such as
// "csv:Text - txt - csv (StarCalc):44,34,76") in `folder`, in one run. Gives
// the converted files in the order of `files`; fails the calling test (and
// gives nothing) when LibreOffice is missing or fails.
QStringList convertWithLibreOffice(const QStringList& files, const QString& format, const QString& folder);

struct PdfWord {
    int page = 0;
    double left = 0, top = 0, right = 0, bottom = 0; // points, from the page's top left
    QString text;
};

// Every word of the PDF, page by page, in reading order.
std::vector<PdfWord> pdfWords(const QString& pdf);

// The text of every page, words separated by spaces.
QStringList pdfPages(const QString& pdf);

} // namespace reports::testing
