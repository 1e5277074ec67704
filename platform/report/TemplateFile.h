#pragma once
// Reading and writing templates as indented JSON, so that a changed template
// shows as a readable diff. Values equal to their defaults are left out.

#include "platform/report/Template.h"

#include <QByteArray>
#include <QString>

namespace report {

QByteArray templateToJson(const Template& report);
Template templateFromJson(const QByteArray& json); // throws ReportError

Template loadTemplate(const QString& path);                 // throws ReportError
void saveTemplate(const Template& report, const QString& path); // throws ReportError

// The extension of template files, with its dot.
inline constexpr const char* templateExtension = ".txr";

} // namespace report
