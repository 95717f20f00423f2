/*
 * Fills in what the sample-result form adds to the shared site viewer form: its name, size and
 * list caption, and a labelled unit list placed in the row of choices.
 */
#include "layers/wqp/xnwqmcviewer_ui.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>

void Ui_XNWQMCViewer::setupUi(QDialog* dialog)
{
    BuildForm(dialog, QStringLiteral("XNWQMCViewer"), QSize(652, 590),
              QCoreApplication::translate("XNWQMCViewer", "Characteristic Name:"));
}

QWidget* Ui_XNWQMCViewer::AddChoices(QDialog* dialog, QHBoxLayout* row)
{
    // Long characteristic names widen the list up to 600 pixels.
    cbProperty->setMaximumSize(QSize(600, 30));
    cbProperty->setMaxVisibleItems(40);
    // The label is null until this point and has no text yet, so NameChoices must run after this
    // method.
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    row->addWidget(label);
    cbUnit = new QComboBox(dialog);
    cbUnit->setObjectName(QStringLiteral("cbUnit"));
    cbUnit->setMinimumSize(QSize(100, 0));
    row->addWidget(cbUnit);
    return nullptr;
}

void Ui_XNWQMCViewer::NameChoices()
{
    label->setText(QCoreApplication::translate("XNWQMCViewer", "Unit:"));
}
