/*
 * Maps each transfer result code to the Ukrainian text shown after an export or an import, and
 * joins that text with the outcome's detail into one report. errorText prefers the database
 * error's own message when the exception is an fb::Error. For any other exception it decodes
 * what() as UTF-8.
 */
#include "transfer/core/TransferResult.h"

#include "platform/fb/Error.h"

namespace transfer {

QString errorText(const std::exception& e)
{
    // The dynamic_cast picks out an fb::Error, so its message() is shown rather than the generic
    // what() text.
    if (const auto* error = dynamic_cast<const fb::Error*>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

QString exportMessage(TransferCode code)
{
    // TransferFailed and IdentifierTaken have no export text of their own: they break out and get
    // the general failure text below.
    switch (code) {
    case TransferCode::Done: return QStringLiteral("Об'єкт успішно збережений у файл.");
    case TransferCode::Cancelled: return QStringLiteral("Дія відмінена користувачем.");
    case TransferCode::CopyFailed: return QStringLiteral("Помилка копіювання файлу.");
    case TransferCode::FileUnusable: return QStringLiteral("Помилка підключення до збереженого файлу.");
    case TransferCode::TransferFailed:
    case TransferCode::IdentifierTaken: break;
    }
    return QStringLiteral("Помилка при перенесенні об'єкту.");
}

QString importMessage(TransferCode code)
{
    // For import, CopyFailed and TransferFailed fall through to the general failure text below.
    switch (code) {
    case TransferCode::Done: return QStringLiteral("Об'єкт успішно імопртований до БД");
    case TransferCode::Cancelled: return QStringLiteral("Дія відмінена користувачем.");
    case TransferCode::FileUnusable: return QStringLiteral("Помилка підключення до збереженого файлу.");
    case TransferCode::IdentifierTaken: return QStringLiteral("Об'єкт з таким ідентифікатором існує в базі.");
    case TransferCode::CopyFailed:
    case TransferCode::TransferFailed: break;
    }
    return QStringLiteral("Помилка при перенесенні об'єкту.");
}

namespace {
QString withDetail(const QString& text, const QString& detail)
{
    // Text "A" with detail "B" gives "A\nB"; an empty detail leaves the text unchanged.
    return detail.isEmpty() ? text : text + QLatin1Char('\n') + detail;
}
} // namespace

QString exportReport(const TransferOutcome& outcome)
{
    return withDetail(exportMessage(outcome.code), outcome.detail);
}

QString importReport(const TransferOutcome& outcome)
{
    return withDetail(importMessage(outcome.code), outcome.detail);
}

} // namespace transfer
