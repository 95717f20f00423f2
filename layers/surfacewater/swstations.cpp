/*
 * Runs the station selection dialog: it shows the collection's stored filter settings, turns the
 * ticked filters into SQL for the Filtered Stations list, and reads or writes station-ID files. A
 * ticked box or finished pattern goes straight to filterChanged, a changed list selection first
 * through DeferFilter, and with auto-apply on both end in applyFiltersClicked. The flag
 * m_bInitialized holds queries back while initialize sets the controls. The opener sets
 * m_pStationData before initialize, and accept writes the settings back into it.
 */
#include "layers/surfacewater/swstations.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsitedialogform.h"
#include "layers/common/xsitefilterquery.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/swstationfilterquery.h"
#include "layers/surfacewater/zswstationdata.h"
#include "map/ensurewidgetonscreen.h"
#include "service/dbswstationstable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBox>

namespace {

// The area key accept stores when the area box has no valid choice.
const QString kCurrentView = QStringLiteral("Current View");

// The ids of a list's chosen names, in list order; a name the map lacks
// gives an empty id.
QStringList ChosenIds(const QListWidget* list, const QMap<QString, QString>* nameToId)
{
    // Without a map the names themselves are returned, so the result has one entry for each
    // selected name either way.
    QStringList values;
    for (const QString& name : XSiteDialogForm::SelectedNames(list))
        values << (nameToId ? nameToId->value(name) : name);
    return values;
}

} // namespace

// The widgets exist only after setupUi, so it comes before SetForm and the connections.
SWStations::SWStations(QWidget* parent, Qt::WindowFlags flags) : XSiteImportDialog(parent, flags)
{
    setupUi(this);
    SetForm(*this, SettingsGroup());

    // stateChanged also fires when code changes a box, so initialize sets off filterChanged for
    // boxes it alters; m_bInitialized keeps that from running a query.
    for (QCheckBox* box : {cbArea, cbStationType, cbStationGroup, cbCounty, cbFlowDataExist, cbUseTimeConstrainFlow,
                           cbWaterQualityDataExist, cbUseTimeConstrainWQ, cbMatchStationID, cbMatchStationName})
        connect(box, &QCheckBox::stateChanged, this, &SWStations::filterChanged);
    // The access-mode box reports clicks only, so setting it from code does
    // not refresh.
    connect(cbAccessMode, &QCheckBox::clicked, this, &SWStations::filterChanged);
    // editingFinished fires on Enter or loss of focus, so typing a pattern does not start a query
    // at each key.
    for (QLineEdit* edit : {leStationIDPattern, leStationNamePattern})
        connect(edit, &QLineEdit::editingFinished, this, &SWStations::filterChanged);
    // The four list selections have slots of their own because each passes its list's tick box to
    // DeferFilter.
    connect(lbAccessMode, &QListWidget::itemSelectionChanged, this, &SWStations::filterchangedAccessMode);
    connect(lbStationType, &QListWidget::itemSelectionChanged, this, &SWStations::filterchangedStationType);
    connect(lbStationGroup, &QListWidget::itemSelectionChanged, this, &SWStations::filterchangedStationGroup);
    connect(lbCounty, &QListWidget::itemSelectionChanged, this, &SWStations::filterchangedCounty);
    init();
}

SWStations::~SWStations() = default;

QString SWStations::SettingsGroup()
{
    return WidgetSettingsPath(QStringLiteral("SWStationsDialog"));
}

const XSiteCollectionState& SWStations::SiteState() const
{
    return XSiteLookupState::Current();
}

// Reads the ids from the first column of the table, so the order is the one the user sees after
// any sorting.
QStringList SWStations::DisplayedStationIDs() const
{
    return XSiteDialogForm::ColumnZero(table_displayedStations);
}

// The two time-period boxes are left out: they only narrow a data filter and select no stations by
// themselves.
QList<QCheckBox*> SWStations::FilterBoxes() const
{
    return {cbArea,          cbAccessMode,           cbCounty,         cbStationType,     cbStationGroup,
            cbFlowDataExist, cbWaterQualityDataExist, cbMatchStationID, cbMatchStationName};
}

