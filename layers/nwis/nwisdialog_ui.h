#pragma once
// The form of the NWIS site search dialog: the filters (the "Area" page and,
// for wells, the "Data Availability" page) with Auto Apply, Apply and Clear,
// the "Filtered Sites" and "Sites to be Displayed" lists with their moves,
// OK and Cancel. Built in code in the shape a designer form has, so the
// dialog reaches every widget as a public member.
//
// Library quillmere_nwis.

class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTableWidget;
class QToolBox;
class QVBoxLayout;
class QWidget;

class Ui_NWISDialog
{
public:
    QVBoxLayout* verticalLayout_3 = nullptr;
    QSplitter* splitter = nullptr;
    QGroupBox* gbFilters = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QToolBox* filterToolbox = nullptr;
    QWidget* page1 = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QCheckBox* cbArea = nullptr;
    QComboBox* comboArea = nullptr;
    QLabel* label_2 = nullptr;
    QWidget* page7 = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QGroupBox* gbGroundwaterElevationData = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QRadioButton* rbAutomated = nullptr;
    QRadioButton* rbManual = nullptr;
    QRadioButton* rbAllAbove = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QCheckBox* cbAutoApplyFilters = nullptr;
    QPushButton* pbApplyFilters = nullptr;
    QPushButton* pbClearFilters = nullptr;
    QGroupBox* gbFilteredStations = nullptr;
    QGridLayout* gridLayout_10 = nullptr;
    QTableWidget* table_filteredWells = nullptr;
    QLabel* textLabelFW = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QPushButton* pbAddAll = nullptr;
    QPushButton* pbAdd = nullptr;
    QGroupBox* gbDisplayedStations = nullptr;
    QGridLayout* gridLayout_11 = nullptr;
    QTableWidget* table_displayedWells = nullptr;
    QLabel* textLabelWD = nullptr;
    QHBoxLayout* hboxLayout2 = nullptr;
    QPushButton* pbRemove = nullptr;
    QPushButton* pbRemoveAll = nullptr;
    QHBoxLayout* hboxLayout3 = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

namespace Ui {
class NWISDialog : public Ui_NWISDialog
{
};
} // namespace Ui
