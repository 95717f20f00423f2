/*
 * Builds the widgets of the well import dialog and gives them their texts. setupUi creates the
 * filter pages and the two well tables with the shared helpers of XSiteDialogForm and its base,
 * then calls retranslateUi, which needs all the widgets to exist. A page's position in the toolbox
 * is its number everywhere: the titles, the tool tips, FilterList and the dialog's filterChanged
 * rely on the same order, so a page must be added or moved in all of them together.
 */
#include "layers/wells/wellimportfromdbdialog_ui.h"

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
#include <QTableWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace Ui {

using namespace XSiteDialogForm;

// Runs once, from the dialog's constructor. The order of the calls on the filters layout is the
// order on screen: the alias row, the toolbox, then the row with the Apply and Clear buttons.
void WellImportFromDBDialog::setupUi(QDialog* dialog)
{
    // Pane 1: the filters, under the choice of the alias shown.
    QVBoxLayout* filters = SetupFilterPane(dialog, "WellImportFromDBDialog", 1089, 686, 0);
    auto* aliasRow = new QHBoxLayout;
    textLabelShowAliasAs = new QLabel(gbFilters);
    cbShowAliasAs = new QComboBox(gbFilters);
    cbShowAliasAs->setObjectName(QStringLiteral("cbShowAliasAs"));
    aliasRow->addWidget(textLabelShowAliasAs);
    aliasRow->addWidget(cbShowAliasAs, 1);
    filters->addLayout(aliasRow);
    AddToolbox(filters);

    // Pages 1 to 7 consist of a check box and a list; page 0 chooses an area, and pages 8 and 9
    // stack several groups. The helpers set the pointers passed to them, so those members must not
    // be used before their page is made.
    pages[0] = AreaPage();
    pages[1] = ListPage(cbAccessMode, lbAccessMode, "cbAccessMode", "lbAccessMode");
    pages[2] = ListPage(cbCounty, lvCounty, "cbCounty", "lvCounty");
    pages[3] = ListPage(cbManagementZone, lbManagementZone, "cbManagementZone", "lbManagementZone");
    pages[4] = ListPage(cbGWBasin, lbGWBasin, "cbGWBasin", "lbGWBasin");
    pages[5] = ListPage(cbWellStatus, lbWellStatus, "cbWellStatus", "lbWellStatus");
    pages[6] = ListPage(cbWellSiteUse, lbWellSiteUse, "cbWellSiteUse", "lbWellSiteUse");
    pages[7] = ListPage(cbWellOwner, lbWellOwner, "cbWellOwner", "lbWellOwner");
    gbWaterLevelData = DataGroup(nullptr, cbWaterLevelDataExist, cbUseTimeConstrainWL, "cbWaterLevelDataExist",
                                 "cbUseTimeConstrainWL");
    gbWaterQualityData = DataGroup(nullptr, cbWaterQualityDataExist, cbUseTimeConstrainWQ, "cbWaterQualityDataExist",
                                   "cbUseTimeConstrainWQ");
    gbProductionData = DataGroup(nullptr, cbWaterProductionDataExist, cbUseTimeConstrainWP,
                                 "cbWaterProductionDataExist", "cbUseTimeConstrainWP");
    // Built by hand, since these two filters have no period box and so do not fit DataGroup.
    gbOtherData = new QGroupBox;
    auto* other = new QVBoxLayout(gbOtherData);
    cbLithologyDataExist = MakeCheck(gbOtherData, "cbLithologyDataExist");
    cbGeophysicalDataExist = MakeCheck(gbOtherData, "cbGeophysicalDataExist");
    other->addWidget(cbLithologyDataExist);
    other->addWidget(cbGeophysicalDataExist);
    pages[8] = StackPage({gbWaterLevelData, gbWaterQualityData, gbProductionData, gbOtherData});
    gbMatchWellID = MatchGroup(nullptr, cbMatchWellID, leWellIDPattern, "cbMatchWellID", "leWellIDPattern");
    gbMatchAlias = MatchGroup(nullptr, cbMatchAlias, leAliasPattern, "cbMatchAlias", "leAliasPattern");
    gbMatchWellName = MatchGroup(nullptr, cbMatchWellName, leWellNamePattern, "cbMatchWellName", "leWellNamePattern");
    textLabelPatternHint = new QLabel;
    textLabelPatternHint->setWordWrap(true);
    pages[9] = StackPage({gbMatchWellID, gbMatchAlias, gbMatchWellName, textLabelPatternHint});
    // Passes the pages on as a range over the array, so all PageCount entries must have been set
    // by now.
    AddPages({pages, pages + PageCount});

    AddApplyRow(gbFilters, filters, cbAutoApplyFilters, pbApplyFilters, pbClearFilters);

    SetupSitePanes(dialog, 3,
                   {"gbFilteredWells", "table_filteredWells", "pbAddAll", "gbDisplayedWells", "table_displayedWells",
                    "pbRemoveAll"},
                   false);
    // These members are second names for widgets that sitePanes already points to, so that the
    // dialog can use its own terms. They are null or stale until SetupSitePanes has run.
    gbFilteredWells = sitePanes.filteredBox;
    table_filteredWells = sitePanes.filtered;
    pbAddAll = sitePanes.addAll;
    gbDisplayedWells = sitePanes.displayedBox;
    table_displayedWells = sitePanes.displayed;
    pbRemoveAll = sitePanes.removeAll;

    retranslateUi(dialog);
}

