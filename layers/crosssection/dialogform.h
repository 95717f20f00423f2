#pragma once
// The start of the cross sections' hand-written dialog forms: the dialog's
// object name (unless it has one), its size and the forms' font (Segoe UI,
// 9 points).

#include <QDialog>
#include <QFont>
#include <QString>

inline void PrepareDialogForm(QDialog* dialog, const char* objectName, int width, int height)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QLatin1String(objectName));
    dialog->resize(width, height);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(9);
    dialog->setFont(font);
}
