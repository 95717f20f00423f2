#include "layers/wells/wellimportfromdbdialog_ui.h"

#include "layers/common/xsitedialogform.h"
#include "layers/common/xsiteimportdialog.h"

#include <QAbstractItemView>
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
#include <QSpacerItem>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace Ui {

using namespace XSiteDialogForm;

void WellImportFromDBDialog::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("WellImportFromDBDialog"));
    dialog->resize(1089, 686);
    QFont font(QStringLiteral("Segoe UI"), 9);
    dialog->setFont(font);
    dialog->setSizeGripEnabled(true);
    dialog->setModal(false);

    auto* top = new QVBoxLayout(dialog);
    splitter = new QSplitter(Qt::Horizontal, dialog);
    splitter->setObjectName(QStringLiteral("splitter"));
    top->addWidget(splitter);

    // Pane 1: the filters.
    gbFilters = new QGroupBox(splitter);
    gbFilters->setObjectName(QStringLiteral("gbFilters"));
    auto* filters = new QVBoxLayout(gbFilters);
    auto* aliasRow = new QHBoxLayout;
    textLabelShowAliasAs = new QLabel(gbFilters);
    cbShowAliasAs = new QComboBox(gbFilters);
    cbShowAliasAs->setObjectName(QStringLiteral("cbShowAliasAs"));
    aliasRow->addWidget(textLabelShowAliasAs);
    aliasRow->addWidget(cbShowAliasAs, 1);
    filters->addLayout(aliasRow);
    filterToolbox = new QToolBox(gbFilters);
    filterToolbox->setObjectName(QStringLiteral("filterToolbox"));
    filterToolbox->setFrameShape(QFrame::NoFrame);
    filters->addWidget(filterToolbox, 1);

    pages[0] = new QWidget;
    {
        auto* layout = new QVBoxLayout(pages[0]);
        cbArea = MakeCheck(pages[0], "cbArea");
        comboArea = new QComboBox(pages[0]);
        comboArea->setObjectName(QStringLiteral("comboArea"));
        comboArea->addItem(QString());
        comboArea->addItem(QString());
        layout->addWidget(cbArea);
        layout->addWidget(comboArea);
        layout->addStretch(1);
    }
    pages[1] = ListPage(cbAccessMode, lbAccessMode, "cbAccessMode", "lbAccessMode");
    pages[2] = ListPage(cbCounty, lvCounty, "cbCounty", "lvCounty");
    pages[3] = ListPage(cbManagementZone, lbManagementZone, "cbManagementZone", "lbManagementZone");
    pages[4] = ListPage(cbGWBasin, lbGWBasin, "cbGWBasin", "lbGWBasin");
    pages[5] = ListPage(cbWellStatus, lbWellStatus, "cbWellStatus", "lbWellStatus");
    pages[6] = ListPage(cbWellSiteUse, lbWellSiteUse, "cbWellSiteUse", "lbWellSiteUse");
    pages[7] = ListPage(cbWellOwner, lbWellOwner, "cbWellOwner", "lbWellOwner");
    pages[8] = new QWidget;
    {
        auto* layout = new QVBoxLayout(pages[8]);
        gbWaterLevelData = DataGroup(pages[8], cbWaterLevelDataExist, cbUseTimeConstrainWL, "cbWaterLevelDataExist",
                                     "cbUseTimeConstrainWL");
        gbWaterQualityData = DataGroup(pages[8], cbWaterQualityDataExist, cbUseTimeConstrainWQ,
                                       "cbWaterQualityDataExist", "cbUseTimeConstrainWQ");
        gbProductionData = DataGroup(pages[8], cbWaterProductionDataExist, cbUseTimeConstrainWP,
                                     "cbWaterProductionDataExist", "cbUseTimeConstrainWP");
        gbOtherData = new QGroupBox(pages[8]);
        auto* other = new QVBoxLayout(gbOtherData);
        cbLithologyDataExist = MakeCheck(gbOtherData, "cbLithologyDataExist");
        cbGeophysicalDataExist = MakeCheck(gbOtherData, "cbGeophysicalDataExist");
        other->addWidget(cbLithologyDataExist);
        other->addWidget(cbGeophysicalDataExist);
        for (QGroupBox* group : {gbWaterLevelData, gbWaterQualityData, gbProductionData, gbOtherData})
            layout->addWidget(group);
        layout->addStretch(1);
    }
    pages[9] = new QWidget;
    {
        auto* layout = new QVBoxLayout(pages[9]);
        gbMatchWellID = MatchGroup(pages[9], cbMatchWellID, leWellIDPattern, "cbMatchWellID", "leWellIDPattern");
        gbMatchAlias = MatchGroup(pages[9], cbMatchAlias, leAliasPattern, "cbMatchAlias", "leAliasPattern");
        gbMatchWellName =
            MatchGroup(pages[9], cbMatchWellName, leWellNamePattern, "cbMatchWellName", "leWellNamePattern");
        textLabelPatternHint = new QLabel(pages[9]);
        textLabelPatternHint->setWordWrap(true);
        for (QWidget* w : {static_cast<QWidget*>(gbMatchWellID), static_cast<QWidget*>(gbMatchAlias),
                           static_cast<QWidget*>(gbMatchWellName), static_cast<QWidget*>(textLabelPatternHint)})
            layout->addWidget(w);
        layout->addStretch(1);
    }
    for (int i = 0; i < PageCount; ++i)
        filterToolbox->addItem(pages[i], QString());

    AddApplyRow(gbFilters, filters, cbAutoApplyFilters, pbApplyFilters, pbClearFilters);

    const SitePanes panes = AddSitePanes(dialog, splitter, top, 3,
                                         {"gbFilteredWells", "table_filteredWells", "pbAddAll", "gbDisplayedWells",
                                          "table_displayedWells", "pbRemoveAll"},
                                         false);
    gbFilteredWells = panes.filteredBox;
    table_filteredWells = panes.filtered;
    textLabelFW = panes.filteredCount;
    pbAddAll = panes.addAll;
    pbAdd = panes.add;
    gbDisplayedWells = panes.displayedBox;
    table_displayedWells = panes.displayed;
    textLabelWD = panes.displayedCount;
    pbRemove = panes.remove;
    pbRemoveAll = panes.removeAll;
    pbSave = panes.save;
    pbImport = panes.import;
    pbOK = panes.ok;
    pbCancel = panes.cancel;

    retranslateUi(dialog);
}

