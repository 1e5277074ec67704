/*
 * Builds both buttons without a parent. They are owned once the caller puts row into the dialog's
 * layout. Only cancel is wired.
 */
#include "platform/widgets/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace widgets {

DialogButtons makeDialogButtons(QDialog& dialog, const DialogButtonsSpec& spec)
{
    DialogButtons b;
    b.ok = new QPushButton(spec.okText);
    b.ok->setObjectName(spec.okName);
    b.cancel = new QPushButton(spec.cancelText);
    b.cancel->setObjectName(spec.cancelName);
    // Turns auto-default off on both buttons together; setDefault below still applies to ok.
    if (!spec.autoDefault) {
        b.ok->setAutoDefault(false);
        b.cancel->setAutoDefault(false);
    }
    if (spec.okIsDefault)
        b.ok->setDefault(true);
    b.row = new QHBoxLayout;
    b.row->addStretch();
    b.row->addWidget(b.ok);
    b.row->addWidget(b.cancel);
    QObject::connect(b.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return b;
}

} // namespace widgets
