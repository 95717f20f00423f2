/*
 * Narrows the database's wells by filters and lets the user pick those a collection shows. Control
 * signals lead to applyFiltersClicked, which joins the checked filters into one SQL condition and
 * passes a paged query to FillFiltered. The opener sets m_pStationData and then calls initialize,
 * which restores the stored settings while m_bInitialized is 0 so that restoring starts no query.
 * Both tables hold the well id in column 0 and its alias in column 1, looked up by that id. accept
 * stores the settings in the collection, while the chosen ids are read from the displayed table
 * through the functions set in InstallLinks.
 */
#include "layers/wells/wellimportfromdbdialog.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "data/zpoint2d.h"
#include "data/zpolygon2d.h"
#include "layers/common/xsitedialogform.h"
#include "layers/wells/wellaccessconditions.h"
#include "layers/wells/wellfilterquery.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellimportlink.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/ensurewidgetonscreen.h"
#include "service/dbstationstable.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"
#include "service/xutility_service.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopWidget>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPair>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBox>

namespace {

// The area key accept stores when the area box has no valid entry. It must stay equal to the
// default of WellFiltrationOptions::areaKey, since initialize looks the stored key up in
// m_AreaKeys by its text.
const QString kCurrentView = QStringLiteral("Current View");

// Well ids with their aliases from one alias source. The id is pasted into the statement as it is,
// so a blank one would leave the comparison without a right side; both callers run the statement
// only after testing that the id is not blank.
QString AliasSql(const QString& sourceId)
{
    return QStringLiteral("select wellid, alias from wellAlias where wellaliassourceid = ") + sourceId
           + QStringLiteral(" order by wellid");
}

void Warn(XMessageSink::Kind kind, const QString& text, const QString& title)
{
    XMessageSink::Show(kind, text, title);
}

} // namespace

// Has the same wording as the zero count that retranslateUi puts into both count labels, so a
// label keeps its text and changes just its number.
QString WellImportFromDBDialog::CountText(int n) const
{
    return QStringLiteral("Number of wells in this list: ") + QString::number(n);
}

// Gives the base dialog the wells' shared state through its general type, so code there need not
// know about XWellsState.
const XSiteCollectionState& WellImportFromDBDialog::SiteState() const
{
    return XWellsState::Current();
}

// Builds the widgets and wires the signals, but leaves the collection's settings alone:
// m_pStationData is still null here. The opener sets it afterwards and calls initialize.
WellImportFromDBDialog::WellImportFromDBDialog(QWidget* parent, Qt::WindowFlags flags) : XSiteImportDialog(parent, flags)
{
    // Replaces the header's initial value, so the cap of the query and the number in its warning
    // both follow the constant of WellFilterQuery.
    m_MaxWellCount = WellFilterQuery::MaxWellCount;
    // Must come before the connects below, because it creates the widgets they refer to.
    setupUi(this);
    SetForm(*this, SettingsGroup());

    // The three period boxes are added here because changing one alters the result of its data
    // filter, although it does not count as a filter by itself.
    for (QCheckBox* box : FilterBoxes() + QList<QCheckBox*>{cbUseTimeConstrainWL, cbUseTimeConstrainWQ,
                                                            cbUseTimeConstrainWP})
        connect(box, &QCheckBox::stateChanged, this, &WellImportFromDBDialog::filterChanged);
    // editingFinished comes on Enter or when the field loses focus, not on each keystroke, so
    // automatic filtering does not query the server for half-typed patterns.
    for (QLineEdit* edit : {leWellIDPattern, leAliasPattern, leWellNamePattern})
        connect(edit, &QLineEdit::editingFinished, this, &WellImportFromDBDialog::filterChanged);
    connect(lbAccessMode, &QListWidget::itemSelectionChanged, this, &WellImportFromDBDialog::filterchangedAccessMode);
    connect(lvCounty, &QListWidget::itemSelectionChanged, this, &WellImportFromDBDialog::filterchangedCounty);
    connect(lbManagementZone, &QListWidget::itemSelectionChanged, this,
            &WellImportFromDBDialog::filterchangedManagementZone);
    connect(lbGWBasin, &QListWidget::itemSelectionChanged, this,
            &WellImportFromDBDialog::filterchangedGroundwaterBasin);
    connect(lbWellStatus, &QListWidget::itemSelectionChanged, this, &WellImportFromDBDialog::filterchangedStatus);
    connect(lbWellSiteUse, &QListWidget::itemSelectionChanged, this, &WellImportFromDBDialog::filterchangedWellUse);
    connect(lbWellOwner, &QListWidget::itemSelectionChanged, this, &WellImportFromDBDialog::filterchangedWellOwner);
    // activated is sent for a choice by the user and not for setCurrentIndex. That is why
    // initialize calls showAliasAsClicked itself after setting the index.
    connect(cbShowAliasAs, QOverload<int>::of(&QComboBox::activated), this,
            &WellImportFromDBDialog::showAliasAsClicked);
    init();
}

