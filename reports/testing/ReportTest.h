#pragma once
// The fixture of the reports' tests: a fresh demo database holding the
// prepared object, an attachment and the program's kind of transaction,
// the report data module over it, a subject the test points at an object
// and a letter, and scripted messages.

#include "db/testing/TestDatabase.h"
#include "platform/fb/Attachment.h"
#include "platform/fb/Transaction.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "reports/data/DrForm.h"
#include "reports/data/ReportRoutines.h"
#include "reports/testing/ReportObject.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace reports::testing {

struct FixedSubject : ReportSubject {
    std::optional<double> listObject, edited;
    QString letter;
    double mountKoeff = 1.0;
    std::optional<double> listOrEditedObject() const override { return listObject; }
    std::optional<double> editedObject() const override { return edited; }
    QString currentLetter() const override { return letter; }
    double editedMountKoeff() const override { return mountKoeff; }
};

class ReportTest : public ::testing::Test {
protected:
    // Writes the prepared object (and whatever `extra` writes), then attaches.
    void prepare(const std::function<void(fb::Transaction&)>& extra = {})
    {
        {
            fb::Attachment att = database.attach();
            fb::ScopedTransaction tr(att);
            writeReportObject(tr);
            if (extra)
                extra(tr);
            tr.commit();
        }
        attachment = database.attach();
        transaction = std::make_unique<fb::Transaction>(attachment);
        transaction->start();
        subject.listObject = subject.edited = kReportObjectId;
        subject.letter = QStringLiteral("А");
        subject.mountKoeff = 1.25;
    }
    void TearDown() override
    {
        form.closeAll();
        transaction.reset();
        EXPECT_TRUE(messages.failures().isEmpty());
    }
    dataset::Dataset& q(const QString& name) { return form.queryNamed(name); }

    db::testing::TestDatabase database;
    fb::Attachment attachment;
    std::unique_ptr<fb::Transaction> transaction;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    Tdr_form form{[this] { return transaction.get(); }};
    FixedSubject subject;
};

} // namespace reports::testing
