/*
 * Tests loadConnectionSettings and saveConnectionSettings, which keep a server, user, password,
 * database path and session timeout in KRN_ZOV.ini in the test folder. The cases cover the round
 * trip, the file's 0600 mode, a file that cannot be opened, a missing file, keeping values the
 * save does not own, the remote-server rule and keeping the password out of the Qt log.
 */
#include "platform/sys/ConnectionSettings.h"
#include "platform/sys/IniFile.h"

#include "TestFolder.h"

using sys::ConnectionSettings;

namespace {

ConnectionSettings sample()
{
    // The password has a space at each end plus =, ; and #, and the path has backslashes and
    // Cyrillic letters, so the round trip proves none of them is trimmed or read as INI syntax.
    return {"dbserver", "SYSDBA", QString::fromUtf8(" пароль=;# "), QString::fromUtf8("D:\\Бази\\Zov_Data.fdb")};
}

QStringList g_logged;

// Appends each Qt message to g_logged; the password test installs it and puts the previous handler
// back before checking the lines.
void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_logged << message;
}

} // namespace

TEST(ConnectionSettings, RoundTripUnderTheFourValueNames)
{
    TestFolder folder;
    ASSERT_TRUE(sys::saveConnectionSettings(sample()));

    ConnectionSettings loaded;
    ASSERT_TRUE(sys::loadConnectionSettings(loaded));
    EXPECT_EQ(loaded, sample());

    const sys::IniFile ini = sys::IniFile::parse(readAll(folder.file("KRN_ZOV.ini")));
    const QString key = QString::fromLatin1(sys::kConnectionKey);
    EXPECT_EQ(ini.keys(key), (QStringList{"ServerName", "UserName", "Password", "PathToBase"}));
    EXPECT_EQ(modeOf(folder.file("KRN_ZOV.ini")), 0600u);
}

TEST(ConnectionSettings, UnopenableKeyLeavesAllFieldsEmpty)
{
    TestFolder folder;
    // A folder with the key file's name cannot be opened as a file, so load must fail and still
    // clear every field sample filled, and save must fail too.
    QDir(folder.path()).mkdir("KRN_ZOV.ini");
    ConnectionSettings loaded = sample();
    EXPECT_FALSE(sys::loadConnectionSettings(loaded));
    EXPECT_EQ(loaded, ConnectionSettings());
    EXPECT_FALSE(sys::saveConnectionSettings(sample()));
}

TEST(ConnectionSettings, MissingKeyLoadsEmpty)
{
    TestFolder folder;
    // A missing file is no error: load succeeds but still resets the fields.
    ConnectionSettings loaded = sample();
    EXPECT_TRUE(sys::loadConnectionSettings(loaded));
    EXPECT_EQ(loaded, ConnectionSettings());
}

TEST(ConnectionSettings, SaveOverwritesOnlyItsOwnValues)
{
    TestFolder folder;
    writeAll(folder.file("KRN_ZOV.ini"),
             "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\KRN_ZOV]\nOther=kept\nPassword=old\n");
    ASSERT_TRUE(sys::saveConnectionSettings(sample()));
    sys::SettingsStore store;
    ASSERT_TRUE(store.open(sys::SettingsStore::Access::Read));
    EXPECT_EQ(store.readString("Other"), "kept");
    EXPECT_EQ(store.readString("Password"), sample().Password);
}

TEST(ConnectionSettings, RemoteServerNeedsTwoCharacters)
{
    const struct {
        const char* server;
        bool remote;
    } cases[] = {{"", false}, {"A", false}, {"AB", true}, {"dbserver", true}};
    for (const auto& c : cases) {
        ConnectionSettings s;
        s.ServerName = c.server;
        EXPECT_EQ(s.usesRemoteServer(), c.remote) << c.server;
    }
}

TEST(ConnectionSettings, PasswordNeverReachesTheLog)
{
    TestFolder folder;
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    ConnectionSettings s = sample();
    s.Password = "unique-secret-7731";
    sys::saveConnectionSettings(s);
    ConnectionSettings loaded;
    sys::loadConnectionSettings(loaded);
    qInstallMessageHandler(previous);
    for (const QString& line : g_logged)
        EXPECT_FALSE(line.contains("unique-secret-7731")) << line.toStdString();
    EXPECT_EQ(loaded.Password, "unique-secret-7731");
}

// The session timeout is read beside the four values and never written by a
// save; anything but a positive whole number keeps two minutes.
TEST(ConnectionSettings, SessionTimeoutIsReadWithTwoMinutesByDefault)
{
    const struct {
        const char* line; // the value line in the key, empty for none
        int seconds;
    } cases[] = {{"", 120}, {"SessionTimeout=30\n", 30}, {"SessionTimeout= 45 \n", 45},
                 {"SessionTimeout=0\n", 120}, {"SessionTimeout=-5\n", 120}, {"SessionTimeout=two\n", 120}};
    for (const auto& c : cases) {
        TestFolder folder;
        writeAll(folder.file("KRN_ZOV.ini"),
                 QByteArray("[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\KRN_ZOV]\nPathToBase=x.fdb\n") + c.line);
        ConnectionSettings loaded;
        ASSERT_TRUE(sys::loadConnectionSettings(loaded));
        EXPECT_EQ(loaded.SessionTimeoutSeconds, c.seconds) << c.line;
        ASSERT_TRUE(sys::saveConnectionSettings(loaded));
        sys::SettingsStore store;
        ASSERT_TRUE(store.open(sys::SettingsStore::Access::Read));
        // The timeout line is compared as it was written, even when it is invalid, so a save must
        // leave it untouched; with no line both sides are empty.
        EXPECT_EQ(store.readString("SessionTimeout").trimmed(), QString::fromLatin1(c.line).section('=', 1).trimmed()) << "kept as it was";
    }
}
