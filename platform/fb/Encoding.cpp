/*
 * Converts text between QString and the bytes of the connection character set: UTF-8 goes through
 * Qt, WIN1251 through the fixed 128-entry table of code points for the high bytes. Decoding
 * indexes that table directly, while encoding looks each character up in a reverse map built from
 * it once. decodeInto decodes WIN1251 into the caller's string through its data pointer; its UTF-8
 * branch assigns a new string.
 */
#include "platform/fb/Encoding.h"

#include <array>
#include <unordered_map>

namespace fb {
namespace {

// Code points of bytes 0x80..0xFF in windows-1251 (0x98 is unassigned).
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Built on the first call only, as a function-local static, and shared afterwards. Entries equal
// to 0xFFFD are skipped, so no character encodes to the byte they occupy and U+FFFD itself falls
// back to '?'.
const std::unordered_map<char16_t, char>& reverseTable()
{
    static const auto table = [] {
        std::unordered_map<char16_t, char> map;
        for (int i = 0; i < 128; ++i)
            if (kHigh[i] != 0xFFFD)
                map.emplace(kHigh[i], static_cast<char>(0x80 + i));
        return map;
    }();
    return table;
}

} // namespace

// Only UTF8 or UTF-8, after trimming and in any case, select Utf8; every other name, the empty one
// included, gives Win1251. Example: " utf-8 " gives Utf8, "NONE" gives Win1251.
Charset charsetFromName(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    return (n == QLatin1String("UTF8") || n == QLatin1String("UTF-8")) ? Charset::Utf8 : Charset::Win1251;
}

const char* charsetName(Charset cs)
{
    return cs == Charset::Utf8 ? "UTF8" : "WIN1251";
}

QByteArray toWin1251(const QString& text)
{
    QByteArray out;
    // Each QChar yields exactly one byte, so reserving text.size() covers the whole output.
    out.reserve(text.size());
    const auto& rev = reverseTable();
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // ASCII maps to itself; everything above it is decided by the reverse map.
        if (u < 0x80) {
            out.append(static_cast<char>(u));
        } else if (auto it = rev.find(u); it != rev.end()) {
            out.append(it->second);
        } else {
            out.append('?'); // not representable in the database's character set
        }
    }
    return out;
}

namespace {

void win1251Into(std::string_view bytes, QString& into)
{
    // One QChar per byte, so the string is sized to the byte count and filled through its data
    // pointer; bytes below 0x80 keep their value, the others are looked up at b - 0x80.
    into.resize(static_cast<qsizetype>(bytes.size()));
    QChar* dst = into.data();
    for (unsigned char b : bytes)
        *dst++ = QChar(b < 0x80 ? char16_t(b) : kHigh[b - 0x80]);
}

} // namespace

QString fromWin1251(std::string_view bytes)
{
    QString out;
    win1251Into(bytes, out);
    return out;
}

QByteArray encode(const QString& text, Charset cs)
{
    return cs == Charset::Utf8 ? text.toUtf8() : toWin1251(text);
}

QString decode(std::string_view bytes, Charset cs)
{
    if (cs == Charset::Utf8)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return fromWin1251(bytes);
}

void decodeInto(std::string_view bytes, Charset cs, QString& into)
{
    if (cs == Charset::Utf8)
        into = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    else
        win1251Into(bytes, into);
}

} // namespace fb
