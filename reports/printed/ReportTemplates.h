#pragma once
// The nine printed templates: a master copy in the program folder that the
// program never changes, and a working copy that the reports load and the
// designer edits. Working copies live in the program folder's
// "Авт_шаблоны" when it is writable, else in the same place under the
// user's data folder, seeded from the program folder.

#include <QString>
#include <array>

namespace reports {

struct t_sa_Tamplate {
    QString MasterFile; // relative to the program folder
    QString WorkFile;   // relative to the program folder (or the user's data folder)
};

inline constexpr int kTemplateCount = 9;
extern const std::array<t_sa_Tamplate, kTemplateCount> ReportTemplates;

// The name the editor lists: WorkFile without its folder and its extension.
QString templateListName(int index);

class ReportTemplateFiles {
public:
    explicit ReportTemplateFiles(QString programFolder);

    const QString& programFolder() const { return programFolder_; }
    QString MasterTemplatePath(int index) const;
    QString WorkTemplatePath(int index) const; // the folder is made when missing

private:
    QString programFolder_;
};

} // namespace reports
