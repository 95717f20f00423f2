#include "charts/xmeessagedialog.h"

XMeessageDialog::XMeessageDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
    connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
}

void XMeessageDialog::languageChange()
{
    // The caller's message stays; the form's own texts are set again.
    const QString text = message->text();
    retranslateUi(this);
    message->setText(text);
}
