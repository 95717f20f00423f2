#pragma once
// Asks the user to pick one entry of a list of texts. The caller fills the
// list, may set the title and the label, runs the dialog and reads the
// combo box's current index (-1 for an empty list).

#include "ui_XGetItemDialog.h"

#include <QDialog>
#include <QStringList>

class XGetItemDialog : public QDialog, public Ui::XGetItemDialog
{
    Q_OBJECT
public:
    explicit XGetItemDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The texts in list order; the first becomes the current entry.
    void SetItems(const QStringList& items);

public slots:
    void OK_Clicked();
    void Cancel_Clicked();
};