WellImportFromDBDialog::~WellImportFromDBDialog() = default;

QString WellImportFromDBDialog::SettingsGroup()
{
    return WidgetSettingsPath(QStringLiteral("WellImportFromDBDialog"));
}

// The boxes that switch a filter on by themselves, used to wire signals, to start a filter run and
// to clear the filters. The period boxes are left out: applyFiltersClicked reads them just to
// narrow a data filter whose own box is checked. The order is not the toolbox page order, so do
// not index this list by page.
QList<QCheckBox*> WellImportFromDBDialog::FilterBoxes() const
{
    return {cbArea, cbAccessMode, cbCounty, cbGWBasin, cbManagementZone, cbWellStatus, cbWellSiteUse, cbWellOwner,
            cbLithologyDataExist, cbGeophysicalDataExist, cbWaterLevelDataExist, cbWaterProductionDataExist,
            cbWaterQualityDataExist, cbMatchWellID, cbMatchAlias, cbMatchWellName};
}

// Fills the lists, restores the collection's settings, runs the filters and loads the displayed
// wells, in that order. Names can be selected again only once the lists hold them, and the alias
// column can be filled only once an alias source is chosen. Without a collection the controls keep
// their current state and the displayed table ends up empty.
void WellImportFromDBDialog::initialize()
{
    // While this is 0, applyFiltersClicked and showAliasAsClicked return at once. The setChecked
    // and SelectNames calls below send change signals, and without the guard each of them could
    // start a query on half-restored settings.
    m_bInitialized = 0;
    bool cursor = XUtility::SetWaitCursor();
    XWellsState& state = XWellsState::Current();
    const QString access = BuildWellAccessCondition();

    // Kept in a member, unlike the three lists below, because applyFiltersClicked later needs its
    // nameToId to turn the selected county names into ids.
    m_DBCountyList.sql = QStringLiteral("select distinct c.CountyID, c.Name + ', ' + s.Abbreviation from State as s, "
                                        "County as c, wellsite as ws, well as w where w.wellsiteid = ws.wellsiteid "
                                        "and s.StateID = c.StateID and c.CountyID = ws.CountyID")
                         + QStringLiteral(" and ") + access;
    if (m_DBCountyList.run(true))
        FillList(lvCounty, m_DBCountyList.names);
    // The basins, zones and owners of the wells the user may see.
    const QPair<QListWidget*, QString> nameLists[] = {
        {lbGWBasin, QStringLiteral("select distinct g.GroundwaterBasinID, g.Name from GroundwaterBasin as g, wellsite "
                                   "as ws,  well as w where w.wellsiteid = ws.wellsiteid and g.GroundwaterBasinID = "
                                   "ws.GroundwaterBasinID")},
        {lbManagementZone, QStringLiteral("select distinct g.ManagementZoneID, g.Name from ManagementZone as g, "
                                          "wellsite as ws, well as w where w.wellsiteid = ws.wellsiteid and "
                                          "g.ManagementZoneID = ws.ManagementZoneID ")},
        {lbWellOwner, QStringLiteral("select distinct o.OrganizationId, o.Name from Organization as o, WellSite as ws, "
                                     "well as w where w.wellsiteid = ws.wellsiteid and ws.OwnerOrganizationId = "
                                     "o.OrganizationId ")}};
    // Just the names are needed here, so the result is a local: for these three filters
    // applyFiltersClicked takes the ids from XWellsState. When a query fails, FillList is not
    // called for that list.
    for (const auto& nameList : nameLists) {
        WellAliasList names;
        names.sql = nameList.second + QStringLiteral(" and ") + access;
        if (names.run(true))
            FillList(nameList.first, names.names);
    }
    FillList(lbAccessMode, state.Lookup(XWellsState::AccessModeList)->names);
    FillList(lbWellStatus, state.Lookup(XWellsState::StatusList)->names);
    FillList(lbWellSiteUse, state.Lookup(XWellsState::UseList)->names);

    if (m_pStationData) {
        const WellFiltrationOptions& o = m_pStationData->wellFiltrationOptionsData;
        cbAutoApplyFilters->setChecked(o.autoApply != 0);
        cbArea->setChecked(o.areaOn != 0);
        cbAccessMode->setChecked(o.accessModeOn != 0);
        cbCounty->setChecked(o.countyOn != 0);
        cbManagementZone->setChecked(o.managementZoneOn != 0);
        cbGWBasin->setChecked(o.basinOn != 0);
        cbWellStatus->setChecked(o.statusOn != 0);
        cbWellSiteUse->setChecked(o.useOn != 0);
        cbWellOwner->setChecked(o.ownerOn != 0);
        cbWaterLevelDataExist->setChecked(o.waterLevelDataOn != 0);
        cbUseTimeConstrainWL->setChecked(o.waterLevelPeriodOn != 0);
        cbWaterQualityDataExist->setChecked(o.waterQualityDataOn != 0);
        cbUseTimeConstrainWQ->setChecked(o.waterQualityPeriodOn != 0);
        cbWaterProductionDataExist->setChecked(o.productionDataOn != 0);
        cbUseTimeConstrainWP->setChecked(o.productionPeriodOn != 0);
        cbLithologyDataExist->setChecked(o.lithologyOn != 0);
        cbGeophysicalDataExist->setChecked(o.geophysicalLogOn != 0);
        cbMatchWellID->setChecked(o.matchId != 0);
        cbMatchAlias->setChecked(o.matchAlias != 0);
        cbMatchWellName->setChecked(o.matchName != 0);
        // indexOf gives -1 for a key that is no longer among the areas, such as the GUID of a
        // deleted view; qMax turns that into 0, the first entry.
        comboArea->setCurrentIndex(qMax(0, m_AreaKeys.indexOf(o.areaKey)));
        leWellIDPattern->setText(o.idPattern);
        leAliasPattern->setText(o.aliasPattern);
        leWellNamePattern->setText(o.namePattern);
        XSiteDialogForm::SelectNames(lbAccessMode, o.accessModeNames);
        XSiteDialogForm::SelectNames(lvCounty, o.countyNames);
        XSiteDialogForm::SelectNames(lbManagementZone, o.managementZoneNames);
        XSiteDialogForm::SelectNames(lbGWBasin, o.basinNames);
        XSiteDialogForm::SelectNames(lbWellStatus, o.statusNames);
        XSiteDialogForm::SelectNames(lbWellSiteUse, o.useNames);
        XSiteDialogForm::SelectNames(lbWellOwner, o.ownerNames);
    }

    filteredStationSelectionChanged();
    selectedStationSelectionChanged();
    for (int i = 0; i < PageCount; ++i)
        filterToolbox->setItemIcon(i, QIcon(QStringLiteral(":/images/uncheck.png")));
    // Must be set before the next call and before showAliasAsClicked further down, since both
    // depend on methods that do nothing while it is 0.
    m_bInitialized = 1;
    filterChanged();

    // The alias sources in the project list's order; the stored one chosen
    // (else the first).
    cbShowAliasAs->clear();
    // The count before addItem is the index the new entry will get. With sources "3" and "6" in
    // that order and 6 stored, the second pass finds a count of 1, so entry 1 is chosen. An empty
    // box gets index -1, meaning no entry.
    int chosen = 0;
    const QString storedId =
        m_pStationData ? QString::number(m_pStationData->wellFiltrationOptionsData.SelectedWellAliasID) : QString();
    for (const auto& source : state.OrderedWellAliasSources()) {
        if (source.first == storedId)
            chosen = cbShowAliasAs->count();
        cbShowAliasAs->addItem(source.second);
    }
    cbShowAliasAs->setCurrentIndex(cbShowAliasAs->count() ? chosen : -1);
    showAliasAsClicked(cbShowAliasAs->currentIndex());

    table_displayedWells->setRowCount(0);
    if (m_pStationData) {
        const bool sorting = table_displayedWells->isSortingEnabled();
        // With sorting on, filling a cell of the sort column can move the row at once, and the
        // remaining cells would then land in another row. Sorting is put back after the loop,
        // which sorts the finished rows.
        table_displayedWells->setSortingEnabled(false);
        // wellIdList decides the order and wellDataMap supplies the names; an id without an entry
        // in the map gets no row. The aliases come from the collection's own list here, not from
        // m_DBWellAliasList.
        for (const QString& id : qAsConst(m_pStationData->wellIdList)) {
            const auto well = m_pStationData->wellDataMap.constFind(id);
            if (well == m_pStationData->wellDataMap.cend())
                continue;
            const int row = table_displayedWells->rowCount();
            table_displayedWells->insertRow(row);
            SetRow(table_displayedWells, row, {id, m_pStationData->wellAliasList.idToName.value(id), well->Name});
        }
        table_displayedWells->setSortingEnabled(sorting);
    }
    UpdateDisplayedCount();
    XUtility::RestoreCursor(&cursor);
}

