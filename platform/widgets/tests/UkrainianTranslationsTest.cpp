#include "platform/widgets/UkrainianTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

// The standard buttons and the file dialog speak Ukrainian once the
// translations are installed.
TEST(UkrainianTranslations, StandardButtonsAndFileDialogSpeakUkrainian)
{
    ASSERT_TRUE(widgets::installUkrainianTranslations(*qApp)) << "qt6-translations-l10n is not installed";

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Qt's Ukrainian catalogue writes "OK" as it is, like the program's own dialogs.
    EXPECT_NE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Open"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("File &name:"));
}
