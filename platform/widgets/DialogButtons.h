#pragma once
// The confirm/cancel pair at the foot of a dialog: a row pushed to the right
// with the confirming button first, whose cancel button rejects the dialog.
// The confirming button's handler differs from dialog to dialog and is
// connected by the dialog itself. Widgets that stand left of the pair go in
// with row->insertWidget(0, …), ones right of it with row->addWidget(…).

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace widgets {

struct DialogButtonsSpec {
    QString okText = QStringLiteral("Так");
    QString okName = QStringLiteral("OKBtn");
    QString cancelText = QStringLiteral("Відміна");
    QString cancelName = QStringLiteral("CancelBtn");
    // Enter in the dialog presses the confirming button.
    bool okIsDefault = true;
    // false: neither button becomes the default by having the focus, so that
    // Enter in a field is left to the field's own handling.
    bool autoDefault = true;
};

struct DialogButtons {
    QHBoxLayout* row = nullptr; // not yet in any layout: the dialog places it
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

DialogButtons makeDialogButtons(QDialog& dialog, const DialogButtonsSpec& spec = {});

} // namespace widgets