// Pages 1 to 7 are those for which FilterList returns a list; pages 0, 8 and 9 would add null
// pointers.
void WellImportFromDBDialog::clearFiltersClicked()
{
    QList<QListWidget*> lists;
    for (int page = 1; page <= 7; ++page)
        lists << FilterList(page);
    ClearFilters(lists, FilterBoxes());
}

// Appends to the condition instead of replacing it, and leaves it untouched when it returns false,
// so the caller must give up the run in that case.
bool WellImportFromDBDialog::AreaCondition(QString& sCondition)
{
    double west = 0, south = 0, east = 0, north = 0;
    if (!AreaBox(&west, &south, &east, &north))
        return false;
    sCondition += WellFilterQuery::AreaCondition(west, south, east, north);
    return true;
}

// Searches the sources by the name shown in the box, as the box entries carry no id. If two
// sources share a name, the one with the lower key in the map's text order is returned. An empty
// box or an unknown name gives an empty string, which callers must test before using it in SQL.
QString WellImportFromDBDialog::AliasSourceId() const
{
    const QString name = cbShowAliasAs->currentText();
    const QMap<QString, QString>& sources = XWellsState::Current().wellAliasSources;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        if (it.value() == name)
            return it.key();
    return QString();
}

// Collects the tables in from and the conditions in where, then lets FillFiltered count and fetch
// the matching wells page by page. Conditions are appended one after another, so a well must meet
// all the checked filters. Runs from the Apply button and, with automatic filtering on, from
// filterChanged.
void WellImportFromDBDialog::applyFiltersClicked()
{
    if (!m_bInitialized)
        return;
    if (!StartFilterRun(FilterBoxes())) {
        // An empty list after a click must not look like "no well matches";
        // automatic runs (a filter just cleared) stay quiet.
        if (sender() == pbApplyFilters)
            Warn(XMessageSink::Information,
                 QStringLiteral("No filter is set, so no wells are listed.\n"
                                "Turn on at least one filter, then click Apply Filters."),
                 XWellsState::Current().appTitle);
        return;
    }
    bool cursor = XUtility::SetWaitCursor();
    XWellsState& state = XWellsState::Current();

    QString from;
    QString where = WellFilterQuery::BaseWhere();
    // The only exit between setting the wait cursor and FillFiltered, so it has to restore the
    // cursor itself.
    if (cbArea->isChecked() && !AreaCondition(where)) {
        XUtility::RestoreCursor(&cursor);
        return;
    }
    // The lists hold names while the columns hold ids, so each call also passes the map that
    // translates them. The map must cover the names FillList put into that list in initialize.
    buildCondition(cbAccessMode, lbAccessMode, where, QStringLiteral("ws.AccessModeID"),
                   &state.Lookup(XWellsState::AccessModeList)->nameToId);
    buildCondition(cbCounty, lvCounty, where, QStringLiteral("ws.CountyID"), &m_DBCountyList.nameToId);
    buildCondition(cbGWBasin, lbGWBasin, where, QStringLiteral("ws.GroundwaterBasinId"),
                   &state.groundwaterBasins.nameToId);
    buildCondition(cbManagementZone, lbManagementZone, where, QStringLiteral("ws.ManagementZoneID"),
                   &state.managementZones.nameToId);
    buildCondition(cbWellStatus, lbWellStatus, where, QStringLiteral("w.WellStatusID"),
                   &state.Lookup(XWellsState::StatusList)->nameToId);
    buildCondition(cbWellSiteUse, lbWellSiteUse, where, QStringLiteral("ws.WellSiteUseID"),
                   &state.Lookup(XWellsState::UseList)->nameToId);
    buildCondition(cbWellOwner, lbWellOwner, where, QStringLiteral("ws.OwnerOrganizationId"),
                   &state.wellOwners.nameToId);

    // Without a current period the period boxes restrict nothing: the whole
    // range of the server's date-times.
    QDateTime start(QDate(1753, 1, 1), QTime(0, 0));
    QDateTime end(QDate(9999, 12, 31), QTime(23, 59, 59));
    state.CurrentTimePeriod(&start, &end);
    const QString s = WellFilterQuery::PeriodText(start);
    const QString e = WellFilterQuery::PeriodText(end);
    if (cbGeophysicalDataExist->isChecked())
        where += WellFilterQuery::GeophysicalCondition();
    if (cbLithologyDataExist->isChecked())
        where += WellFilterQuery::LithologyCondition();
    if (cbWaterLevelDataExist->isChecked())
        where += WellFilterQuery::WaterLevelCondition(cbUseTimeConstrainWL->isChecked(), s, e);
    if (cbWaterProductionDataExist->isChecked())
        where += WellFilterQuery::ProductionCondition(cbUseTimeConstrainWP->isChecked(), s, e);
    if (cbWaterQualityDataExist->isChecked())
        where += WellFilterQuery::WaterQualityCondition(cbUseTimeConstrainWQ->isChecked(), s, e);
    where += QStringLiteral(" and ") + BuildWellAccessCondition();
    if (cbMatchWellID->isChecked())
        where += WellFilterQuery::PatternCondition(QStringLiteral("w.WellID"), leWellIDPattern->text());
    // The one filter that needs another table: from stays empty unless this box is checked. Both
    // parts must be added together, because the condition refers to what AliasFrom brings in. The
    // pattern is matched against the aliases of the source now shown in the box.
    if (cbMatchAlias->isChecked()) {
        from += WellFilterQuery::AliasFrom();
        where += WellFilterQuery::AliasCondition(AliasSourceId(), leAliasPattern->text());
    }
    if (cbMatchWellName->isChecked())
        where += WellFilterQuery::PatternCondition(QStringLiteral("w.WellName"), leWellNamePattern->text());

    PagedQuery query;
    query.countSql = WellFilterQuery::CountSql(from, where);
    // Holds from and where by reference, so the query may be used only while this method is
    // running. Keeping it for later, for example for a delayed fetch, would need copies. The count
    // and the pages must share the same two texts, or the count would not fit the rows.
    query.pageSql = [&](int first, int last) { return WellFilterQuery::PageSql(from, where, first, last); };
    query.pageSize = WellFilterQuery::PageSize;
    query.cap = m_MaxWellCount;
    query.failureText = QStringLiteral("Failed to query the list of wells. Possible reason: SQL Server timed out. "
                                       "Please try again later!");
    // A count the service could not answer is not "no well matches".
    query.countFailureIsError = true;
    // One arg call is enough for both places, since it replaces each occurrence of %1.
    query.capWarning = QStringLiteral("The query resulted in more than %1 wells. Only the top %1 wells are displayed "
                                      "in the Filtered Wells list.")
                           .arg(m_MaxWellCount);
    // The cells follow the column order id, alias, name. A well without an alias in the loaded
    // source gets an empty text, because value returns a default for a missing key.
    query.cells = [this](const QString& id, const QString& name) {
        return QStringList{id, m_DBWellAliasList.idToName.value(id), name};
    };
    // The wait cursor is handed over with the query; this method does not restore it after the
    // call.
    FillFiltered(query, &cursor);
}