void WellImportFromDBDialog::retranslateUi(QDialog* dialog)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("WellImportFromDBDialog", text); };
    dialog->setWindowTitle(tr("Wells"));
    gbFilters->setTitle(tr("Filters"));
    textLabelShowAliasAs->setText(tr("Show Alias ID as:"));
    static const char* const titles[PageCount] = {"Area", "Access Mode", "County", "Region (Management Zone)",
                                                  "Groundwater Basin", "Status", "Use", "Owner",
                                                  "Data Availability", "Matching ID/Name"};
    static const char* const tips[PageCount] = {
        "Use this filter to find the wells within the selected area(s).",
        "Each well is assigned an access mode. Use this filter to find the wells with the selected access mode(s).",
        "Use this filter to find the wells within the selected county(-ies).",
        "Use this filter to find the wells within the selected region(s).",
        "Use this filter to find the wells within the selected basin(s).",
        nullptr,
        nullptr,
        "Use this filter to find the wells of the selected owner(s).",
        "Use this filter to find the wells that have the selected data.",
        nullptr};
    for (int i = 0; i < PageCount; ++i) {
        filterToolbox->setItemText(i, tr(titles[i]));
        filterToolbox->setItemToolTip(i, tips[i] ? tr(tips[i]) : QString());
    }
    for (QCheckBox* active : {cbArea, cbAccessMode, cbCounty, cbManagementZone, cbGWBasin, cbWellStatus,
                              cbWellSiteUse, cbWellOwner})
        active->setText(tr("Active"));
    comboArea->setItemText(0, tr("Current View"));
    comboArea->setItemText(1, tr("Project Area"));
    gbWaterLevelData->setTitle(tr("Groundwater Elevation Data"));
    gbWaterQualityData->setTitle(tr("Groundwater Parameter Data"));
    gbProductionData->setTitle(tr("Groundwater Production Data"));
    gbOtherData->setTitle(tr("Other Data"));
    for (QCheckBox* data : {cbWaterLevelDataExist, cbWaterQualityDataExist, cbWaterProductionDataExist})
        data->setText(tr("Check Presence of Data"));
    for (QCheckBox* period : {cbUseTimeConstrainWL, cbUseTimeConstrainWQ, cbUseTimeConstrainWP}) {
        period->setText(tr("Within Current Time Period Only"));
        period->setToolTip(
            tr("Presence of data will be checked only for the current time period if this box is checked."));
    }
    cbLithologyDataExist->setText(tr("Check Presence of Lithology Data"));
    cbGeophysicalDataExist->setText(tr("Check Presence of Geophysical Data"));
    gbMatchWellID->setTitle(tr("Well ID"));
    cbMatchWellID->setText(tr("Match Well ID with the Pattern below"));
    gbMatchAlias->setTitle(tr("Alias ID"));
    cbMatchAlias->setText(tr("Match Alias ID with the Pattern below"));
    gbMatchWellName->setTitle(tr("Well Name"));
    cbMatchWellName->setText(tr("Match Well Name with the Pattern below"));
    textLabelPatternHint->setText(tr("Enter the desired match pattern then press Enter.\nUse * or % to match any "
                                     "substring.\nUse _ to match any single character."));
    cbAutoApplyFilters->setText(tr("Auto Apply Filters"));
    cbAutoApplyFilters->setToolTip(tr("Check this box to automatically update the list of Filtered Wells"));
    pbApplyFilters->setText(tr("Apply Filters"));
    pbApplyFilters->setToolTip(tr("Apply selected filters and update the list of Filtered Wells"));
    pbClearFilters->setText(tr("Clear Filters"));
    pbClearFilters->setToolTip(tr("Clear all filters"));

    gbFilteredWells->setTitle(tr("Filtered Wells"));
    gbDisplayedWells->setTitle(tr("Wells to be Displayed"));
    for (QTableWidget* table : {table_filteredWells, table_displayedWells})
        table->setHorizontalHeaderLabels({tr("Well ID"), tr("Alias ID"), tr("Name")});
    textLabelFW->setText(tr("Number of wells in this list: 0"));
    textLabelWD->setText(tr("Number of wells in this list: 0"));
    pbAddAll->setText(tr("Add All >>"));
    pbAddAll->setToolTip(tr("Add all wells to the display list"));
    pbAdd->setText(tr("&Add >"));
    pbAdd->setShortcut(QKeySequence(tr("Alt+A")));
    pbAdd->setToolTip(tr("Add highlighted wells to the display list"));
    pbRemove->setText(tr("<"));
    pbRemove->setShortcut(QKeySequence(tr("Alt+R")));
    pbRemove->setToolTip(tr("Remove highlighted wells from the dispaly list"));
    pbRemoveAll->setText(tr("<<"));
    pbRemoveAll->setToolTip(tr("Remove all wells from the dispaly list"));
    pbSave->setText(tr("&Save"));
    pbSave->setShortcut(QKeySequence(tr("Alt+S")));
    pbSave->setToolTip(tr("Save well identifiers in a file"));
    pbImport->setText(tr("&Import"));
    pbImport->setShortcut(QKeySequence(tr("Alt+I")));
    pbImport->setToolTip(tr("Import wells from a file containing well identifiers"));
    pbOK->setText(tr("&OK"));
    pbOK->setShortcut(QKeySequence(tr("Alt+O")));
    pbCancel->setText(tr("&Cancel"));
    pbCancel->setShortcut(QKeySequence(tr("Alt+C")));

    // The panes are at least 225 pixels wide, and wide enough that a count
    // of five digits (the filtered list holds at most 50000 wells) stays
    // readable in the current font.
    FitCountLabels({textLabelFW, textLabelWD});
}

QListWidget* WellImportFromDBDialog::FilterList(int page) const
{
    switch (page) {
    case 1: return lbAccessMode;
    case 2: return lvCounty;
    case 3: return lbManagementZone;
    case 4: return lbGWBasin;
    case 5: return lbWellStatus;
    case 6: return lbWellSiteUse;
    case 7: return lbWellOwner;
    default: return nullptr;
    }
}

} // namespace Ui
