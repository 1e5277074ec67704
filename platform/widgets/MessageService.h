#pragma once
// Every modal message of the programs goes through one service: stop
// (error), warning, information and confirmation, plus the beep. The program
// installs the real service at start; tests install a scripted one.

#include "platform/widgets/ScopedInstall.h"

#include <QList>
#include <QString>

namespace widgets {

enum class MessageKind { Stop, Warning, Information, Confirmation };
enum class Answer { Ok, Yes, No, Cancel };
enum class Choices { YesNoCancel, YesNo };

// Button captions of every message.
inline constexpr char kYesText[] = "Так";
inline constexpr char kNoText[] = "Ні";
inline constexpr char kCancelText[] = "Відміна";
inline constexpr char kOkText[] = "OK";

struct Message {
    MessageKind kind = MessageKind::Information;
    QString caption;
    QString text;         // the main line; the condition of a confirmation
    QString description;  // optional explanation below it
    QString question;     // optional question of a confirmation
    Choices choices = Choices::YesNoCancel;

    // The lines that are present, one per line.
    QString fullText() const;
};

class MessageService {
public:
    virtual ~MessageService() = default;

    // Shows the message modally. A confirmation answers Yes, No or Cancel
    // (No and Cancel are different answers; closing the window is Cancel, or
    // No when there is no Cancel). Every other kind answers Ok.
    virtual Answer show(const Message& message) = 0;
    virtual void beep() = 0;

    void stop(const QString& caption, const QString& text);
    void warning(const QString& caption, const QString& text);
    void information(const QString& caption, const QString& text);
    Answer confirm(const QString& caption, const QString& text, Choices choices = Choices::YesNoCancel);
    Answer confirm(const QString& caption, const QString& condition, const QString& description,
                   const QString& question, Choices choices = Choices::YesNoCancel);
    // True only on Yes.
    bool confirmed(const QString& caption, const QString& text, Choices choices = Choices::YesNoCancel);
};

// The service in use: the one installed, else the real message boxes.
MessageService& messages();

// Installs a service (not owned; nullptr brings the real one back) and
// answers the one installed before.
MessageService* setMessageService(MessageService* service);

// Installs a service for the lifetime of a scope.
using ScopedMessageService = ScopedInstall<MessageService, &setMessageService>;

} // namespace widgets