// Sets the visible texts, and also resets both count labels to 0. Called again on a dialog with
// wells in its tables, it would show 0 until the counts are next updated.
void WellImportFromDBDialog::retranslateUi(QDialog* dialog)
{
    // The context name and the English text together are the key of a translation. Changing either
    // one makes the lookup miss, and the English text is then shown.
    auto tr = [](const char* text) { return QCoreApplication::translate("WellImportFromDBDialog", text); };
    dialog->setWindowTitle(tr("Wells"));
    // Indexed by page, like the tips below: entry 3 names the management zone page, which is
    // pages[3] in setupUi and case 3 in FilterList.
    static const char* const titles[PageCount] = {"Area", "Access Mode", "County", "Region (Management Zone)",
                                                  "Groundwater Basin", "Status", "Use", "Owner",
                                                  "Data Availability", "Matching ID/Name"};
    // The data boxes and the period boxes are passed in the same order, water level, quality and
    // production, so that the two lists match by position.
    TranslateFilters("WellImportFromDBDialog", {titles, titles + PageCount},
                     {cbArea, cbAccessMode, cbCounty, cbManagementZone, cbGWBasin, cbWellStatus, cbWellSiteUse,
                      cbWellOwner},
                     {cbWaterLevelDataExist, cbWaterQualityDataExist, cbWaterProductionDataExist},
                     {cbUseTimeConstrainWL, cbUseTimeConstrainWQ, cbUseTimeConstrainWP});
    textLabelShowAliasAs->setText(tr("Show Alias ID as:"));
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
    // A null tip stands for a page without one, such as Status; it becomes an empty string, which
    // also removes a tip set before.
    for (int i = 0; i < PageCount; ++i)
        filterToolbox->setItemToolTip(i, tips[i] ? tr(tips[i]) : QString());
    gbWaterLevelData->setTitle(tr("Groundwater Elevation Data"));
    gbWaterQualityData->setTitle(tr("Groundwater Parameter Data"));
    gbProductionData->setTitle(tr("Groundwater Production Data"));
    gbOtherData->setTitle(tr("Other Data"));
    cbLithologyDataExist->setText(tr("Check Presence of Lithology Data"));
    cbGeophysicalDataExist->setText(tr("Check Presence of Geophysical Data"));
    gbMatchWellID->setTitle(tr("Well ID"));
    cbMatchWellID->setText(tr("Match Well ID with the Pattern below"));
    gbMatchAlias->setTitle(tr("Alias ID"));
    cbMatchAlias->setText(tr("Match Alias ID with the Pattern below"));
    gbMatchWellName->setTitle(tr("Well Name"));
    cbMatchWellName->setText(tr("Match Well Name with the Pattern below"));
    // Tells the user to press Enter because the fields report editingFinished. The wildcards named
    // here have to agree with what WellFilterQuery does with the pattern, which it gets as typed.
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
    // The order must match the cells the dialog writes: id, alias, name. Other code reads the id
    // from column 0 and rewrites the alias in column 1 by number, so moving a column means
    // changing that code too.
    for (QTableWidget* table : {table_filteredWells, table_displayedWells})
        table->setHorizontalHeaderLabels({tr("Well ID"), tr("Alias ID"), tr("Name")});
    textLabelFW->setText(tr("Number of wells in this list: 0"));
    textLabelWD->setText(tr("Number of wells in this list: 0"));
    pbAddAll->setText(tr("Add All >>"));
    pbAddAll->setToolTip(tr("Add all wells to the display list"));
    pbAdd->setText(tr("&Add >"));
    // Has to follow setText, which replaces the button's shortcut by the one its "&" stands for.
    // The same holds for the buttons below.
    pbAdd->setShortcut(QKeySequence(tr("Alt+A")));
    pbAdd->setToolTip(tr("Add highlighted wells to the display list"));
    pbRemove->setText(tr("<"));
    // The text "<" has no "&" and so clears the shortcut; without this line the button would have
    // none.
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

// Gives the list of a filter page, or null for pages 0, 8 and 9, which have no list of names, and
// for numbers outside the toolbox. Callers must test the result or, like clearFiltersClicked, stay
// within 1 to 7.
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
