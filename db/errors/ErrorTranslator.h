#pragma once
// The Ukrainian texts of errors. The layers that raise an error say its kind
// (errors::Kind) and carry what the text names, the field's label above all;
// these functions choose the text by that kind and never read the English
// message to decide.

#include <QString>
#include <exception>

namespace db {

// The application-wide handler's text (caption "ЗНТ оцінювача").
QString translateApplicationError(const std::exception& error);

// A post that failed before reaching the database, or a change the database
// refused (caption "ЗНТ Vavezeruv").
QString translatePostError(const std::exception& error);

// The text of a lost connection, for both handlers: the detail is the
// server's own message.
QString connectionLostText(const QString& detail);

} // namespace db
