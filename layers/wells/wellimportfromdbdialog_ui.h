#pragma once
// The form of the well import dialog: filters on the left, the filtered
// wells in the middle, the wells to be displayed on the right, OK and
// Cancel below. Built in code in the shape a designer form has, so the
// dialog and its callers reach every widget as a public member.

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

class WellImportFromDBDialog
{
public:
    enum { PageCount = 10 };

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QSplitter* splitter = nullptr;
    // Filters.
    QGroupBox* gbFilters = nullptr;
    QLabel* textLabelShowAliasAs = nullptr;
    QComboBox* cbShowAliasAs = nullptr;
    QToolBox* filterToolbox = nullptr;
    QWidget* pages[PageCount] = {};
    QCheckBox* cbArea = nullptr;
    QComboBox* comboArea = nullptr;
    QCheckBox* cbAccessMode = nullptr;
    QListWidget* lbAccessMode = nullptr;
    QCheckBox* cbCounty = nullptr;
    QListWidget* lvCounty = nullptr;
    QCheckBox* cbManagementZone = nullptr;
    QListWidget* lbManagementZone = nullptr;
    QCheckBox* cbGWBasin = nullptr;
    QListWidget* lbGWBasin = nullptr;
    QCheckBox* cbWellStatus = nullptr;
    QListWidget* lbWellStatus = nullptr;
    QCheckBox* cbWellSiteUse = nullptr;
    QListWidget* lbWellSiteUse = nullptr;
    QCheckBox* cbWellOwner = nullptr;
    QListWidget* lbWellOwner = nullptr;
    QGroupBox* gbWaterLevelData = nullptr;
    QCheckBox* cbWaterLevelDataExist = nullptr;
    QCheckBox* cbUseTimeConstrainWL = nullptr;
    QGroupBox* gbWaterQualityData = nullptr;
    QCheckBox* cbWaterQualityDataExist = nullptr;
    QCheckBox* cbUseTimeConstrainWQ = nullptr;
    QGroupBox* gbProductionData = nullptr;
    QCheckBox* cbWaterProductionDataExist = nullptr;
    QCheckBox* cbUseTimeConstrainWP = nullptr;
    QGroupBox* gbOtherData = nullptr;
    QCheckBox* cbLithologyDataExist = nullptr;
    QCheckBox* cbGeophysicalDataExist = nullptr;
    QGroupBox* gbMatchWellID = nullptr;
    QCheckBox* cbMatchWellID = nullptr;
    QLineEdit* leWellIDPattern = nullptr;
    QGroupBox* gbMatchAlias = nullptr;
    QCheckBox* cbMatchAlias = nullptr;
    QLineEdit* leAliasPattern = nullptr;
    QGroupBox* gbMatchWellName = nullptr;
    QCheckBox* cbMatchWellName = nullptr;
    QLineEdit* leWellNamePattern = nullptr;
    QLabel* textLabelPatternHint = nullptr;
    QCheckBox* cbAutoApplyFilters = nullptr;
    QPushButton* pbApplyFilters = nullptr;
    QPushButton* pbClearFilters = nullptr;
    // Filtered wells.
    QGroupBox* gbFilteredWells = nullptr;
    QTableWidget* table_filteredWells = nullptr;
    QLabel* textLabelFW = nullptr;
    QPushButton* pbAddAll = nullptr;
    QPushButton* pbAdd = nullptr;
    // Wells to be displayed.
    QGroupBox* gbDisplayedWells = nullptr;
    QTableWidget* table_displayedWells = nullptr;
    QLabel* textLabelWD = nullptr;
    QPushButton* pbRemove = nullptr;
    QPushButton* pbRemoveAll = nullptr;
    QPushButton* pbSave = nullptr;
    QPushButton* pbImport = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;

    // The seven filter lists, in page order (pages 1 to 7).
    QListWidget* FilterList(int page) const;
};

} // namespace Ui
