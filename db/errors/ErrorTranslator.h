#pragma once
// The Ukrainian texts of errors. The layers that raise an error say its kind
// (errors::Kind) and carry what the text names, the field's label above all;
// these functions choose the text by that kind and never read the English
// message to decide. Where a kind has a Ukrainian text of its own, the
// engine's English text goes to the log (category "tarvex.database") and
// nowhere else.

#include <QString>
#include <exception>

namespace db {

// The application-wide handler's text (caption "ЗНТ оцінювача").
QString translateApplicationError(const std::exception& error);

// A post that failed before reaching the database, or a change the database
// refused (caption "ЗНТ Vavezeruv").
QString translatePostError(const std::exception& error);

// The text of the kinds the database itself reports — a row changed or held
// elsewhere, a foreign key, a lost connection, a database shut down — or an
// empty text for any other error. Both translations above start here.
QString databaseKindText(const std::exception& error);

// A lost connection, and a database shut for maintenance, in words.
QString connectionLostText();
QString databaseShutdownText();

// Writes the engine's own text of an error to the log.
void logEngineText(const std::exception& error);

} // namespace db
