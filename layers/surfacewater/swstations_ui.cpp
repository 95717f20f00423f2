#include "layers/surfacewater/swstations_ui.h"

#include "layers/common/xsitedialogform.h"
#include "layers/common/xsiteimportdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace Ui {

using namespace XSiteDialogForm;

void SWStations::setupUi(QDialog* dialog)
{
    QVBoxLayout* filters = SetupFilterPane(dialog, "SWStations", 990, 684, 0);
    AddToolbox(filters);
    page = AreaPage();
    page->setObjectName(QStringLiteral("page"));
    AccessModePage = ListPage(cbAccessMode, lbAccessMode, "cbAccessMode", "lbAccessMode");
    AccessModePage->setObjectName(QStringLiteral("AccessModePage"));
    StationTypePage = ListPage(cbStationType, lbStationType, "cbStationType", "lbStationType");
    StationTypePage->setObjectName(QStringLiteral("StationTypePage"));
    StationGroupPage = ListPage(cbStationGroup, lbStationGroup, "cbStationGroup", "lbStationGroup");
    StationGroupPage->setObjectName(QStringLiteral("StationGroupPage"));
    CountyPage = ListPage(cbCounty, lbCounty, "cbCounty", "lbCounty");
    CountyPage->setObjectName(QStringLiteral("CountyPage"));
    groupBox_5 = DataGroup(nullptr, cbFlowDataExist, cbUseTimeConstrainFlow, "cbFlowDataExist",
                           "cbUseTimeConstrainFlow", "groupBox_5");
    groupBox_4 = DataGroup(nullptr, cbWaterQualityDataExist, cbUseTimeConstrainWQ, "cbWaterQualityDataExist",
                           "cbUseTimeConstrainWQ", "groupBox_4");
    DataPage = StackPage({groupBox_5, groupBox_4});
    DataPage->setObjectName(QStringLiteral("DataPage"));
    MatchPage = StationMatchPage(this, false);
    MatchPage->setObjectName(QStringLiteral("MatchPage"));
    AddPages({page, AccessModePage, StationTypePage, StationGroupPage, CountyPage, DataPage, MatchPage});

    AddApplyRow(gbFilters, filters, cbAutoApplyFilters, pbApplyFilters, pbClearFilters);

    SetupSitePanes(dialog, 2,
                   {"gbFilteredStations", "table_filteredStations", "pushButton", "gbDisplayedStations",
                    "table_displayedStations", "pushButton_2"},
                   true);
    TakeStationPanes(this);
    table_filteredStations->setTextElideMode(Qt::ElideNone);
    table_filteredStations->horizontalHeader()->setHighlightSections(false);
    // The stations arrive in ascending id order; the list shows them so.
    for (QTableWidget* table : {table_filteredStations, table_displayedStations})
        table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);

    retranslateUi(dialog);
}

void SWStations::retranslateUi(QDialog* dialog)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("SWStations", text); };
    dialog->setWindowTitle(tr("Stations"));
    gbFilters->setTitle(tr("Filters"));
    static const char* const titles[PageCount] = {"Area",          "Access Mode",       "Station Type",
                                                  "Station Group", "County",            "Data Availability",
                                                  "Matching ID/Name"};
    for (int i = 0; i < PageCount; ++i)
        filterToolbox->setItemText(i, tr(titles[i]));
    for (QCheckBox* active : {cbArea, cbAccessMode, cbStationType, cbStationGroup, cbCounty})
        active->setText(tr("Active"));
    comboArea->setItemText(0, tr("Current View"));
    comboArea->setItemText(1, tr("Project Area"));
    groupBox_5->setTitle(tr("Flow Data"));
    groupBox_4->setTitle(tr("Water Parameter Data"));
    for (QCheckBox* data : {cbFlowDataExist, cbWaterQualityDataExist})
        data->setText(tr("Check Presence of Data"));
    for (QCheckBox* period : {cbUseTimeConstrainFlow, cbUseTimeConstrainWQ}) {
        period->setText(tr("Within Current Time Period Only"));
        period->setToolTip(
            tr("Presence of data will be checked only for the current time period if this box is checked."));
    }
    TranslateStationTexts("SWStations", this);
}

} // namespace Ui
