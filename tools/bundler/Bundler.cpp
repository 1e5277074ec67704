/*
 * Packs the work database into a zip bundle through three stages listed in order: readSettings
 * fills workDatabase_, bundle_ and engine_; copyDatabase holds the database and copies it into a
 * private folder; pack zips that copy into bundle_. Each stage reports a problem through
 * dialogs_.stop and returns false. The stage hooks drop the private folder on success and on
 * failure, so the copy never outlives the run. Progress moves to 25, then 50, then from 50 to 100
 * while zipping.
 */
#include "tools/bundler/Bundler.h"

#include "tools/common/DatabaseHold.h"
#include "tools/common/LongStep.h"
#include "tools/common/PrivateFolder.h"
#include "tools/common/ZipArchive.h"

#include <QDir>
#include <QFileInfo>

namespace bundler {
namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

} // namespace

Bundler::Bundler(tools::ToolDialogs& dialogs, QString output) : dialogs_(dialogs), output_(std::move(output)) {}

QList<tools::Stage> Bundler::stages()
{
    using C = tools::StageContext;
    // The stages share state through members, so this order matters: copyDatabase needs engine_
    // and workDatabase_ from readSettings, and pack needs copy_ and bundle_.
    return {
        {QStringLiteral("Перевірка налаштувань"), [this](C& c) { return readSettings(c); }},
        {QStringLiteral("Копіювання бази даних"), [this](C& c) { return copyDatabase(c); }},
        {QStringLiteral("Архівація бази даних"), [this](C& c) { return pack(c); }},
    };
}

bool Bundler::run(tools::StageView& view)
{
    view.setProgress(0);
    tools::StageHooks hooks;
    // Both hooks delete the private folder and the database copy in it, whatever the outcome; the
    // int given to onFailure is not used here.
    hooks.onFailure = [this](int) { privateFolder_.reset(); };
    hooks.onSuccess = [this] { privateFolder_.reset(); };
    // The success text names the bundle, known only after the settings.
    bool succeeded = tools::RunStages(stages(), view, log_, dialogs_, hooks).succeeded;
    if (succeeded) dialogs_.information(u8(text::kPacked) + QStringLiteral("\r\n") + bundle_);
    return succeeded;
}

bool Bundler::readSettings(tools::StageContext& context)
{
    const tools::ToolSettings settings = tools::loadToolSettings();
    // A false answer here stops the run before any engine is built or any file is touched.
    if (!tools::runsOnDatabaseServer(settings.connection.ServerName)) {
        dialogs_.stop(u8(text::kServerOnly));
        return false;
    }
    workDatabase_ = settings.connection.PathToBase;
    // An explicit output wins and is made absolute against the current directory; e.g. output
    // "b.zip" run from /tmp gives /tmp/b.zip.
    bundle_ = output_.isEmpty() ? settings.bundleFile : QFileInfo(output_).absoluteFilePath();
    engine_ = std::make_unique<tools::DatabaseEngine>(settings);
    // Clears the marker and .part file of an earlier interrupted run; the result is ignored here,
    // because take checks again and refuses while a live tool holds the database.
    if (!workDatabase_.isEmpty()) tools::DatabaseHold::recoverInterrupted(*engine_, workDatabase_);
    context.progress(25);
    return true;
}

bool Bundler::copyDatabase(tools::StageContext& context)
{
    if (workDatabase_.isEmpty() || !QFileInfo(workDatabase_).isFile()) {
        dialogs_.stop(u8(text::kPackFailed));
        return false;
    }
    tools::DatabaseHold::Refusal refusal{};
    // If the server is down, the hold is retried with an embedded engine kept in fallbackEngine_,
    // so that engine lives as long as the hold that uses it.
    auto hold = tools::takeHoldServerDownAsNobody(*engine_, fallbackEngine_, workDatabase_, &refusal);
    if (!hold) {
        // Only attached users get their own message; a server still down after the fallback, or
        // any other refusal, shows the generic failure.
        dialogs_.stop(refusal == tools::DatabaseHold::Refusal::UsersAttached ? u8(tools::kUsersAttachedMessage)
                                                                             : u8(text::kPackFailed));
        return false;
    }
    privateFolder_ = tools::makePrivateFolder(QStringLiteral("bundler"));
    if (!privateFolder_) {
        dialogs_.stop(u8(text::kPackFailed));
        return false;
    }
    copy_ = privateFolder_->filePath(u8(text::kCopyName));
    context.operation(workDatabase_);
    try {
        // On a HoldError the early return destroys hold, whose destructor releases the database.
        tools::runOffWindowThread([&] { hold->copyTo(copy_); });
    } catch (const tools::HoldError&) {
        dialogs_.stop(u8(text::kPackFailed));
        return false;
    }
    // Releasing before packing brings the database back online, or drops the embedded attachment,
    // so users can return while the zip is written.
    hold->release();
    context.progress(50);
    return true;
}

bool Bundler::pack(tools::StageContext& context)
{
    context.operation(bundle_);
    try {
        // The bundle may name a folder that does not exist yet, so the folder is created first.
        QDir().mkpath(QFileInfo(bundle_).absolutePath());
        tools::runOffWindowThread([&] {
            tools::writeZipArchive(bundle_, {{u8(text::kCopyName), copy_}},
                                   [&](double f) { context.progress(50 + static_cast<int>(f * 50)); });
        });
    } catch (const tools::ZipError&) {
        dialogs_.stop(u8(text::kPackFailed));
        return false;
    }
    return true;
}

} // namespace bundler
