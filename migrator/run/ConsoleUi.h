#pragma once
// The unattended run (--yes): stage labels on standard output, messages on
// standard error. A question in the middle of the run is answered Yes, which
// for the migration's one question ("Вийти з оновлення ?") stops the run
// rather than leave a refused row behind unseen.

#include "migrator/run/MigrationUi.h"

#include <cstdio>

namespace migrator {

class ConsoleUi : public MigrationUi {
public:
    explicit ConsoleUi(std::FILE* out = stdout, std::FILE* err = stderr) : out_(out), err_(err) {}

    void stop(const QString& message) override { print(err_, message); }
    void inform(const QString& message) override { print(err_, message); }
    bool confirm(const QString& condition, const QString& question) override
    {
        print(err_, condition + QLatin1Char(' ') + question + QStringLiteral(" Так"));
        return true;
    }
    void setProgress(int) override {}
    void setOperation(const QString&) override {}
    void keepAlive() override {}

    void stageStarted(const QString& label) { print(out_, label); }

private:
    static void print(std::FILE* f, const QString& text)
    {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        std::fputs((t + QLatin1Char('\n')).toLocal8Bit().constData(), f);
        std::fflush(f);
    }
    std::FILE* out_;
    std::FILE* err_;
};

} // namespace migrator