void WellImportFromDBDialog::filterChanged()
{
    // The order is that of the toolbox pages in setupUi, as MarkPages gets the flags by position.
    // Pages 8 and 9 hold several filters and count as on when at least one of them is: with just
    // the lithology box checked, on[8] is true.
    const bool on[PageCount] = {
        cbArea->isChecked(),
        cbAccessMode->isChecked(),
        cbCounty->isChecked(),
        cbManagementZone->isChecked(),
        cbGWBasin->isChecked(),
        cbWellStatus->isChecked(),
        cbWellSiteUse->isChecked(),
        cbWellOwner->isChecked(),
        cbWaterLevelDataExist->isChecked() || cbWaterQualityDataExist->isChecked()
            || cbWaterProductionDataExist->isChecked() || cbLithologyDataExist->isChecked()
            || cbGeophysicalDataExist->isChecked(),
        cbMatchWellID->isChecked() || cbMatchAlias->isChecked() || cbMatchWellName->isChecked()};
    MarkPages(QList<bool>(on, on + PageCount));
    if (cbAutoApplyFilters->isChecked())
        applyFiltersClicked();
}

void WellImportFromDBDialog::filterchangedAccessMode()
{
    DeferFilter(cbAccessMode);
}

// Starts the run itself instead of going through DeferFilter like the other list handlers. The two
// boxes are tested here because applyFiltersClicked does not check whether automatic filtering is
// on.
void WellImportFromDBDialog::filterchangedManagementZone()
{
    if (cbManagementZone->isChecked() && cbAutoApplyFilters->isChecked())
        applyFiltersClicked();
}

