/*
 * Declares the widgets of the options form as public pointers, so the dialog that owns a
 * Ui::XSectionOptionDialog reads and fills them directly. Nothing here deletes a widget, and the
 * Qt classes are only forward declared, so code that uses a member has to include that widget's
 * header.
 */
#pragma once
// The form of the cross-section options dialog: the Axes, Plot Options and
// Output Options tabs over an OK / Cancel row. Built in code in the shape a
// designer form has; every text translatable in the dialog's context.

class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace Ui {

class XSectionOptionDialog
{
public:
    // Each pointer is null in a new object, so no member can be used until this has run on the
    // dialog.
    void setupUi(QDialog* dialog);

    QGridLayout* gridLayout_4 = nullptr;
    QTabWidget* tabWidget = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QPushButton* buttonOk = nullptr;
    QPushButton* buttonCancel = nullptr;
    // Axes
    QWidget* tab = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QGridLayout* gridLayout_5 = nullptr;
    QLabel* textLabel2_12 = nullptr;
    QLineEdit* leXTitle = nullptr;
    QGroupBox* groupBox = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* textLabel2_5 = nullptr;
    QLineEdit* leYTitle = nullptr;
    QLabel* textLabel2_13 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    // Qt makes radio buttons exclusive among siblings, so this one and radioYRangeDefined need the
    // same parent widget to switch each other off.
    QRadioButton* radioYRangeAuto = nullptr;
    QRadioButton* radioYRangeDefined = nullptr;
    QLabel* labelY0 = nullptr;
    QLineEdit* leY0 = nullptr;
    QLabel* labelY1 = nullptr;
    QLineEdit* leY1 = nullptr;
    // Plot Options
    QWidget* tab_2 = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    // The cb prefix marks check boxes and combo boxes alike; look at the declared type before
    // calling isChecked() or currentIndex().
    QCheckBox* cbCaption = nullptr;
    QCheckBox* cbLabel = nullptr;
    QCheckBox* cbWaterLevel = nullptr;
    QCheckBox* cbLegend = nullptr;
    QCheckBox* cbGetGSElevation = nullptr;
    QCheckBox* cbLithologyLog = nullptr;
    QLabel* textLabel2_6 = nullptr;
    QComboBox* cbLithologicalLogWidth = nullptr;
    // Gridline, well screen and geophysical log each have a check box, a width combo, a colour
    // frame and a colour button. The lithology log above has no colour pair.
    QCheckBox* cbGridline = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbGridlineWidth = nullptr;
    QLabel* label_2 = nullptr;
    QFrame* frameGridlineColor = nullptr;
    QPushButton* buttonGridlineColor = nullptr;
    QCheckBox* cbWellScreen = nullptr;
    QLabel* textLabel2_8 = nullptr;
    QComboBox* cbWellScreenWidth = nullptr;
    QLabel* textLabel2_10 = nullptr;
    QFrame* frameWellScreenColor = nullptr;
    QPushButton* buttonWellScreenColor = nullptr;
    QCheckBox* cbGeophysicalLog = nullptr;
    QLabel* textLabel2_7 = nullptr;
    QComboBox* cbGeophysicalLogWidth = nullptr;
    QLabel* textLabel2_11 = nullptr;
    QFrame* frameGeophysicalLogColor = nullptr;
    QPushButton* buttonGeophysicalLogColor = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* textLabel2_9 = nullptr;
    QComboBox* cbGeophysicalLogType = nullptr;
    // Output Options
    QWidget* tab_3 = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QLabel* label_4 = nullptr;
    QComboBox* cbResolution = nullptr;
    QLabel* label_9 = nullptr;
    QComboBox* cbOrientation = nullptr;
    QLabel* label_3 = nullptr;
    QComboBox* cbOutputSize = nullptr;
    QLabel* label_5 = nullptr;
    // Width and height are double spin boxes, so read them with value() as doubles; storing them
    // in an int would cut the fraction.
    QDoubleSpinBox* sbWidth = nullptr;
    QLabel* label_6 = nullptr;
    QDoubleSpinBox* sbHeight = nullptr;
};

} // namespace Ui
