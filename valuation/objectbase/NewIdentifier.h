#pragma once
// The checks of a new object identifier typed by the appraiser.

#include <QString>

#include <optional>

namespace fb { class Transaction; }

namespace objectbase {

struct IdentifierCheck {
    std::optional<double> identifier; // set when the text is accepted
    QString refusal;                  // the stop message otherwise
};

// At most 15 characters, digits only, and no object with that identifier
// yet. A fraction or a sign is refused as not a number: an identifier is a
// whole number, and 15 digits are what a double holds exactly.
IdentifierCheck checkNewIdentifier(const QString& text, fb::Transaction& transaction);

// The identifier as text, without a fraction ("123").
QString identifierText(double identifier);

inline const QString kTooLongIdentifier = QStringLiteral("Номер може бути не більше чим 15 цифр.");
inline const QString kNotANumber = QStringLiteral("Номер має бути тільки цифровий.");
inline const QString kIdentifierTaken = QStringLiteral("Такий ідентифікатор присутній в базі.");
inline const QString kIdentifierFree = QStringLiteral("Номер можна використовувати.");

} // namespace objectbase
