// The executors directory and the sign-in.

#include "addresses/data/DataModuleAddress.h"

#include "addresses/data/DirectoryConventions.h"
#include "db/connection/DataZnt.h"
#include "db/security/PasswordHash.h"
#include "platform/dataset/UnitOfWork.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/MessageService.h"

namespace addresses {
namespace {

const QString kAdministrator = QStringLiteral("Адміністратор");
const QString kUser = QStringLiteral("Користувач");
// The stored value never reaches the screen: a set password shows as stars.
const QString kHiddenPassword = QStringLiteral("********");

} // namespace

QString Tdata_module_address_obj_form::rightsText(const QVariant& flag)
{
    if (flag.isValid() && !flag.isNull()) {
        if (flag.toInt() == 0) return kUser;
        if (flag.toInt() == 1) return kAdministrator;
    }
    return QStringLiteral("Не заданий");
}

void Tdata_module_address_obj_form::setUpExecutors()
{
    dataset::Dataset& ds = Users_Executors_DSet;
    ds.setCommand(QStringLiteral("select * from EXECUTORS"));
    ds.setUpdateTable(QStringLiteral("EXECUTORS"));
    ds.setKeyFields(QStringLiteral("CODE"));
    ds.declareField(QStringLiteral("CODE")).setLabel(QStringLiteral("Код")).setRequired(true);
    // An executor has a name: a nameless row would show as a blank line in
    // the sign-in list.
    ds.declareField(QStringLiteral("NAME")).setLabel(QStringLiteral("ПІБ")).setSize(255).setRequired(true);

    // The password column sets a new password and never shows the stored one.
    ds.declareField(QStringLiteral("PASSWORDS"))
        .setLabel(QStringLiteral("Пароль"))
        .setDisplayFunction([](const dataset::Field& f, const dataset::RowView& row) {
            return row.isNull(f.name()) || row.asString(f.name()).isEmpty() ? QString() : kHiddenPassword;
        })
        .setTextParser([](const dataset::Field& f, const QString& text) -> QVariant {
            if (text.isEmpty() || text == kHiddenPassword)
                return f.value(); // nothing typed: keep the password
            // Whatever it looks like, a typed password is a password: one
            // that begins like a hash is hashed too, never kept as typed.
            return db::hashPassword(text);
        });

    // "Права" is edited through two texts; an administrator keeps his own rights.
    ds.declareField(QStringLiteral("RIGHTS_FLAG"))
        .setLabel(QStringLiteral("Права"))
        .setDisplayFunction([](const dataset::Field& f, const dataset::RowView& row) { return rightsText(row.value(f.name())); })
        .setTextParser([this](const dataset::Field& f, const QString& text) -> QVariant {
            if (text == kAdministrator)
                return 1;
            if (text == kUser)
                return f.dataset().value(QStringLiteral("CODE")).toInt() == znt_.CurrentExecutorCode ? 1 : 0;
            return f.value();
        });

    attachDirectoryConventions(ds, znt_);

    // A name of blanks only is no name (the required check then refuses it).
    // A password set as a value rather than typed (typed ones are hashed as
    // they are read) is stored as its salted hash.
    ds.on(dataset::Event::BeforePost, [](dataset::Dataset& d) {
        dataset::Field& name = d.field(QStringLiteral("NAME"));
        if (!name.isNull() && name.asString().trimmed().isEmpty())
            name.clear();
        dataset::Field& password = d.field(QStringLiteral("PASSWORDS"));
        if (!password.isNull() && !db::isPasswordHash(password.asString()))
            password.setValue(db::hashPassword(password.asString()));
    });

    ds.on(dataset::Event::BeforeDelete, [this](dataset::Dataset& d) {
        const int code = d.field(QStringLiteral("CODE")).asInt();
        if (code == znt_.CurrentExecutorCode) {
            widgets::messages().warning(kDirectoryCaption, QStringLiteral("Адміністратор не може видалити самого себе."));
            throw dataset::Abort();
        }
        if (widgets::messages().confirm(kDirectoryCaption, kDeleteQuestion) != widgets::Answer::Yes)
            throw dataset::Abort();
        if (fb::exists(znt_.transaction(), QStringLiteral("select ID_OBJ from OBJ where OBJ.EXECUTER_CODE =  :N_CODE"),
                       {{QStringLiteral("N_CODE"), code}})) {
            widgets::messages().warning(kDirectoryCaption,
                                        QStringLiteral("Неможливо видалити, існують інші об'єкти даного користувача."));
            throw dataset::Abort();
        }
    });
}

bool Tdata_module_address_obj_form::OpenExecutors()
{
    try {
        if (!Users_Executors_DSet.isOpen()) {
            Users_Executors_DSet.open();
            Users_Executors_DSet.setOrder(dataset::orderBy(QStringLiteral("CODE")));
        }
        return true;
    } catch (const std::exception& e) {
        znt_.reportReadFailure(e, kOpenError);
        return false;
    }
}

bool Tdata_module_address_obj_form::SignIn(const QString& name, const QString& password)
{
    try {
        dataset::Dataset& ds = Users_Executors_DSet;
        for (int i = 0; i < ds.recordCount(); ++i) { // CODE order
            const dataset::RowView row = ds.rowAt(i);
            if (row.asString(QStringLiteral("NAME")) != name)
                continue;
            const QString stored = row.asString(QStringLiteral("PASSWORDS"));
            if (row.isNull(QStringLiteral("PASSWORDS")) ? !password.isEmpty() : !db::verifyPassword(stored, password))
                continue;
            znt_.CurrentExecutorCode = static_cast<int>(row.asInt(QStringLiteral("CODE")));
            znt_.CurrentRights = static_cast<int>(row.asInt(QStringLiteral("RIGHTS_FLAG")));
            // A password an older database kept in clear is replaced by its hash.
            if (!row.isNull(QStringLiteral("PASSWORDS")) && !db::isPasswordHash(stored)) {
                dataset::UnitOfWork work(znt_.transaction());
                work.execute(QStringLiteral("update EXECUTORS set PASSWORDS = :P where CODE = :C"),
                             {{QStringLiteral("P"), db::hashPassword(stored)}, {QStringLiteral("C"), znt_.CurrentExecutorCode}});
                work.commit();
                Users_Executors_DSet.refresh();
            }
            return true;
        }
    } catch (const std::exception&) {
        widgets::messages().beep();
        return false;
    }
    return false;
}

} // namespace addresses
