#pragma once
// The widest figures and texts the acts must hold, as report data: every
// dataset a printed template may name answers every field with the widest
// value that field carries in practice (totals of 999 999 999,99, a wear of
// 100 %, a year, a summed letter "А, а1, а2, а3", a long name). Preparing
// a template from it shows which box cannot hold its field: the designer
// checks templates with it when no object is open, and the tests check the
// shipped templates with it.

#include "platform/report/ReportData.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace reports {

// The widest value of a field of the named dataset (a query or its link).
QVariant widestValue(const QString& dataset, const QString& field);

// Every query of the report data module and every link, each with `rows`
// rows of the widest values.
std::unique_ptr<report::ReportData> widestData(int rows = 3);

} // namespace reports
