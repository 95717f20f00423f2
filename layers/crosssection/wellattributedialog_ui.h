#pragma once
// The form of the well attribute dialog: the well's id and name, the
// bottom-of-aquifer elevation, whether bedrock was encountered, OK and
// Cancel. Built in code in the shape a designer form has.

#include <QtCore/QCoreApplication>

class QComboBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {

class WellAttributeDialog
{
public:
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QGridLayout* gridLayout = nullptr;
    QLabel* WellText = nullptr;
    QLabel* label = nullptr;
    QLineEdit* leAttribute1 = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* cbBedrock = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;
};

} // namespace Ui
