#pragma once
// Turns the message of an error that nobody caught into the Ukrainian text
// the user sees, and the text of a failed post into its stop message.

#include <QString>

namespace db {

// The application-wide handler's text (caption "ЗНТ оцінювача").
QString translateApplicationError(const QString& message);

// A post that failed before reaching the database (caption "ЗНТ Vavezeruv").
QString translatePostError(const QString& message);

} // namespace db
