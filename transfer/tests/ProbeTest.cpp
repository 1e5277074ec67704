// The probe that reads an incoming file in a process of its own: a file that
// brings the reader down, or that the reader refuses, is refused with a
// message while this process and the work database carry on untouched.

#include "transfer/tests/TransferFixture.h"

#include <QFile>

using namespace transfer;
using namespace transfer::testing;

namespace {

struct ProbeCase {
    const char* name;
    const char* script; // body of a stand-in probe; empty: the real one
    TransferCode code;
    const char* detail;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class ProbeTest : public TransferTest, public ::testing::WithParamInterface<ProbeCase> {
protected:
    void TearDown() override { setProbeProgram({}); }
};

TEST_P(ProbeTest, DecidesWhetherTheFileIsOpened)
{
    const ProbeCase& c = GetParam();
    writeSource(7);
    const QString file = filePath(QStringLiteral("object_val.gdb"));
    ASSERT_TRUE(exportTo(file, 7).ok());
    QString program = QDir(qEnvironmentVariable("TX_STAGE_DIR")).filePath(QStringLiteral("transfer-probe"));
    if (*c.script) {
        program = filePath(QStringLiteral("probe.sh"));
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    setProbeProgram(program);
    const QStringList before = dump(target);
    const TransferOutcome out = importObject(target, file, {});
    EXPECT_EQ(out.code, c.code) << out.detail.toStdString();
    EXPECT_TRUE(out.detail.contains(QString::fromUtf8(c.detail))) << out.detail.toStdString();
    if (!out.ok())
        EXPECT_EQ(dump(target), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeTest,
    ::testing::Values(ProbeCase{"real_probe_reads_a_valid_file", "", TransferCode::Done, ""},
                      ProbeCase{"reader_crashes", "kill -SEGV $$", TransferCode::FileUnusable, "аварійно"},
                      ProbeCase{"reader_refuses", "echo 'page 7 is damaged' >&2; exit 3", TransferCode::FileUnusable,
                                "page 7 is damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
