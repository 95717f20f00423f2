#pragma once
// The form of the station selection dialog: filters on the left, the
// filtered stations in the middle, the stations to be displayed on the
// right, OK and Cancel below. Built in code in the shape a designer form
// has, so the dialog and its callers reach every widget as a public member.

#include <QtCore/QCoreApplication>

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTableWidget;
class QToolBox;
class QWidget;

namespace Ui {

class SWStations
{
public:
    enum { PageCount = 7 };

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QSplitter* splitter = nullptr;
    QGroupBox* gbFilters = nullptr;
    QToolBox* filterToolbox = nullptr;
    QWidget* page = nullptr;
    QWidget* AccessModePage = nullptr;
    QWidget* StationTypePage = nullptr;
    QWidget* StationGroupPage = nullptr;
    QWidget* CountyPage = nullptr;
    QWidget* DataPage = nullptr;
    QWidget* MatchPage = nullptr;
    QCheckBox* cbArea = nullptr;
    QComboBox* comboArea = nullptr;
    QCheckBox* cbAccessMode = nullptr;
    QListWidget* lbAccessMode = nullptr;
    QCheckBox* cbStationType = nullptr;
    QListWidget* lbStationType = nullptr;
    QCheckBox* cbStationGroup = nullptr;
    QListWidget* lbStationGroup = nullptr;
    QCheckBox* cbCounty = nullptr;
    QListWidget* lbCounty = nullptr;
    QGroupBox* groupBox_5 = nullptr;
    QCheckBox* cbFlowDataExist = nullptr;
    QCheckBox* cbUseTimeConstrainFlow = nullptr;
    QGroupBox* groupBox_4 = nullptr;
    QCheckBox* cbWaterQualityDataExist = nullptr;
    QCheckBox* cbUseTimeConstrainWQ = nullptr;
    QGroupBox* groupBox_6 = nullptr;
    QCheckBox* cbMatchStationID = nullptr;
    QLineEdit* leStationIDPattern = nullptr;
    QGroupBox* groupBox_7 = nullptr;
    QCheckBox* cbMatchStationName = nullptr;
    QLineEdit* leStationNamePattern = nullptr;
    QLabel* textLabel1_2 = nullptr;
    QCheckBox* cbAutoApplyFilters = nullptr;
    QPushButton* pbApplyFilters = nullptr;
    QPushButton* pbClearFilters = nullptr;
    QGroupBox* gbFilteredStations = nullptr;
    QTableWidget* table_filteredStations = nullptr;
    QLabel* textLabelFW = nullptr;
    QPushButton* pushButton = nullptr;
    QPushButton* pbAdd = nullptr;
    QGroupBox* gbDisplayedStations = nullptr;
    QTableWidget* table_displayedStations = nullptr;
    QLabel* textLabelWD = nullptr;
    QPushButton* pbRemove = nullptr;
    QPushButton* pushButton_2 = nullptr;
    QPushButton* pbSave = nullptr;
    QPushButton* pbImport = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;
};

} // namespace Ui
