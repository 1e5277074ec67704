// The owners: the share's text form, the owner links of an object, the
// owner directory's codes and its delete protection, and the owner editor's
// choice for a link.

#include "ModuleFixture.h"

#include "addresses/data/DataOwners.h"
#include "addresses/data/DirectorySearch.h"
#include "addresses/data/OwnerShare.h"
#include "platform/dataset/DatasetError.h"

namespace {

using widgets::Answer;
using widgets::MessageKind;

// A share is typed as a fraction and stored as one number: the integer part is the numerator and
// the decimal digits are the denominator. For example, "12/25" is stored as 12.25 and shown again
// as "12/25", and "1" is stored as 1.0 and shown as "1".
TEST(OwnerShare, TextFormAndStoredNumber)
{
    struct Case { QString typed; QVariant stored; QString shown; };
    // Surrounding spaces are dropped, so " 2/7 " gives 2.7 and is shown as "2/7". Empty text gives
    // an invalid QVariant, which is shown as empty text.
    const Case cases[] = {
        {QStringLiteral("1/2"), 1.2, QStringLiteral("1/2")},
        {QStringLiteral("1/3"), 1.3, QStringLiteral("1/3")},
        {QStringLiteral("1"), 1.0, QStringLiteral("1")},
        {QStringLiteral("12/25"), 12.25, QStringLiteral("12/25")},
        {QStringLiteral("3/125"), 3.125, QStringLiteral("3/125")},
        {QStringLiteral(" 2/7 "), 2.7, QStringLiteral("2/7")},
        {QString(), QVariant(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QVariant stored = addresses::parseShareText(c.typed);
        // For the empty case only validity is compared. Numbers are compared as doubles, so "1/3"
        // is checked as 1.3.
        EXPECT_EQ(stored.isValid(), c.stored.isValid());
        if (c.stored.isValid()) {
            EXPECT_DOUBLE_EQ(stored.toDouble(), c.stored.toDouble());
        }
        EXPECT_EQ(addresses::shareText(stored), c.shown);
    }
    // What the stored form cannot hold, or is no share at all, is refused
    // as a value of the field rather than silently changed.
    for (const QString& bad : {QStringLiteral("1/10"), QStringLiteral("1/0"), QStringLiteral("1/2/3"), QStringLiteral("пів"),
                               QStringLiteral("1,2")}) {
        SCOPED_TRACE(bad.toStdString());
        try {
            // "1/10" would store 1.10, the same number as 1.1, so its denominator could not be
            // read back. The other inputs are not a fraction of two whole numbers with a non-zero
            // denominator.
            addresses::parseShareText(bad, QStringLiteral("OWNER_PERSENT"), QStringLiteral("Частка власності"));
            ADD_FAILURE() << "accepted";
        } catch (const dataset::FieldValueError& e) {
            // The error carries the field name, the label and the text as typed, so a message can
            // name all three.
            EXPECT_EQ(e.fieldName(), QStringLiteral("OWNER_PERSENT"));
            EXPECT_EQ(e.label(), QStringLiteral("Частка власності"));
            EXPECT_EQ(e.text(), bad);
        }
    }
}

// Sets up two objects at demo addresses, three private persons (kind 1) and two legal entities
// (kind 2). It also adds one existing link from object 200 to person 2 with share 1.
class OwnersTest : public AddressModuleTest {
protected:
    void SetUp() override
    {
        AddressModuleTest::SetUp();
        insertObject(100, 1, 1, 1, 1, QStringLiteral("1"));
        insertObject(200, 1, 1, 1, 2, QStringLiteral("2"));
        exec(QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME, OWNER_IIN) values (1, 1, 'Петренко Петро', '1234567890')"));
        exec(QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 2, 'Іваненко Іван')"));
        exec(QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 5, 'Сидоренко Сидір')"));
        exec(QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME, EDRPO_ZKPO) values (2, 1, 'ТОВ Будинок', '12345678')"));
        exec(QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (2, 3, 'ПП Хата')"));
        exec(QStringLiteral("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (200, 1, 2, 1)"));

        // The list reads every object read-only, and edited reads one object of the view by its
        // parameter. Both use the module's transaction, and the owners module follows both of
        // them.
        list.setTransaction(&znt.transaction());
        list.setCommand(QStringLiteral("select ID_OBJ from OBJ"));
        list.setKeyFields(QStringLiteral("ID_OBJ"));
        list.setReadOnly(true);
        edited.setTransaction(&znt.transaction());
        edited.setCommand(QStringLiteral("select * from OBJ_VIEW where ID_OBJ = :I_OBJ"));
        edited.setKeyFields(QStringLiteral("ID_OBJ"));
    }
    // Closing, setting the parameter and opening again re-reads the object, and the owner links
    // are re-read with it.
    void openObject(double id)
    {
        edited.close();
        edited.setParam(QStringLiteral("I_OBJ"), id);
        edited.open();
    }
    // Links from the edited object to its owners.
    dataset::Dataset& links() { return owners.IBClientDataSet_Owner; }

    dataset::Dataset list{QStringLiteral("list")};
    dataset::Dataset edited{QStringLiteral("edited")};
    // Declared after list and edited, so C++ constructs both of them before the owners module that
    // receives them.
    addresses::TData_Owners owners{znt, list, edited};
};

TEST_F(OwnersTest, SharesAreWrittenAndReadBackInTheirTextForm)
{
    // Object 100 starts with no links.
    openObject(100);
    ASSERT_TRUE(links().isOpen());
    EXPECT_TRUE(links().isEmpty());
    struct Link { int type, code; QString share; };
    for (const Link& l : {Link{1, 1, QStringLiteral("1/3")}, Link{2, 3, QStringLiteral("2/3")}, Link{1, 5, QStringLiteral("1")}}) {
        links().append();
        links().field(QStringLiteral("OWNER_TYPE")).setValue(l.type);
        links().field(QStringLiteral("OWNER_CODE")).setValue(l.code);
        links().field(QStringLiteral("OWNER_PERSENT")).setText(l.share);
        links().post();
    }
    // Sent and committed at once: another attachment reads them.
    fb::Attachment other = database.attach();
    fb::Transaction tr(other);
    // The shares arrive in their stored form: 1.3 for "1/3" and 2.3 for "2/3".
    EXPECT_DOUBLE_EQ(fb::selectValue(tr, QStringLiteral("select OWNER_PERSENT from OBJ_OWNER where ID_OBJ = 100 and OWNER_CODE = 1")).toDouble(), 1.3);
    EXPECT_DOUBLE_EQ(fb::selectValue(tr, QStringLiteral("select OWNER_PERSENT from OBJ_OWNER where ID_OBJ = 100 and OWNER_TYPE = 2")).toDouble(), 2.3);

    // Read back: ordered by kind and code, with the owner's name from the directory.
    openObject(100);
    ASSERT_EQ(links().recordCount(), 3);
    // Persons (kind 1) come before entities (kind 2), and lower codes come first within a kind.
    // Person 5 therefore follows person 1, although it was linked last.
    const QString expected[][3] = {
        {QStringLiteral("Петренко Петро"), QStringLiteral("фіз. особа"), QStringLiteral("1/3")},
        {QStringLiteral("Сидоренко Сидір"), QStringLiteral("фіз. особа"), QStringLiteral("1")},
        {QStringLiteral("ПП Хата"), QStringLiteral("юр. особа"), QStringLiteral("2/3")},
    };
    for (int i = 0; i < 3; ++i) {
        const dataset::RowView row = links().rowAt(i);
        EXPECT_EQ(row.asString(QStringLiteral("OWNER_NAME")), expected[i][0]);
        EXPECT_EQ(row.displayText(QStringLiteral("OWNER_TYPE")), expected[i][1]);
        EXPECT_EQ(row.displayText(QStringLiteral("OWNER_PERSENT")), expected[i][2]);
    }

    // The same owner twice for one object is refused in Ukrainian; the row stays in edit.
    links().append();
    links().field(QStringLiteral("OWNER_TYPE")).setValue(1);
    // Person 1 is already linked to object 100 from the loop above.
    links().field(QStringLiteral("OWNER_CODE")).setValue(1);
    EXPECT_THROW(links().post(), dataset::Abort);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Введені однакові елементи - дублікатів не повинно бути."));
    EXPECT_TRUE(links().isEditing());
    links().cancel();

    // A share the stored form cannot hold never reaches the row.
    ASSERT_TRUE(links().locate(QStringLiteral("OWNER_CODE"), 5));
    links().edit();
    // The bad share throws as soon as it is set, and after cancel the stored 1.0 is unchanged.
    EXPECT_THROW(links().field(QStringLiteral("OWNER_PERSENT")).setText(QStringLiteral("1/10")), dataset::DatasetError);
    links().cancel();
    EXPECT_DOUBLE_EQ(query(QStringLiteral("select OWNER_PERSENT from OBJ_OWNER where ID_OBJ = 100 and OWNER_CODE = 5")).toDouble(), 1.0);

    // Deleting a link asks "Видалити запис" and goes only on "Так".
    messages.answerNext(Answer::No, QStringLiteral("Видалити запис"));
    EXPECT_THROW(links().remove(), dataset::Abort);
    messages.answerNext(Answer::Yes, QStringLiteral("Видалити запис"));
    links().remove();
    // One of the three links is gone.
    EXPECT_EQ(query(QStringLiteral("select count(*) from OBJ_OWNER where ID_OBJ = 100")).toInt(), 2);
    EXPECT_TRUE(messages.failures().isEmpty());
}

// Another workstation changed or removed the row since it was read: the
// change is refused in Ukrainian (never the engine's English), and the
// directory shows what the database holds.
TEST_F(OwnersTest, AnOwnerChangedOrRemovedElsewhereIsRefusedInUkrainian)
{
    // The only stop message each case may show.
    const QString refused = QStringLiteral("Запис змінено або видалено на іншій робочій станції після того, як його було "
                                           "прочитано. Зміни не записано.");
    struct Case {
        const char* what;
        const char* elsewhere;
        const char* storedAfter; // the name of owner 2, or empty when it is gone
    };
    const Case cases[] = {
        {"renamed", "update OWNER set OWNER_NAME = 'Іваненко Іван Іванович' where OWNER_TYPE = 1 and OWNER_CODE = 2",
         "Іваненко Іван Іванович"},
        {"deleted", "delete from OWNER where OWNER_TYPE = 1 and OWNER_CODE = 2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.reset();
        // Update or insert brings owner 2 back under its first name, whether the previous case
        // renamed it or deleted it.
        exec(QStringLiteral("update or insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 2, 'Іваненко Іван') "
                            "matching (OWNER_TYPE, OWNER_CODE)"));
        dataset::Dataset& persons = owners.IBClientDataSet_Fiz;
        // Closing and opening again reads the restored row before it is located.
        persons.close();
        ASSERT_TRUE(owners.OpenOwners(1));
        ASSERT_TRUE(persons.locate(QStringLiteral("OWNER_CODE"), 2));
        {
            // A second attachment commits its change, so the row this directory read is now out of
            // date.
            fb::Attachment other = database.attach();
            fb::Transaction tr(other);
            fb::execute(tr, QString::fromUtf8(c.elsewhere));
            tr.commit();
        }
        persons.edit();
        persons.field(QStringLiteral("OWNER_NAME")).setValue(QStringLiteral("Іваненко І."));
        // The post itself does not throw here; the refusal appears as the single stop message.
        persons.post();
        QStringList stops;
        for (const auto& m : messages.shown(MessageKind::Stop)) stops << m.text;
        EXPECT_EQ(stops, QStringList{refused});
        // The other workstation's change stands: the new name, or null for a deleted row, which
        // toString turns into empty text.
        const QVariant stored = query(QStringLiteral("select OWNER_NAME from OWNER where OWNER_TYPE = 1 and OWNER_CODE = 2"));
        EXPECT_EQ(stored.toString(), QString::fromUtf8(c.storedAfter));
        // The local directory follows the database: owner 2 is found only if it still exists, and
        // then with its stored name.
        EXPECT_EQ(persons.locate(QStringLiteral("OWNER_CODE"), 2), !stored.isNull()) << "the directory is read again";
        if (!stored.isNull()) EXPECT_EQ(persons.value(QStringLiteral("OWNER_NAME")).toString(), stored.toString());
    }
}

TEST_F(OwnersTest, TheListShowsTheOwnersOfItsCurrentRowReadOnly)
{
    list.open();
    // Ordering by ID_OBJ puts object 100, with no owners, first; object 200, with one owner, comes
    // next.
    list.setOrder(dataset::orderBy(QStringLiteral("ID_OBJ")));
    dataset::Dataset& shown = owners.IBClientDataSet_OwnerView;
    ASSERT_TRUE(shown.isOpen());
    EXPECT_TRUE(shown.isEmpty()); // object 100
    list.next();
    ASSERT_EQ(shown.recordCount(), 1); // object 200
    EXPECT_EQ(shown.field(QStringLiteral("OWNER_NAME")).asString(), QStringLiteral("Іваненко Іван"));
    // The view of the list's owners cannot be modified.
    EXPECT_FALSE(shown.canModify());
}

TEST_F(OwnersTest, EachKindNumbersItsOwnersAndKeepsThoseInUse)
{
    // Each kind opens its own directory dataset.
    ASSERT_TRUE(owners.OpenOwners(addresses::kLegalEntity));
    ASSERT_TRUE(owners.OpenOwners(addresses::kPrivatePerson));
    dataset::Dataset& entities = owners.IBClientDataSet_Yur;
    dataset::Dataset& persons = owners.IBClientDataSet_Fiz;
    EXPECT_EQ(entities.orderName(), QStringLiteral("Owner_Index_CODE"));

    // A search filter goes before a new owner; codes count every row of the kind.
    EXPECT_EQ(addresses::filterByTextPart(entities, QStringLiteral("OWNER_NAME"), QStringLiteral("хата")),
              addresses::SearchOutcome::Filtered);
    int removed = 0;
    // Counting searchRemoved shows that append drops the filter before the new row is made.
    QObject::connect(&owners, &addresses::TData_Owners::searchRemoved, [&](dataset::Dataset*) { ++removed; });
    entities.append();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(entities.field(QStringLiteral("OWNER_TYPE")).asInt(), 2);
    // The code is 4, one past the highest legal-entity code, 3, although the filter showed only
    // that row. Person codes are counted separately, so a new person gets 6 after 5.
    EXPECT_EQ(entities.field(QStringLiteral("OWNER_CODE")).asInt(), 4);
    entities.field(QStringLiteral("OWNER_NAME")).setValue(QStringLiteral("ПрАТ Нове"));
    entities.post();
    EXPECT_EQ(query(QStringLiteral("select OWNER_NAME from OWNER where OWNER_TYPE = 2 and OWNER_CODE = 4")).toString(),
              QStringLiteral("ПрАТ Нове"));
    persons.append();
    EXPECT_EQ(persons.field(QStringLiteral("OWNER_CODE")).asInt(), 6);
    persons.cancel();

    // An owner an object names stays; the check comes before the question.
    ASSERT_TRUE(persons.locate(QStringLiteral("OWNER_CODE"), 2));
    // Person 2 is linked to object 200, so removal is refused with a warning; no confirmation
    // answer is queued.
    EXPECT_THROW(persons.remove(), dataset::Abort);
    EXPECT_EQ(messages.last()->kind, MessageKind::Warning);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Неможливо видалити, існують інші об'єкти з цим власником"));
    // The legal entity with the same code is not in use.
    ASSERT_TRUE(entities.locate(QStringLiteral("OWNER_CODE"), 1));
    messages.answerNext(Answer::Yes, QStringLiteral("Видалити запис"));
    entities.remove();
    // Only the entity went; person 2, refused above, is still there, so type and code together
    // identify an owner.
    EXPECT_EQ(query(QStringLiteral("select count(*) from OWNER where OWNER_TYPE = 2 and OWNER_CODE = 1")).toInt(), 0);
    EXPECT_EQ(query(QStringLiteral("select count(*) from OWNER where OWNER_TYPE = 1 and OWNER_CODE = 2")).toInt(), 1);
    EXPECT_TRUE(messages.failures().isEmpty());
}

TEST_F(OwnersTest, TheEditorsChoiceGoesToTheCurrentLink)
{
    // Object 200 starts with one link, to person 2 with share 1.
    openObject(200);
    ASSERT_TRUE(owners.OpenOwners(addresses::kPrivatePerson));
    ASSERT_TRUE(owners.OpenOwners(addresses::kLegalEntity));
    // A new link takes the chosen legal entity.
    links().append();
    ASSERT_TRUE(owners.IBClientDataSet_Yur.locate(QStringLiteral("OWNER_CODE"), 3));
    // The second argument is the current link's owner code; -1 marks a new link that has none yet.
    // The link takes entity 3 and is written at once.
    ASSERT_TRUE(owners.linkCurrentOwner(addresses::kLegalEntity, -1));
    EXPECT_FALSE(owners.IBClientDataSet_Yur.isOpen()); // closed after the choice
    EXPECT_EQ(query(QStringLiteral("select count(*) from OBJ_OWNER where ID_OBJ = 200 and OWNER_TYPE = 2 and OWNER_CODE = 3")).toInt(), 1);

    // An existing link (private person 2) changes its owner to person 5, keeping its share.
    ASSERT_TRUE(owners.OpenOwners(addresses::kPrivatePerson));
    ASSERT_TRUE(links().locate({QStringLiteral("OWNER_TYPE"), QStringLiteral("OWNER_CODE")}, {1, 2}));
    ASSERT_TRUE(owners.IBClientDataSet_Fiz.locate(QStringLiteral("OWNER_CODE"), 5));
    // The link to person 2 is rewritten to person 5 and keeps its share of 1.0.
    ASSERT_TRUE(owners.linkCurrentOwner(addresses::kPrivatePerson, 2));
    EXPECT_EQ(query(QStringLiteral("select OWNER_CODE from OBJ_OWNER where ID_OBJ = 200 and OWNER_TYPE = 1")).toInt(), 5);
    EXPECT_DOUBLE_EQ(query(QStringLiteral("select OWNER_PERSENT from OBJ_OWNER where ID_OBJ = 200 and OWNER_TYPE = 1")).toDouble(), 1.0);

    // Choosing an owner the object already has is refused; the link's edit is cancelled.
    ASSERT_TRUE(owners.OpenOwners(addresses::kLegalEntity));
    ASSERT_TRUE(links().locate({QStringLiteral("OWNER_TYPE"), QStringLiteral("OWNER_CODE")}, {1, 5}));
    ASSERT_TRUE(owners.IBClientDataSet_Yur.locate(QStringLiteral("OWNER_CODE"), 3));
    // Entity 3 is already linked from the first step, so the choice fails with the duplicate
    // message. The link's edit is cancelled and the editor is left open for another choice.
    EXPECT_FALSE(owners.linkCurrentOwner(addresses::kLegalEntity, 5));
    EXPECT_EQ(messages.last()->text, QStringLiteral("Введені однакові елементи - дублікатів не повинно бути."));
    EXPECT_FALSE(links().isEditing());
    EXPECT_TRUE(owners.IBClientDataSet_Yur.isOpen()); // the editor stays open
    EXPECT_EQ(query(QStringLiteral("select count(*) from OBJ_OWNER where ID_OBJ = 200")).toInt(), 2);

    // A new link left without an owner is dropped quietly when the links are re-read.
    links().append();
    owners.refreshLinks();
    // Only the two saved links remain, and the recorder reports no failures.
    EXPECT_EQ(links().recordCount(), 2);
    EXPECT_TRUE(messages.failures().isEmpty());
}

} // namespace
