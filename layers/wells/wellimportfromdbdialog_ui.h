#pragma once
// The form of the well import dialog: filters on the left, the filtered
// wells in the middle, the wells to be displayed on the right, OK and
// Cancel below. Built in code in the shape a designer form has, so the
// dialog and its callers reach every widget as a public member.

#include "layers/common/xsiteimportform.h"

namespace Ui {

class WellImportFromDBDialog : public XSiteImportForm
{
public:
    enum { PageCount = 10 };

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog) override;

    // Filters.
    QLabel* textLabelShowAliasAs = nullptr;
    QComboBox* cbShowAliasAs = nullptr;
    QWidget* pages[PageCount] = {};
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
    // Filtered wells.
    QGroupBox* gbFilteredWells = nullptr;
    QTableWidget* table_filteredWells = nullptr;
    QPushButton* pbAddAll = nullptr;
    // Wells to be displayed.
    QGroupBox* gbDisplayedWells = nullptr;
    QTableWidget* table_displayedWells = nullptr;
    QPushButton* pbRemoveAll = nullptr;

    // The seven filter lists, in page order (pages 1 to 7).
    QListWidget* FilterList(int page) const;
};

} // namespace Ui