void WellImportFromDBDialog::filterchangedCounty()
{
    DeferFilter(cbCounty);
}

void WellImportFromDBDialog::filterchangedGroundwaterBasin()
{
    DeferFilter(cbGWBasin);
}

void WellImportFromDBDialog::filterchangedStatus()
{
    DeferFilter(cbWellStatus);
}

void WellImportFromDBDialog::filterchangedWellUse()
{
    DeferFilter(cbWellSiteUse);
}

void WellImportFromDBDialog::filterchangedWellOwner()
{
    DeferFilter(cbWellOwner);
}

// Loads the aliases of the chosen source and rewrites column 1 of both tables. The index argument
// is ignored; the source comes from the box's text through AliasSourceId. With a blank id or a
// failed query, both tables keep the aliases they show.
void WellImportFromDBDialog::showAliasAsClicked(int)
{
    if (!m_bInitialized)
        return;
    bool cursor = XUtility::SetWaitCursor();
    const QString id = AliasSourceId();
    if (id.trimmed().isEmpty()) {
        XUtility::WriteRunTimeLog(
            QStringLiteral("WellImportFromDBDialog::showAliasAsClicked(int i): WellAliasSourceID is empty"));
        XUtility::WriteRunTimeLog(QStringLiteral("this->cbShowAliasAs->currentText() = ") + cbShowAliasAs->currentText());
    }
    m_DBWellAliasList.sql = AliasSql(id);
    if (!id.trimmed().isEmpty() && m_DBWellAliasList.run(true)) {
        for (QTableWidget* table : {table_filteredWells, table_displayedWells}) {
            const bool sorting = table->isSortingEnabled();
            // A new alias could move its row at once if the table is sorted by alias, and the loop
            // by row number would then skip some rows and visit others twice.
            table->setSortingEnabled(false);
            for (int r = 0; r < table->rowCount(); ++r)
                if (const QTableWidgetItem* item = table->item(r, 0))
                    table->setItem(r, 1, new QTableWidgetItem(m_DBWellAliasList.idToName.value(item->text())));
            table->setSortingEnabled(sorting);
        }
    }
    XUtility::RestoreCursor(&cursor);
}

