/*
 * Builds the shared site-viewer form under this viewer's object name, size and parameter label,
 * and supplies the manual-values check box through two overrides, one creating it and one setting
 * its text.
 */
#include "layers/nwis/xnwisviewer_ui.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QSpacerItem>

void Ui_XNWISViewer::setupUi(QDialog* dialog)
{
    BuildForm(dialog, QStringLiteral("XNWISViewer"), QSize(841, 599),
              QCoreApplication::translate("XNWISViewer", "Parameter:"));
}

QWidget* Ui_XNWISViewer::AddChoices(QDialog* dialog, QHBoxLayout* row)
{
    row->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    cbShowManualValues = new QCheckBox(dialog);
    cbShowManualValues->setObjectName(QStringLiteral("cbShowManualValues"));
    row->addWidget(cbShowManualValues);
    return cbShowManualValues;
}

// Needs the check box that AddChoices made; the pointer is null until then.
void Ui_XNWISViewer::NameChoices()
{
    cbShowManualValues->setText(QCoreApplication::translate("XNWISViewer", "Show Manually Measured Values"));
}
