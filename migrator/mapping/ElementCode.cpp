/*
 * Turns an older element key into a numeric code. rawElementCode builds the number from the type
 * text's code-page byte and a, b, c. replaceElementCode then maps that number through a fixed
 * table, and elementCode chains the two, passing an empty result straight through.
 */
#include "migrator/mapping/ElementCode.h"

#include "platform/fb/Encoding.h"

#include <array>

namespace migrator {
namespace {

// The table is searched top to bottom and only the first exact match is taken, once. For example,
// 1'980'101'000 becomes 1'980'100'000 and stays there, even though that value is itself listed
// above.
constexpr std::array<CodeReplacement, 9> kReplacements{{
    {1'980'100'000, 1'980'000'000},
    {1'980'101'000, 1'980'100'000},
    {1'980'102'000, 1'980'200'000},
    {1'980'103'000, 1'980'300'000},
    {2'040'000'000, 0},
    {2'040'100'000, 2'040'000'000},
    {2'040'101'000, 2'040'100'000},
    {2'040'102'000, 2'040'200'000},
    {2'040'103'000, 2'040'300'000},
}};

// The byte a character has in the older databases' code page.
int codePageByte(QChar ch)
{
    const QByteArray bytes = fb::toWin1251(QString(ch));
    // Gives 0 when the conversion yields no byte.
    return bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes.front());
}

} // namespace

std::span<const CodeReplacement> elementCodeReplacements()
{
    return kReplacements;
}

std::optional<std::int64_t> rawElementCode(const QString& type, int a, int b, int c)
{
    if (type.isEmpty())
        return std::nullopt;
    // Longer texts use only their second character. a, b and c are added without range checks.
    const std::int64_t x = type.size() == 1 ? codePageByte(type.at(0)) : 7000 + codePageByte(type.at(1));
    return x * 10'000'000 + std::int64_t{a} * 100'000 + std::int64_t{b} * 1000 + c;
}

std::int64_t replaceElementCode(std::int64_t code)
{
    for (const CodeReplacement& r : kReplacements)
        if (r.computed == code)
            return r.becomes;
    return code;
}

std::optional<std::int64_t> elementCode(const QString& type, int a, int b, int c)
{
    const std::optional<std::int64_t> raw = rawElementCode(type, a, b, c);
    if (!raw)
        return std::nullopt;
    return replaceElementCode(*raw);
}

} // namespace migrator
