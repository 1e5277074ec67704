#pragma once
// A program folder for one test: the shipped templates as master copies in
// bin/int_rep and as working copies in Авт_шаблоны.

#include "reports/printed/ReportTemplates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace reports::testing {

inline QString shippedTemplate(int index)
{
    return qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/reports/printed/templates/int_rep_%1.txr").arg(index, 2, 10, QLatin1Char('0'));
}

class TemplateFolder {
public:
    TemplateFolder()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("bin/int_rep")));
        for (int i = 0; i < kTemplateCount; ++i) {
            EXPECT_TRUE(QFile::copy(shippedTemplate(i), files.MasterTemplatePath(i))) << shippedTemplate(i).toStdString();
            EXPECT_TRUE(QFile::copy(shippedTemplate(i), files.WorkTemplatePath(i)));
        }
    }
    QTemporaryDir dir;
    ReportTemplateFiles files{dir.path()};
};

} // namespace reports::testing
