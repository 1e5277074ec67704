#pragma once
// Preparing a report: the template's bands laid out over pages with the rows
// of their datasets.
//
// Bands are taken in template order. A master data band prints once per row
// of its dataset; the header, footer, group header and group footer bands of
// the same dataset print around its rows, and the detail bands that follow
// it print their rows under every master row. A band never splits across
// pages: one that does not fit starts the next page, which begins with the
// page headers and the headers marked to repeat. Page footers sit at the foot
// of every page.

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportData.h"
#include "platform/report/Template.h"

#include <QDateTime>

namespace report {

struct PrepareOptions {
    QDateTime now = QDateTime::currentDateTime(); // DATE and TIME
};

// Throws ReportError for a missing dataset or field (naming it) and for a
// faulty expression.
PreparedReport prepareReport(const Template& report, const ReportData& data, const PrepareOptions& options = {});

} // namespace report
