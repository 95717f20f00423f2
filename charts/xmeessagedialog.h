#pragma once
// A message with a "Do not show this message again." check box: the caller
// sets the text of message, runs the dialog and reads cbDoNotShowAgain to
// decide whether to show further messages of its run.

#include "ui_XMeessageDialog.h"

#include <QDialog>

class XMeessageDialog : public QDialog, public Ui::XMeessageDialog
{
    Q_OBJECT
public:
    explicit XMeessageDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

public slots:
    virtual void languageChange();
};
