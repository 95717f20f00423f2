/*
 * Builds the station selection form in code, mostly from the helpers it shares with other site
 * dialogs, and fills the public widget pointers that the dialog works with. Those pointers are
 * null until setupUi has run. The texts are set apart from the layout, in retranslateUi, which
 * setupUi calls last because it reaches into widgets of every pane.
 */
#include "layers/surfacewater/swstations_ui.h"

#include "layers/common/xsitedialogform.h"
#include "layers/common/xsiteimportdialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Ui {

using namespace XSiteDialogForm;

void SWStations::setupUi(QDialog* dialog)
{
    QVBoxLayout* filters = SetupFilterPane(dialog, "SWStations", 990, 684, 0);
    AddToolbox(filters);
    page = AreaPage();
    page->setObjectName(QStringLiteral("page"));
    // ListPage creates the tick box and the list and sets the two members passed to it. The texts
    // give the object names, kept equal to the member names.
    AccessModePage = ListPage(cbAccessMode, lbAccessMode, "cbAccessMode", "lbAccessMode");
    AccessModePage->setObjectName(QStringLiteral("AccessModePage"));
    StationTypePage = ListPage(cbStationType, lbStationType, "cbStationType", "lbStationType");
    StationTypePage->setObjectName(QStringLiteral("StationTypePage"));
    StationGroupPage = ListPage(cbStationGroup, lbStationGroup, "cbStationGroup", "lbStationGroup");
    StationGroupPage->setObjectName(QStringLiteral("StationGroupPage"));
    CountyPage = ListPage(cbCounty, lbCounty, "cbCounty", "lbCounty");
    CountyPage->setObjectName(QStringLiteral("CountyPage"));
    // These names must stand in the same order as the four box members in the call below, or the
    // boxes get each other's object names.
    static const char* const dataNames[4] = {"cbFlowDataExist", "cbUseTimeConstrainFlow", "cbWaterQualityDataExist",
                                             "cbUseTimeConstrainWQ"};
    DataPage = StationDataPage(cbFlowDataExist, cbUseTimeConstrainFlow, cbWaterQualityDataExist, cbUseTimeConstrainWQ,
                               dataNames);
    DataPage->setObjectName(QStringLiteral("DataPage"));
    MatchPage = StationMatchPage(false);
    MatchPage->setObjectName(QStringLiteral("MatchPage"));
    // The page order is relied on elsewhere: the titles in retranslateUi and the flags
    // SWStations::filterChanged gives to MarkPages are matched to the pages by position. A new
    // page needs an entry in all three places, and PageCount raised.
    AddPages({page, AccessModePage, StationTypePage, StationGroupPage, CountyPage, DataPage, MatchPage});

    AddApplyRow(gbFilters, filters, cbAutoApplyFilters, pbApplyFilters, pbClearFilters);

    SetupStationPanes(dialog, true);
    // Long station names are not shortened with dots.
    table_filteredStations->setTextElideMode(Qt::ElideNone);
    table_filteredStations->horizontalHeader()->setHighlightSections(false);
    // The stations arrive in ascending id order; the list shows them so.
    for (QTableWidget* table : {table_filteredStations, table_displayedStations})
        table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);

    retranslateUi(dialog);
}

void SWStations::retranslateUi(QDialog* dialog)
{
    // The context is fixed to "SWStations", the same one given to the shared translate calls, so
    // all texts are looked up under one name.
    auto tr = [](const char* text) { return QCoreApplication::translate("SWStations", text); };
    dialog->setWindowTitle(tr("Stations"));
    // The titles follow the order of AddPages, and the list after them the tick boxes of the first
    // five pages. The data boxes and their period boxes are paired by position: flow first, then
    // water parameters.
    TranslateFilters("SWStations",
                     {"Area", "Access Mode", "Station Type", "Station Group", "County", "Data Availability",
                      "Matching ID/Name"},
                     {cbArea, cbAccessMode, cbStationType, cbStationGroup, cbCounty},
                     {cbFlowDataExist, cbWaterQualityDataExist}, {cbUseTimeConstrainFlow, cbUseTimeConstrainWQ});
    // The numbers in the group box names do not follow the layout; groupBox_5 belongs to flow and
    // groupBox_4 to water parameters.
    groupBox_5->setTitle(tr("Flow Data"));
    groupBox_4->setTitle(tr("Water Parameter Data"));
    TranslateStationTexts("SWStations");
}

} // namespace Ui