// Fills the lists first, then restores the ticks and selections, then the displayed stations, and
// only at the end lets the filters run. The order matters because a stored name can be selected
// only once its list holds it.
void SWStations::initialize()
{
    m_bInitialized = 0;
    bool cursor = XUtility::SetWaitCursor();
    const XSiteLookupState& state = XSiteLookupState::Current();
    // The join with swstation keeps only counties that have a station, and the access condition
    // only stations the user may see. A name reads like "Kern, CA", so counties of the same name
    // in two states stay apart when names are turned back into ids.
    m_DBCountyList.sql =
        QStringLiteral("select distinct c.CountyID, c.Name + ', ' + s.Abbreviation from State as s, County as c, "
                       "swstation as sws where s.StateID = c.StateID and c.CountyID = sws.CountyID ")
        + QStringLiteral(" and ") + ZSWStationData::BuildStationAccessCondition();
    // A failed county query leaves an empty list, and the dialog still opens.
    FillList(lbCounty, m_DBCountyList.run(true) ? m_DBCountyList.names : QStringList());
    FillList(lbAccessMode, state.AccessModes()->names);
    FillList(lbStationType, state.stationTypes.names);
    FillList(lbStationGroup, state.stationGroups.names);

    if (m_pStationData) {
        const SWStationFiltrationOptions& o = m_pStationData->filterOptions;
        cbStationType->setChecked(o.stationTypeOn != 0);
        cbStationGroup->setChecked(o.stationGroupOn != 0);
        cbCounty->setChecked(o.countyOn != 0);
        cbFlowDataExist->setChecked(o.flowDataOn != 0);
        cbWaterQualityDataExist->setChecked(o.waterParameterDataOn != 0);
        cbUseTimeConstrainFlow->setChecked(o.flowPeriodOn != 0);
        cbUseTimeConstrainWQ->setChecked(o.waterParameterPeriodOn != 0);
        cbMatchStationID->setChecked(o.matchStationId != 0);
        cbMatchStationName->setChecked(o.matchStationName != 0);
        leStationIDPattern->setText(o.stationIdPattern);
        leStationNamePattern->setText(o.stationNamePattern);
        cbAutoApplyFilters->setChecked(o.autoApply != 0);
        cbArea->setChecked(o.areaOn != 0);
        cbAccessMode->setChecked(o.accessModeOn != 0);
        // A stored key that is no longer offered gives index -1, which qMax turns into 0, the
        // first entry.
        comboArea->setCurrentIndex(qMax(0, m_AreaKeys.indexOf(o.areaKey)));
        XSiteDialogForm::SelectNames(lbStationType, o.stationTypeNames);
        XSiteDialogForm::SelectNames(lbStationGroup, o.stationGroupNames);
        XSiteDialogForm::SelectNames(lbCounty, o.countyNames);
        XSiteDialogForm::SelectNames(lbAccessMode, o.accessModeNames);
    }
    // Settling the controls must not leave a refresh pending.
    m_FilterTimer.stop();
    filteredStationSelectionChanged();
    selectedStationSelectionChanged();

    table_displayedStations->setRowCount(0);
    if (m_pStationData) {
        QList<QStringList> rows;
        for (const QString& id : qAsConst(m_pStationData->stationIDs)) {
            // A station id without a record in the collection still gets a row, with an empty
            // name, so that it is not lost from the list.
            const auto station = m_pStationData->stations.constFind(id);
            rows << QStringList{id, station == m_pStationData->stations.cend() ? QString() : station->Name};
        }
        // With sorting on, QTableWidget may move a row as soon as its sort cell is set, and the
        // remaining cells would land in another station's row. Sorting is put back once all rows
        // are filled.
        const bool sorting = table_displayedStations->isSortingEnabled();
        table_displayedStations->setSortingEnabled(false);
        table_displayedStations->setRowCount(rows.size());
        for (int r = 0; r < rows.size(); ++r)
            SetRow(table_displayedStations, r, rows[r]);
        table_displayedStations->setSortingEnabled(sorting);
    }
    UpdateDisplayedCount();
    // From here on applyFiltersClicked may query. The filterChanged call below then brings the
    // page marks up to date and, with auto-apply on, fills the filtered list for the first time.
    m_bInitialized = 1;
    XUtility::RestoreCursor(&cursor);
    filterChanged();
}

void SWStations::clearFiltersClicked()
{
    // The access-mode box reports clicks only: the clearing brings its
    // page mark and the list up to date.
    ClearFilters({lbAccessMode, lbStationType, lbStationGroup, lbCounty},
                 {cbArea, cbAccessMode, cbStationType, cbStationGroup, cbCounty, cbFlowDataExist, cbUseTimeConstrainFlow,
                  cbWaterQualityDataExist, cbUseTimeConstrainWQ, cbMatchStationID, cbMatchStationName});
}