// Adds the wells named in a file to the displayed table. The file gives just ids; the names come
// from the database, so an id the query does not return adds no row. Ends without a message when
// the user gives up the file choice or the query does not finish or finds nothing.
void WellImportFromDBDialog::importClicked()
{
    if (!m_pStationData)
        return;
    QStringList ids;
    if (!m_pStationData->importFromFile(ids, this))
        return;
    const QString title = XWellsState::Current().appTitle;
    if (ids.isEmpty()) {
        Warn(XMessageSink::Warning,
             QStringLiteral("Could not import any well from the selected file. \nPlease check the file and make sure "
                            "that the correct file type is selected in the Import Wells dialog box.\n"),
             title);
        return;
    }
    DBStationsTable stations;
    stations.id = XWellsState::Current().retrieverID;
    stations.wellIDs = ids;
    stations.run();
    if (stations.status != dataRetriever::Done || stations.wells.empty())
        return;
    bool cursor = XUtility::SetWaitCursor();
    const QStringList shown = XSiteDialogForm::ColumnZero(table_displayedWells);
    QSet<QString> present(shown.cbegin(), shown.cend());
    table_displayedWells->setSortingEnabled(false);
    int added = 0;
    for (const WellData& well : stations.wells) {
        const QString id = QString::number(well.WellID);
        if (present.contains(id))
            continue;
        // Entering the id at once also catches a well that occurs twice in the result, not just
        // those already in the table.
        present.insert(id);
        const int row = table_displayedWells->rowCount();
        table_displayedWells->insertRow(row);
        SetRow(table_displayedWells, row, {id, m_DBWellAliasList.idToName.value(id), well.Name});
        ++added;
    }
    textLabelWD->setText(CountText(table_displayedWells->rowCount()));
    table_displayedWells->setSortingEnabled(true);
    // Sets column 1 again for the whole table, the new rows included, from a fresh query of the
    // chosen source.
    showAliasAsClicked(cbShowAliasAs->currentIndex());
    XUtility::RestoreCursor(&cursor);
    // The first number counts the ids from the file, the second the new rows. Five ids, of which
    // two are listed already and one is not returned by the query, give 5 read and 2 added.
    Warn(XMessageSink::Warning,
         QStringLiteral("%1 wells have been read from the selected file. \n%2 wells have been added to the Wells to be "
                        "Displayed list.")
                 .arg(ids.size())
                 .arg(added)
             + QStringLiteral("\n"),
         title);
    if (added > 0)
        pbSave->setEnabled(true);
}

