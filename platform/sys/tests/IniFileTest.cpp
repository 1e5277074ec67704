/*
 * Tests IniFile: comments, blank lines, CRLF and case-insensitive names, duplicate keys, values
 * that survive serialize and parse, refusing names and values that would change the file's layout,
 * two text encodings, loading a missing or unreadable file, and the mode save applies.
 */
#include "platform/sys/IniFile.h"

#include "TestFolder.h"

#include <QStringEncoder>

using sys::IniFile;

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase)
{
    // Lines starting with ; or # are comments, spaces around names and values are trimmed, and
    // \r\n reads the same as \n.
    const IniFile ini = IniFile::parse("; comment\n"
                                       "[Options]\n"
                                       "InExcel = 2\n"
                                       "# another comment\n"
                                       "  NeedSum=1  \n"
                                       "\n"
                                       "[OptionsView]\r\n"
                                       "ViewByDate=1\r\n");
    EXPECT_EQ(ini.value("options", "INEXCEL"), "2");
    EXPECT_EQ(ini.value("Options", "NeedSum"), "1");
    EXPECT_EQ(ini.value("OptionsView", "ViewByDate"), "1");
    EXPECT_FALSE(ini.contains("Options", "ViewByDate"));
    EXPECT_EQ(ini.value("Options", "Missing", "fallback"), "fallback");
}

TEST(IniFile, FirstOfDuplicateKeysWinsAndIsTheOneUpdated)
{
    // [A] and [a] are one section, so the first k wins on reading and setValue through other
    // letter cases changes that same entry; keys then lists k only once.
    IniFile ini = IniFile::parse("[A]\nk=first\nk=second\n[a]\nk=third\n");
    EXPECT_EQ(ini.value("A", "k"), "first");
    ASSERT_TRUE(ini.setValue("a", "K", "new"));
    EXPECT_EQ(IniFile::parse(ini.serialize()).value("A", "k"), "new");
    EXPECT_EQ(ini.keys("A").size(), 1);
}

TEST(IniFile, ValuesSurviveWritingAndReading)
{
    // Surrounding spaces, quotes, a lone quote, INI punctuation, a bracketed text and a tab must
    // all come back exactly after serialize and parse.
    const QStringList values = {
        "plain", "", "  leading and trailing  ", "\"quoted\"", "\"", "a=b;c#d", "[not a section]",
        QString::fromUtf8("Пароль з пробілом "), "tab\tinside",
    };
    IniFile ini;
    for (int i = 0; i < values.size(); ++i)
        ASSERT_TRUE(ini.setValue("S", QString("k%1").arg(i), values[i]));
    const IniFile back = IniFile::parse(ini.serialize());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(back.value("S", QString("k%1").arg(i)), values[i]) << i;
}

TEST(IniFile, RefusesWhatWouldBreakTheFile)
{
    IniFile ini;
    ASSERT_TRUE(ini.setValue("S", "key", "kept"));
    // A line break in a value would let it add keys of its own.
    EXPECT_FALSE(ini.setValue("S", "key", "x\nPassword=stolen"));
    EXPECT_FALSE(ini.setValue("S", "key", "x\ry"));
    // A key with =, an empty key, a key starting with [ and a section with ] are all refused, and
    // no refused call disturbs the stored key.
    EXPECT_FALSE(ini.setValue("S", "a=b", "v"));
    EXPECT_FALSE(ini.setValue("S", "", "v"));
    EXPECT_FALSE(ini.setValue("S", "[x", "v"));
    EXPECT_FALSE(ini.setValue("S]", "key", "v"));
    const IniFile back = IniFile::parse(ini.serialize());
    EXPECT_EQ(back.value("S", "key"), "kept");
    EXPECT_EQ(back.keys("S"), QStringList{"key"});
}

TEST(IniFile, ReadsUtf8WithBomAndOlderWindows1251Files)
{
    const QString name = QString::fromUtf8("Бюро технічної інвентаризації");
    QStringEncoder toCp1251("windows-1251");
    // The same text as windows-1251 with no marker and as UTF-8 after a byte order mark must both
    // decode to the original string.
    const QByteArray legacy = "[S]\nname=" + QByteArray(toCp1251.encode(name)) + "\n";
    EXPECT_EQ(IniFile::parse(legacy).value("S", "name"), name);
    EXPECT_EQ(IniFile::parse("\xEF\xBB\xBF[S]\nname=" + name.toUtf8() + "\n").value("S", "name"), name);
}

TEST(IniFile, MissingFileLoadsEmptyAndUnreadableFileFails)
{
    TestFolder folder;
    IniFile ini;
    EXPECT_TRUE(ini.load(folder.file("none.ini")));
    EXPECT_TRUE(ini.sections().isEmpty());

    QDir(folder.path()).mkdir("dir.ini");
    QString error;
    // A folder at the file's path makes load fail, unlike a missing file, which loads as empty.
    EXPECT_FALSE(ini.load(folder.file("dir.ini"), &error));
}

TEST(IniFile, SaveAppliesTheRequestedPermissions)
{
    TestFolder folder;
    IniFile ini;
    ini.setValue("S", "k", "v");
    const QString path = folder.file("f.ini");
    writeAll(path, "old");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // The mode passed to save replaces the looser one the existing file had.
    ASSERT_TRUE(ini.save(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(IniFile::parse(readAll(path)).value("S", "k"), "v");
}
