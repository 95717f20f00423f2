#pragma once
// Asks for a value range: a minimum, a maximum and whether to use a
// logarithmic scale between them, with a button that brings back the
// default range. The caller sets Min, Max, DefaultMin and DefaultMax (and
// the check box), calls setup, runs the dialog and, when it was accepted,
// reads Min, Max and the check box.

#include "ui_XRangeDialog.h"

#include <QDialog>

class XRangeDialog : public QDialog, public Ui::XRangeDialog
{
    Q_OBJECT
public:
    explicit XRangeDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    double Min = 0;
    double Max = 0;
    double DefaultMin = 0;
    double DefaultMax = 0;

public slots:
    // Shows Min and Max; a logarithmic scale needs both above 0.
    virtual void setup();
    // Shows the default range.
    virtual void defaultClicked();
    // The check box is offered while the text just changed reads as a
    // number above 0.
    virtual void MinMaxChanged(const QString& text);
    virtual void languageChange();
    // Takes the range when both fields hold numbers and the minimum is not
    // above the maximum; otherwise says why and stays open.
    void accept() override;
};
