#pragma once
// A whole migration in a temporary folder: the settings keys of both
// installations, an older installation, the previous work database (a copy
// of the demo database) and the migrator's own folder with its empty
// database. The UI records what the run said.

#include "migrator/run/Migration.h"
#include "tools/common/ToolDialogs.h"
#include "migrator/testing/LegacyInstallation.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace migrator::testing {

class RecordingUi : public MigrationUi {
public:
    void stop(const QString& message) override { stops << message; }
    void inform(const QString& message) override { informs << message; }
    bool confirm(const QString& condition, const QString&) override
    {
        questions << condition;
        return answer;
    }
    void setProgress(int percent) override { progress << percent; }
    void setOperation(const QString&) override {}
    void keepAlive() override {}

    QStringList stops, informs, questions;
    QList<int> progress;
    bool answer = true;
};

class MigrationTest : public ::testing::Test {
protected:
    // `folder` empty: a private temporary folder; otherwise that folder
    // (which must be open to the database server).
    void SetUp() override;
    void TearDown() override;

    // The older installation, created on first use.
    LegacyInstallation& older(int minorVersion = 5, bool withArchive = true);
    void generate(int objects, unsigned seed = 7);
    // Points the older key at another file (a backup, a missing file).
    void setOlderPath(const QString& path);

    bool run();

    QString workPath() const;
    QString folder() const { return dir_->path(); }
    // An object that only the previous work database has (identifier 999999).
    void markWorkDatabase();
    // The previous work database is in place: the mark and nothing migrated.
    bool previousWorkDatabaseInPlace(const QString& path = {});
    // One value from the work database as it is now.
    QVariant workValue(const QString& sql, const fb::Params& params = {});
    std::vector<QVariantList> workRows(const QString& sql, const fb::Params& params = {},
                                       const QString& path = {});

    RecordingUi ui;
    tools::RunLog log;
    std::unique_ptr<Migration> migration;

    std::unique_ptr<QTemporaryDir> dir_;
    QString migratorFolder_;
    QByteArray previousSettingsDir_;
    std::unique_ptr<LegacyInstallation> older_;
};

} // namespace migrator::testing
