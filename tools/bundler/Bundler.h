#pragma once
// The bundler: packs a copy of the work database into one zip file (the
// bundle) for carrying it elsewhere. The copy is taken while nobody can
// attach, lives in a private folder of the run, and the bundle replaces an
// older one only once it is complete and checked.

#include "tools/common/DatabaseEngine.h"
#include "tools/common/RunLog.h"
#include "tools/common/StageRunner.h"
#include "tools/common/ToolDialogs.h"

#include <QTemporaryDir>
#include <memory>

namespace bundler {

namespace text {
inline constexpr char kWindowTitle[] = "Архівація БД ЗНТ Vavezeruv";
inline constexpr char kHeader[] = "Іде архівація бази даних Vavezeruv";
inline constexpr char kComment[] = "Процесс архівації ...";
inline constexpr char kCaption[] = "Архівація бази ЗНТ Vavezeruv ";
inline constexpr char kStartQuestion[] = "Розпочати процедуру архівації бази даних ЗНТ Vavezeruv?";
inline constexpr char kServerOnly[] = "Архівація можлива лише на сервері";
inline constexpr char kPackFailed[] = "Помилка при архівації бази даних!";
inline constexpr char kPacked[] = "БД Vavezeruv була успішно архівована в файл:";
inline constexpr char kCopyName[] = "Zov_Copy.fdb";
}

class Bundler {
public:
    // `output`: the bundle to write; empty takes the one in the settings.
    Bundler(tools::ToolDialogs& dialogs, QString output = {});

    bool run(tools::StageView& view);
    QList<tools::Stage> stages();
    const QString& bundleFile() const { return bundle_; }

private:
    bool readSettings(tools::StageContext& context);
    bool copyDatabase(tools::StageContext& context);
    bool pack(tools::StageContext& context);

    tools::ToolDialogs& dialogs_;
    QString output_;
    tools::RunLog log_;
    std::unique_ptr<tools::DatabaseEngine> engine_, fallbackEngine_;
    std::unique_ptr<QTemporaryDir> privateFolder_;
    QString workDatabase_, copy_, bundle_;
};

} // namespace bundler
