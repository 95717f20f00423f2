#pragma once
// The form of the Portal site search dialog: the area and the five code-list
// filters on the left, the sites of the last search in the middle, the
// sites chosen for the collection on the right, OK and Cancel below. Built
// in code in the shape a designer form has, so the dialog and its callers
// reach every widget as a public member.

#include "layers/common/xsiteimportform.h"

class QLabel;
class QListWidget;

namespace Ui {

class NWQMCDialog : public XSiteImportForm
{
public:
    // The tool box's pages in order.
    enum Page { AreaPageIndex, AnalyteNamePage, AnalyteTypePage, SiteTypePage, ProviderPage, SampleMediaPage, PageCount };

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog) override;

    QLabel* areaNote = nullptr;
    QCheckBox* cbAnalyteName = nullptr;
    QListWidget* lbAnalyteName = nullptr;
    QCheckBox* cbAnalyteType = nullptr;
    QListWidget* lbAnalyteType = nullptr;
    QCheckBox* cbSiteType = nullptr;
    QListWidget* lbSiteType = nullptr;
    QCheckBox* cbProvider = nullptr;
    QListWidget* lbProvider = nullptr;
    QLabel* providerNote = nullptr;
    QCheckBox* cbSampleMedia = nullptr;
    QListWidget* lbSampleMedia = nullptr;
    QGroupBox* gbFilteredStations = nullptr;
    QTableWidget* table_filteredSites = nullptr;
    QPushButton* pbAddAll = nullptr;
    QGroupBox* gbDisplayedStations = nullptr;
    QTableWidget* table_displayedSites = nullptr;
    QPushButton* pbRemoveAll = nullptr;
};

} // namespace Ui