// Gathers the controls into one Filters value, builds a single where-text from it, and gives
// FillFiltered the count and page queries based on that text, so both describe the same set of
// stations.
void SWStations::applyFiltersClicked()
{
    if (!m_bInitialized || !StartFilterRun(FilterBoxes()))
        return;
    bool cursor = XUtility::SetWaitCursor();
    const XSiteLookupState& state = XSiteLookupState::Current();

    SWStationFilterQuery::Filters f;
    f.area = cbArea->isChecked();
    // Without a usable area the run is given up rather than made without the area limit. The
    // cursor has to be restored on this early way out.
    if (f.area && !AreaBox(&f.west, &f.south, &f.east, &f.north)) {
        XUtility::RestoreCursor(&cursor);
        return;
    }
    f.stationTypes = cbStationType->isChecked();
    // The ids are collected even when the box is not ticked; the flag beside them decides whether
    // the filter takes part.
    f.stationTypeIds = ChosenIds(lbStationType, &state.stationTypes.nameToId);
    f.accessModes = cbAccessMode->isChecked();
    f.accessModeIds = ChosenIds(lbAccessMode, &state.AccessModes()->nameToId);
    f.stationGroups = cbStationGroup->isChecked();
    f.stationGroupIds = ChosenIds(lbStationGroup, &state.stationGroups.nameToId);
    f.counties = cbCounty->isChecked();
    f.countyIds = ChosenIds(lbCounty, &m_DBCountyList.nameToId);
    f.flowData = cbFlowDataExist->isChecked();
    f.flowWithinPeriod = cbUseTimeConstrainFlow->isChecked();
    f.waterParameterData = cbWaterQualityDataExist->isChecked();
    f.waterParameterWithinPeriod = cbUseTimeConstrainWQ->isChecked();
    // A period box counts only together with its own data box. With the flow period ticked but
    // flow data not, no period is looked up and the user is not told about a missing one.
    const bool periodWanted = (f.flowData && f.flowWithinPeriod) || (f.waterParameterData && f.waterParameterWithinPeriod);
    if (periodWanted) {
        f.periodKnown = state.CurrentTimePeriod(&f.periodStart, &f.periodEnd);
        // The query still runs when the period is unknown, only without the limits. The flag keeps
        // auto-apply from repeating the message at every change.
        if (!f.periodKnown && !m_toldNoPeriod) {
            m_toldNoPeriod = true;
            XMessageSink::Show(XMessageSink::Information,
                               QStringLiteral("No current time period is known, so the presence of data is checked "
                                              "over all times."),
                               state.appTitle);
        }
    }
    f.matchStationId = cbMatchStationID->isChecked();
    f.stationIdPattern = leStationIDPattern->text();
    f.matchStationName = cbMatchStationName->isChecked();
    f.stationNamePattern = leStationNamePattern->text();
    const QString where = SWStationFilterQuery::Where(f, ZSWStationData::BuildStationAccessCondition());

    PagedQuery query;
    query.countSql = SWStationFilterQuery::CountSql(where);
    // The where-text is captured by reference, so the query must not be kept beyond this call.
    query.pageSql = [&where](int first, int last) { return SWStationFilterQuery::PageSql(where, first, last); };
    query.pageSize = SWStationFilterQuery::PageSize;
    // With pages of 1000 rows, a cap of 20000 means at most 20 page queries.
    query.cap = SWStationFilterQuery::MaxStationCount;
    query.failureText = QStringLiteral("Failed to query the list of stations. Possible reason: SQL Server timed "
                                       "out.\nPlease try again later!");
    // The cap is spelled out in this text and has to change together with MaxStationCount.
    query.capWarning = QStringLiteral("The query resulted in more than 20000 stations. Only the top 20000 stations "
                                      "are displayed in the Filtered Stations list.");
    query.countFailureIsError = true;
    query.failureSetsLabel = false;
    query.cells = [](const QString& id, const QString& name) { return QStringList{id, name}; };
    // The wait cursor is passed along by address and is not restored here, unlike on the early
    // return above.
    FillFiltered(query, &cursor);
}

void SWStations::filterChanged()
{
    // One flag for each toolbox page, in the order in which setupUi adds the pages. The data page
    // and the matching page each hold two filters and count as active when either is ticked.
    MarkPages({cbArea->isChecked(), cbAccessMode->isChecked(), cbStationType->isChecked(),
               cbStationGroup->isChecked(), cbCounty->isChecked(),
               cbFlowDataExist->isChecked() || cbWaterQualityDataExist->isChecked(),
               cbMatchStationID->isChecked() || cbMatchStationName->isChecked()});
    // With auto-apply off only the page marks change, and the list waits for the Apply button.
    if (cbAutoApplyFilters->isChecked())
        applyFiltersClicked();
}

// Selecting several names can emit many selection changes, so the refresh is deferred instead of
// querying for each one.
void SWStations::filterchangedCounty()
{
    DeferFilter(cbCounty);
}

void SWStations::filterchangedStationType()
{
    DeferFilter(cbStationType);
}

void SWStations::filterchangedStationGroup()
{
    DeferFilter(cbStationGroup);
}

void SWStations::filterchangedAccessMode()
{
    DeferFilter(cbAccessMode);
}

