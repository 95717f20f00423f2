/*
 * Links the form's two buttons to accept and reject; the choice stays in the combo box.
 */
#include "charts/xgetitemdialog.h"

XGetItemDialog::XGetItemDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setupUi(this);
    setWindowTitle(tr("Select Item"));
    connect(buttonOk, &QPushButton::clicked, this, &XGetItemDialog::OK_Clicked);
    connect(buttonCancel, &QPushButton::clicked, this, &XGetItemDialog::Cancel_Clicked);
}

void XGetItemDialog::SetItems(const QStringList& items)
{
    // Cleared first, so a second call replaces the earlier list instead of adding to it.
    comboBox->clear();
    comboBox->addItems(items);
    if (!items.isEmpty())
        comboBox->setCurrentIndex(0);
}

void XGetItemDialog::OK_Clicked()
{
    accept();
}

void XGetItemDialog::Cancel_Clicked()
{
    reject();
}