// Writes the displayed wells' ids as one line of UTF-8 text separated by commas, in the table's
// current row order: rows 12, 15 and 20 give "12,15,20". An existing file is replaced, and
// cancelling the file choice writes nothing.
void WellImportFromDBDialog::SaveClicked()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Save Wells"));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Warn(XMessageSink::Warning,
             QStringLiteral("Could not open the selected file for writing. Please check whether the file is "
                            "write-protected or being used by other applications.\n\n"),
             XWellsState::Current().appTitle);
        return;
    }
    QStringList written;
    const int rows = table_displayedWells->rowCount();
    QByteArray text;
    for (int r = 0; r < rows; ++r) {
        const QTableWidgetItem* item = table_displayedWells->item(r, 0);
        const QString id = item ? item->text().simplified() : QString();
        if (id.isEmpty())
            continue;
        text += id.toUtf8();
        if (r != rows - 1)
            text += ',';
    }
    file.write(text);
}

// Stores the controls in the collection's options, field by field the reverse of initialize, so a
// new filter has to be added in both. The chosen wells are not stored here; the opener takes them
// from the displayed table.
void WellImportFromDBDialog::accept()
{
    bool cursor = XUtility::SetWaitCursor();
    if (m_pStationData) {
        WellFiltrationOptions& o = m_pStationData->wellFiltrationOptionsData;
        o.autoApply = cbAutoApplyFilters->isChecked();
        o.areaOn = cbArea->isChecked();
        o.areaKey = m_AreaKeys.value(comboArea->currentIndex(), kCurrentView);
        o.accessModeOn = cbAccessMode->isChecked();
        o.countyOn = cbCounty->isChecked();
        o.managementZoneOn = cbManagementZone->isChecked();
        o.basinOn = cbGWBasin->isChecked();
        o.statusOn = cbWellStatus->isChecked();
        o.useOn = cbWellSiteUse->isChecked();
        o.ownerOn = cbWellOwner->isChecked();
        o.waterLevelDataOn = cbWaterLevelDataExist->isChecked();
        o.waterLevelPeriodOn = cbUseTimeConstrainWL->isChecked();
        o.waterQualityDataOn = cbWaterQualityDataExist->isChecked();
        o.waterQualityPeriodOn = cbUseTimeConstrainWQ->isChecked();
        o.productionDataOn = cbWaterProductionDataExist->isChecked();
        o.productionPeriodOn = cbUseTimeConstrainWP->isChecked();
        o.lithologyOn = cbLithologyDataExist->isChecked();
        o.geophysicalLogOn = cbGeophysicalDataExist->isChecked();
        o.matchId = cbMatchWellID->isChecked();
        o.matchAlias = cbMatchAlias->isChecked();
        o.matchName = cbMatchWellName->isChecked();
        o.idPattern = leWellIDPattern->text();
        o.aliasPattern = leAliasPattern->text();
        o.namePattern = leWellNamePattern->text();
        o.accessModeNames = XSiteDialogForm::SelectedNames(lbAccessMode);
        o.countyNames = XSiteDialogForm::SelectedNames(lvCounty);
        o.managementZoneNames = XSiteDialogForm::SelectedNames(lbManagementZone);
        o.basinNames = XSiteDialogForm::SelectedNames(lbGWBasin);
        o.statusNames = XSiteDialogForm::SelectedNames(lbWellStatus);
        o.useNames = XSiteDialogForm::SelectedNames(lbWellSiteUse);
        o.ownerNames = XSiteDialogForm::SelectedNames(lbWellOwner);
        const QString id = AliasSourceId();
        // toInt gives 0 for an empty id. In that case the collection keeps the alias list it has,
        // because the reload below is skipped.
        o.SelectedWellAliasID = id.toInt();
        if (id.trimmed().isEmpty()) {
            XUtility::WriteRunTimeLog(QStringLiteral("WellImportFromDBDialog::accept(): WellAliasSourceID is empty"));
        } else {
            m_pStationData->wellAliasList.sql = AliasSql(id);
            m_pStationData->wellAliasList.run(true);
        }
    }
    // The collection's open viewers show the aliases of the new source.
    if (m_pStationItem) {
        using namespace XStationWindows;
        // Comes after the reload of wellAliasList, so that the viewers do not update from the
        // former source. A dialog opened through ImportDialogHook has no item and skips this step.
        for (Viewer kind : {WaterLevelViewer, ProductionViewer, QualityViewer, EfficiencyViewer, MultipleWellPiper})
            Call(m_pStationItem->ViewerWindow(kind), "UpdateAliasColumn");
    }
    XUtility::RestoreCursor(&cursor);
    SaveSettings(SettingsGroup());
    QDialog::accept();
}

void WellImportFromDBDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
}

// Sets the functions through which the rest of the program opens this dialog. Both openers set
// m_pStationData before initialize, which reads it.
void WellImportFromDBDialog::InstallLinks()
{
    const Qt::WindowFlags flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                                  Qt::WindowCloseButtonHint;
    // flags is captured by value because the function is called long after InstallLinks has
    // returned. This dialog lives on the stack and exec blocks until it closes; on Cancel, ids is
    // left as it was.
    XStationFolder::ImportDialogHook() = [flags](ZStationData* data, QStringList* ids) {
        WellImportFromDBDialog dialog(XTreeState::Current().MainWindow(), flags);
        dialog.m_pStationData = data;
        dialog.setWindowModality(Qt::NonModal);
        dialog.initialize();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *ids = XSiteDialogForm::ColumnZero(dialog.table_displayedWells);
        return true;
    };
    XWellImportLink& link = XWellImportLink::Current();
    link.open = [](QWidget* parent, XStationItem* item, ZStationData* data, Qt::WindowFlags windowFlags) -> QDialog* {
        XWellsState::Current().Refresh();
        // Lives on after this function returns, as show does not block. A parent, when given, owns
        // the dialog.
        auto* dialog = new WellImportFromDBDialog(parent, windowFlags);
        dialog->m_pStationData = data;
        dialog->m_pStationItem = item;
        dialog->setWindowModality(Qt::NonModal);
        dialog->initialize();
        dialog->show();
        // initialize fills the displayed rows after its own call of this method, with the
        // collection's stored aliases; this call sets them from the source chosen in the box.
        dialog->showAliasAsClicked(dialog->cbShowAliasAs->currentIndex());
        return dialog;
    };
    link.displayedWells = [](QDialog* base) {
        // The cast gives null for a null pointer or another kind of dialog, and the result is then
        // an empty list.
        auto* dialog = qobject_cast<WellImportFromDBDialog*>(base);
        return dialog ? XSiteDialogForm::ColumnZero(dialog->table_displayedWells) : QStringList();
    };
}