// Takes ids from a file, looks them up in the database and adds the stations found to the
// displayed list. The rows are built from the database records, so an id the server does not
// return adds nothing.
void SWStations::importClicked()
{
    if (!m_pStationData)
        return;
    QStringList ids;
    if (!m_pStationData->ImportStationIDs(ids, this))
        return;
    DBSWStationsTable stations;
    stations.id = XSiteLookupState::Current().retrieverID;
    stations.StationIDs = ids;
    stations.run();
    // A failed lookup and one without any station both end here, with the list unchanged.
    if (stations.status != dataRetriever::Done || stations.Stations.empty())
        return;
    bool cursor = XUtility::SetWaitCursor();
    QList<QStringList> rows;
    for (const SWStationData& station : stations.Stations)
        rows << QStringList{QString::number(station.SWStationID), station.Name};
    // The Save button's state tells whether the list already had rows. It is read before the rows
    // are added, so that an import adding nothing leaves the button enabled for an existing list.
    const bool hadRows = pbSave->isEnabled();
    const int added = AddDisplayedRows(rows);
    pbSave->setEnabled(hadRows || added > 0);
    XUtility::RestoreCursor(&cursor);
    // The first number counts the ids read from the file, the second the rows really added, so the
    // two may differ: 10 read and 7 added, for example.
    XMessageSink::Show(XMessageSink::Warning,
                       QStringLiteral("%1 stations have been read from the selected file. \n%2 stations have been "
                                      "added to the Stations to be Displayed list.")
                               .arg(ids.size())
                               .arg(added)
                           + QStringLiteral("\n"),
                       XSiteLookupState::Current().appTitle);
}

// Writes the displayed ids as plain text, one to a line, in the order shown.
void SWStations::SaveClicked()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Save Stations"));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    // The file is opened without the Text flag because the line ends are written out as "\r\n"
    // below; with the flag, Windows would turn them into "\r\r\n".
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("Could not open the selected file for writing. Please check whether the "
                                          "file is write-protected or being used by other applications.\n\n"),
                           XSiteLookupState::Current().appTitle);
        return;
    }
    QByteArray text;
    for (int r = 0; r < table_displayedStations->rowCount(); ++r) {
        const QTableWidgetItem* item = table_displayedStations->item(r, 0);
        // A missing or blank cell gives an empty id and is skipped, so the file has no empty
        // lines.
        const QString id = item ? item->text().simplified() : QString();
        if (!id.isEmpty())
            text += id.toLocal8Bit() + "\r\n";
    }
    file.write(text);
    file.close();
}

// Copies the control states into the collection's filter options. This happens only on OK, so
// cancelling leaves the stored settings as they were. The displayed ids are not copied here;
// DisplayedStationIDs gives them.
void SWStations::accept()
{
    bool cursor = XUtility::SetWaitCursor();
    if (m_pStationData) {
        SWStationFiltrationOptions& o = m_pStationData->filterOptions;
        // The options hold qint32 flags, so a ticked box is stored as 1 and an unticked one as 0.
        // The spare fields are not touched and keep what was read from the document.
        o.stationTypeOn = cbStationType->isChecked();
        o.stationGroupOn = cbStationGroup->isChecked();
        o.countyOn = cbCounty->isChecked();
        o.flowDataOn = cbFlowDataExist->isChecked();
        o.waterParameterDataOn = cbWaterQualityDataExist->isChecked();
        o.flowPeriodOn = cbUseTimeConstrainFlow->isChecked();
        o.waterParameterPeriodOn = cbUseTimeConstrainWQ->isChecked();
        o.matchStationId = cbMatchStationID->isChecked();
        o.matchStationName = cbMatchStationName->isChecked();
        o.stationIdPattern = leStationIDPattern->text();
        o.stationNamePattern = leStationNamePattern->text();
        o.autoApply = cbAutoApplyFilters->isChecked();
        o.areaOn = cbArea->isChecked();
        o.accessModeOn = cbAccessMode->isChecked();
        // With no current entry the index is -1, for which value() returns the fallback key.
        o.areaKey = m_AreaKeys.value(comboArea->currentIndex(), kCurrentView);
        // Names are stored rather than ids; initialize selects them again by name, and
        // applyFiltersClicked looks up their ids anew.
        o.stationTypeNames = XSiteDialogForm::SelectedNames(lbStationType);
        o.stationGroupNames = XSiteDialogForm::SelectedNames(lbStationGroup);
        o.countyNames = XSiteDialogForm::SelectedNames(lbCounty);
        o.accessModeNames = XSiteDialogForm::SelectedNames(lbAccessMode);
    }
    XUtility::RestoreCursor(&cursor);
    SaveSettings(SettingsGroup());
    QDialog::accept();
}

