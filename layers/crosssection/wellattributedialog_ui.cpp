/*
 * Builds the controls of the well attribute dialog and lays them out in a grid, with the buttons
 * in a row of their own. setupUi creates the widgets first and then calls retranslateUi, which
 * fills in the visible texts, so those can be set again without rebuilding the form.
 */
#include "layers/crosssection/wellattributedialog_ui.h"

#include "layers/crosssection/dialogform.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

void Ui::WellAttributeDialog::setupUi(QDialog* dialog)
{
    PrepareDialogForm(dialog, "WellAttributeDialog", 395, 198);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    WellText = new QLabel(dialog);
    WellText->setObjectName(QStringLiteral("WellText"));
    gridLayout->addWidget(WellText, 0, 0, 1, 2);
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    gridLayout->addWidget(label, 1, 0);
    leAttribute1 = new QLineEdit(dialog);
    leAttribute1->setObjectName(QStringLiteral("leAttribute1"));
    gridLayout->addWidget(leAttribute1, 1, 1);
    label_2 = new QLabel(dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    gridLayout->addWidget(label_2, 2, 0);
    cbBedrock = new QComboBox(dialog);
    cbBedrock->setObjectName(QStringLiteral("cbBedrock"));
    // Three empty entries make room for the texts: setItemText in retranslateUi changes existing
    // items and adds none. Their order matters, because the dialog stores the index: 0 No, 1
    // Unknown, 2 Yes.
    cbBedrock->addItems({QString(), QString(), QString()});
    gridLayout->addWidget(cbBedrock, 2, 1);
    gridLayout->addItem(new QSpacerItem(20, 256, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0, 1, 2);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbOK = new QPushButton(dialog);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setMinimumHeight(24);
    horizontalLayout->addWidget(pbOK);
    pbCancel = new QPushButton(dialog);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setMinimumHeight(24);
    horizontalLayout->addWidget(pbCancel);
    gridLayout->addLayout(horizontalLayout, 4, 0, 1, 2);
    // The Tab key goes from the elevation to OK, Cancel and then the bedrock list, unlike the
    // order on screen.
    QWidget::setTabOrder(leAttribute1, pbOK);
    QWidget::setTabOrder(pbOK, pbCancel);
    QWidget::setTabOrder(pbCancel, cbBedrock);
    retranslateUi(dialog);
}

void Ui::WellAttributeDialog::retranslateUi(QDialog* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("WellAttributeDialog", text); };
    dialog->setWindowTitle(tr("Well Attributes"));
    // Only a placeholder: the dialog's constructor replaces it with the well's id and name after
    // setupUi, so a later call of this method would put the placeholder back.
    WellText->setText(tr("TextLabel"));
    label->setText(tr("Bottom of Aquifer Elevation:"));
    label_2->setText(tr("Bedrock Encountered:"));
    cbBedrock->setItemText(0, tr("No"));
    cbBedrock->setItemText(1, tr("Unknown"));
    cbBedrock->setItemText(2, tr("Yes"));
    pbOK->setText(tr("OK"));
    pbCancel->setText(tr("Cancel"));
}
