/*
 * Builds the fixed table of nine printed templates and resolves their master and working paths for
 * a given program folder. Each entry pairs a numbered master file under bin\int_rep with a named
 * working file in the templates folder. The entry's position is the template index that callers
 * pass to the path methods.
 */
#include "reports/printed/ReportTemplates.h"

#include "platform/sys/FileOps.h"
#include "platform/sys/WritablePlaces.h"

#include <QFileInfo>

namespace reports {

namespace {
const QString workFolder = QStringLiteral("Авт_шаблоны");
t_sa_Tamplate entry(int n, const char* name)
{
    // The index is zero-padded to two digits: entry 3 gives int_rep_03.bin.
    return {QStringLiteral("bin\\int_rep\\int_rep_%1.bin").arg(n, 2, 10, QLatin1Char('0')),
            workFolder + QLatin1Char('\\') + QString::fromUtf8(name) + QStringLiteral(".txr")};
}
} // namespace

const std::array<t_sa_Tamplate, kTemplateCount> ReportTemplates{
    entry(0, "Зведений акт"),
    entry(1, "Оцінювальний акт про господарські будівлі та споруди"),
    entry(2, "Оцінювальний акт про будинок"),
    entry(3, "Потенційні аналоги"),
    entry(4, "Опис конструктивних елементів"),
    entry(5, "Опис конструктивних елементів на прибудови"),
    entry(6, "Зведений акт по населеним пунктам"),
    entry(7, "Характеристика будинку, господарських будівель та споруд"),
    entry(8, "Технічний паспорт"),
};

QString templateListName(int index)
{
    const QString& work = ReportTemplates.at(static_cast<std::size_t>(index)).WorkFile;
    return work.mid(workFolder.size() + 1).chopped(4); // "Авт_шаблоны\" and ".txr"
}

ReportTemplateFiles::ReportTemplateFiles(QString programFolder) : programFolder_(std::move(programFolder)) {}

QString ReportTemplateFiles::MasterTemplatePath(int index) const
{
    return sys::pathUnder(programFolder_, ReportTemplates.at(static_cast<std::size_t>(index)).MasterFile);
}

QString ReportTemplateFiles::WorkTemplatePath(int index) const
{
    const QString folder = sys::writableFolder(programFolder_, workFolder);
    // Only the file name of WorkFile is kept and joined to the writable folder. The
    // backslash-separated folder part stored in the table is not used here.
    return folder + QLatin1Char('/') + QFileInfo(sys::pathUnder({}, ReportTemplates.at(static_cast<std::size_t>(index)).WorkFile)).fileName();
}

} // namespace reports
