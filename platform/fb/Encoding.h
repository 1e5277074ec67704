#pragma once
// Text crosses the database boundary in the connection character set.
// The work database is WIN1251; UTF8 attachments are supported for tools.

#include <QByteArray>
#include <QString>
#include <string_view>

namespace fb {

enum class Charset { Win1251, Utf8 };

Charset charsetFromName(const QString& name);
const char* charsetName(Charset cs);

QByteArray encode(const QString& text, Charset cs);
QString decode(std::string_view bytes, Charset cs);
// The same into an existing string: one not shared with another copy keeps
// its buffer when the text fits (a reader going through many rows decodes
// into the same string without allocating).
void decodeInto(std::string_view bytes, Charset cs, QString& into);

// WIN1251 without the general converter: a fixed table, fast and exact.
QByteArray toWin1251(const QString& text);
QString fromWin1251(std::string_view bytes);

} // namespace fb
