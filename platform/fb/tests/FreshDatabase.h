#pragma once
// A throw-away database created through the embedded engine for layer tests.

#include "platform/fb/Attachment.h"
#include "platform/fb/SqlScript.h"

#include <QTemporaryDir>

struct FreshDatabase {
    QTemporaryDir dir;
    fb::ConnectParams params;
    fb::Attachment attachment;

    explicit FreshDatabase(const QString& ddl = {})
    {
        params.database = dir.filePath(QStringLiteral("layer.fdb"));
        attachment = fb::Attachment::create(params);
        if (!ddl.isEmpty())
            fb::runScript(attachment, ddl, QStringLiteral("fixture"));
    }
};
