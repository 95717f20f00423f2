/*
 * Turns the form's widgets into a where-text, runs the station query with it and lists the rows.
 * Signals from the boxes and pattern fields meet in filterChanged, which marks the pages and, with
 * Auto Apply on, goes on to applyFiltersClicked. initialize loads the widgets from
 * m_pWeatherStation, so that pointer must be set before it runs. m_bReady stays false until this
 * loading is done and keeps half-loaded filters from being queried. accept copies the widget state
 * back into the collection's filter options.
 */
#include "layers/climate/weatherstationdialog.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/climate/weatherstationfilterquery.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/zweatherstation.h"
#include "layers/common/xsitedialogform.h"
#include "layers/common/xsitefilterquery.h"
#include "layers/common/xsitesavedview.h"
#include "map/ensurewidgetonscreen.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBox>

using namespace XSiteDialogForm;

namespace {

// The area key that accept stores when the combo box's index has no entry in m_AreaKeys.
const QString kCurrentView = QStringLiteral("Current View");

void Tell(XMessageSink::Kind kind, const QString& text, const QString& title)
{
    XMessageSink::Show(kind, text, title);
}

// Shown when the count or one of the pages fails; rows of the pages before a failed one stay in
// the list.
const QString kQueryFailed = QStringLiteral(
    "Failed to query the list of stations. Possible reason: SQL Server timed out.\nPlease try again later!");

} // namespace

WeatherStationDialog::WeatherStationDialog(QWidget* parent, Qt::WindowFlags flags) : XSiteImportDialog(parent, flags)
{
    // The widget pointers are null until this call, so it has to come before SetForm and the
    // connections.
    setupUi(this);
    // Station ids sort as text here, as the collection keys them. The
    // filter timer (network selections query once, 300 ms after the last
    // one) runs the filters from here on.
    SetForm(*this, SettingsGroup(), false);
    // The two period boxes are no filters of their own and so are missing from FilterBoxes(), but
    // changing one alters the query and must rerun it too.
    for (QCheckBox* box : FilterBoxes() + QList<QCheckBox*>{cbUseTimeConstrainPrecip, cbUseTimeConstrainSnowDepth})
        connect(box, &QCheckBox::stateChanged, this, &WeatherStationDialog::filterChanged);
    // editingFinished comes on Enter or loss of focus, so typing a pattern does not start a query
    // for each key.
    for (QLineEdit* edit : {leStationIDPattern, leStationNamePattern})
        connect(edit, &QLineEdit::editingFinished, this, &WeatherStationDialog::filterChanged);
    connect(lbNetwork, &QListWidget::itemSelectionChanged, this, &WeatherStationDialog::filterchangedNetwork);
    // Called from a constructor, this runs the init of this class even when a derived class
    // overrides it.
    init();
}

WeatherStationDialog::~WeatherStationDialog() = default;

const XSiteCollectionState& WeatherStationDialog::SiteState() const
{
    return XClimateState::Current();
}

void WeatherStationDialog::AppendRows(QTableWidget* table, const QList<QPair<QString, QString>>& rows)
{
    // With sorting on, setting the id could move the row at once, and the name would then land in
    // another station's row.
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    int row = table->rowCount();
    // All rows are made in one step and then filled from the old end: with 3 rows present and 2
    // new ones, rows 3 and 4 are written.
    table->setRowCount(row + rows.size());
    for (const auto& entry : rows)
        SetRow(table, row++, {entry.first, entry.second});
    // If sorting was on, Qt sorts the table once here, by the column its header indicates.
    table->setSortingEnabled(sorting);
}

QString WeatherStationDialog::SettingsGroup()
{
    // Geometry is saved and restored under this text; changing it would leave users' stored window
    // settings unread.
    return WidgetSettingsPath(QStringLiteral("WeatherStationDialogDialog"));
}

QStringList WeatherStationDialog::DisplayedStationIDs() const
{
    return ColumnZero(table_displayedStations);
}

// One list serves the signal connections, the clearing and the start of a filter run, so a new
// filter's box belongs here.
QList<QCheckBox*> WeatherStationDialog::FilterBoxes() const
{
    return {cbArea, cbNetwork, cbPrecipitationDataExist, cbSnowDepthDataExist, cbMatchStationID, cbMatchStationName};
}

void WeatherStationDialog::init()
{
    AddSavedViews();

    RestoreGeometry(this, splitter, SettingsGroup(), {gbFilters, gbFilteredStations, gbDisplayedStations});
    // Comes after the restore, because a stored position may lie on a screen that is no longer
    // attached.
    EnsureWidgetOnScreen(this);
    // Signals before initialize may still reach applyFiltersClicked, which then returns without a
    // query.
    m_bReady = false;
}

void WeatherStationDialog::initialize()
{
    // The setters below emit change signals. While this is false they only update the page marks,
    // instead of querying once for every restored box.
    m_bReady = false;
    lbNetwork->clear();
    table_displayedStations->setRowCount(0);
    if (m_pWeatherStation) {
        lbNetwork->addItems(m_pWeatherStation->networkList.names);
        const WeatherStationFiltrationOptions& o = m_pWeatherStation->filterOptions;
        cbAutoApplyFilters->setChecked(o.autoApplyFilters != 0);
        cbArea->setChecked(o.areaFilterOn != 0);
        cbNetwork->setChecked(o.networkFilterOn != 0);
        cbPrecipitationDataExist->setChecked(o.precipitationFilterOn != 0);
        cbUseTimeConstrainPrecip->setChecked(o.precipitationInPeriodOnly != 0);
        cbSnowDepthDataExist->setChecked(o.snowDepthFilterOn != 0);
        cbUseTimeConstrainSnowDepth->setChecked(o.snowDepthInPeriodOnly != 0);
        cbMatchStationID->setChecked(o.matchStationIDOn != 0);
        cbMatchStationName->setChecked(o.matchStationNameOn != 0);
        leStationIDPattern->setText(o.stationIDPattern);
        leStationNamePattern->setText(o.stationNamePattern);
        // A stored view that no longer exists gives indexOf -1, which qMax turns into 0, the
        // current view.
        comboArea->setCurrentIndex(qMax(0, m_AreaKeys.indexOf(o.areaKey)));
        // Works on the items added to the list above, so the names must be filled in before the
        // selection is restored.
        SelectNames(lbNetwork, o.selectedNetworks);

        QList<QPair<QString, QString>> rows;
        for (auto it = m_pWeatherStation->stations.cbegin(); it != m_pWeatherStation->stations.cend(); ++it)
            rows.append(qMakePair(QString::number(it->StationID), it->StationName));
        AppendRows(table_displayedStations, rows);
    }
    filteredStationSelectionChanged();
    selectedStationSelectionChanged();
    UpdateDisplayedCount();
    // Must precede filterChanged, or the first automatic run would be turned away.
    m_bReady = true;
    filterChanged();
}

void WeatherStationDialog::clearFiltersClicked()
{
    ClearFilters({lbNetwork}, FilterBoxes() + QList<QCheckBox*>{cbUseTimeConstrainPrecip, cbUseTimeConstrainSnowDepth});
}

// Index 0 or none takes the current view, 1 the project area, and 2 upwards a saved view found by
// its guid. The corners are then converted to longitude and latitude, since that is what the
// station table holds.
bool WeatherStationDialog::AreaCondition(QString& sCondition)
{
    const XClimateState& state = XClimateState::Current();
    const int index = comboArea->currentIndex();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool known = false;
    QString failure;
    if (index <= 0) {
        known = state.GetViewBounds(&x0, &y0, &x1, &y1, true);
        failure = QStringLiteral("Failed to determine the extent of the current view.");
    } else if (index == 1) {
        known = state.ProjectExtent(&x0, &y0, &x1, &y1);
        failure = QStringLiteral("Failed to determine the extent of the project area.");
    } else {
        failure = QStringLiteral("Failed to determine the extent of the selected view.");
        // A view that is not found leaves known false and so ends in the message below.
        for (const XSiteSavedView& view : state.SavedViews())
            if (view.guid == m_AreaKeys.value(index)) {
                view.Corners(&x0, &y0, &x1, &y1);
                known = true;
                break;
            }
    }
    double lon0 = 0, lat0 = 0, lon1 = 0, lat1 = 0;
    // The conversion can fail as well, and is then reported with the text of the area chosen
    // above.
    if (known)
        known = XSiteGeodeticBox(x0, y0, x1, y1, &lon0, &lat0, &lon1, &lat1);
    if (!known) {
        Tell(XMessageSink::Critical, failure, state.appTitle);
        return false;
    }
    // Appended only after every check, so a failure leaves the caller's where-text as it was.
    sCondition += WeatherStationFilterQuery::AreaCondition(lon0, lat0, lon1, lat1);
    return true;
}

void WeatherStationDialog::applyFiltersClicked()
{
    // The ready test stands first, so StartFilterRun is not called at all before initialize has
    // finished.
    if (!m_bReady || !StartFilterRun(FilterBoxes()))
        return;
    bool cursor = XUtility::SetWaitCursor();
    const XClimateState& state = XClimateState::Current();

    QString where = WeatherStationFilterQuery::BaseWhere();
    // AreaCondition has already told the user why. The run stops here, since going on would search
    // without the area limit the user asked for.
    if (cbArea->isChecked() && !AreaCondition(where)) {
        textLabelFW->setText(CountText(0));
        XUtility::RestoreCursor(&cursor);
        return;
    }
    static const QMap<QString, QString> kNoNetworks;
    buildCondition(cbNetwork, lbNetwork, where, QStringLiteral("SWS.NetworkID"),
                   m_pWeatherStation ? &m_pWeatherStation->networkList.nameToId : &kNoNetworks);
    // Without a current period the period boxes restrict nothing: the whole
    // range of the server's date-times.
    QDateTime start(QDate(1753, 1, 1), QTime(0, 0));
    QDateTime end(QDate(9999, 12, 31), QTime(23, 59, 59));
    state.CurrentTimePeriod(&start, &end);
    // The period box counts only together with its data box; ticked alone it adds nothing to the
    // where-text.
    if (cbPrecipitationDataExist->isChecked())
        where += WeatherStationFilterQuery::PrecipitationCondition(cbUseTimeConstrainPrecip->isChecked(), start, end);
    if (cbSnowDepthDataExist->isChecked())
        where += WeatherStationFilterQuery::SnowDepthCondition(cbUseTimeConstrainSnowDepth->isChecked(), start, end);
    if (cbMatchStationID->isChecked())
        where += WeatherStationFilterQuery::StationIDCondition(leStationIDPattern->text());
    if (cbMatchStationName->isChecked())
        where += WeatherStationFilterQuery::StationNameCondition(leStationNamePattern->text());

    // With a saved view, stations in its box but outside its outline are
    // left out; a view gone meanwhile keeps none.
    std::function<bool(const WeatherStationFilterQuery::Row&)> keep;
    // Indexes 0 and 1 are plain boxes that the SQL covers fully, so they need no check per row.
    if (cbArea->isChecked() && comboArea->currentIndex() >= 2) {
        const QString key = m_AreaKeys.value(comboArea->currentIndex());
        keep = [key](const WeatherStationFilterQuery::Row& row) {
            // Without a position the station cannot be shown to lie inside the outline.
            if (!row.hasPosition)
                return false;
            for (const XSiteSavedView& view : XClimateState::Current().SavedViews())
                if (view.guid == key)
                    return view.Contains(row.longitude, row.latitude);
            return false;
        };
    }

    // Run clears the busy flag when it ends. The tree's own state is noted here and put back
    // afterwards, so a tree that was busy before stays busy.
    XTreeState& tree = XTreeState::Current();
    const bool wasBusy = tree.IsBusy();
    const WeatherStationFilterQuery::Result result = WeatherStationFilterQuery::Run(
        where, [&state](const QString& sql) { return state.IntValue(sql); },
        [&state](const QString& rowsSql, const QString& countSql, QList<QPair<QString, QString>>* rows) {
            return state.FetchPage(rowsSql, countSql, rows);
        },
        keep);
    tree.SetBusy(wasBusy);

    QList<QPair<QString, QString>> rows;
    rows.reserve(result.rows.size());
    for (const WeatherStationFilterQuery::Row& row : result.rows)
        rows.append(qMakePair(row.id, row.name));
    AppendRows(table_filteredStations, rows);
    // Counts the table's rows rather than result.count, which includes stations left out later: of
    // 1200 counted with 150 outside the outline, 1050 are appended.
    textLabelFW->setText(CountText(table_filteredStations->rowCount()));
    XUtility::RestoreCursor(&cursor);

    // A failure is reported alone; the warnings below would describe an incomplete result.
    if (result.failed) {
        Tell(XMessageSink::Critical, kQueryFailed, state.appTitle);
        return;
    }
    if (result.unreadable > 0)
        Tell(XMessageSink::Warning,
             QStringLiteral("%1 stations of the query result could not be read and are not listed.")
                 .arg(result.unreadable),
             state.appTitle);
    // The message spells out the value of MaxStationCount, so the two must be changed together.
    if (result.truncated)
        Tell(XMessageSink::Warning,
             QStringLiteral("The query resulted in more than 20000 stations. Only the top 20000 stations are "
                            "displayed in the Filtered Stations list."),
             state.appTitle);
}

void WeatherStationDialog::filterChanged()
{
    // One flag per toolbox page, in page order: area, network, data availability, matching. A page
    // with two filters is marked when either is on.
    MarkPages({cbArea->isChecked(), cbNetwork->isChecked(),
               cbPrecipitationDataExist->isChecked() || cbSnowDepthDataExist->isChecked(),
               cbMatchStationID->isChecked() || cbMatchStationName->isChecked()});
    if (cbAutoApplyFilters->isChecked())
        applyFiltersClicked();
}

void WeatherStationDialog::filterchangedNetwork()
{
    // Dragging over ten networks changes the selection many times; deferring avoids a query for
    // each change.
    DeferFilter(cbNetwork);
}

void WeatherStationDialog::importClicked()
{
    if (!m_pWeatherStation)
        return;
    QStringList ids;
    if (!m_pWeatherStation->ReadStationIDFile(ids, this))
        return;
    bool cursor = XUtility::SetWaitCursor();
    std::vector<WeatherStationRecord> stations;
    // A failed load and a load that finds no station both end here, leaving the displayed list
    // unchanged.
    if (ZWeatherStation::FetchStations(ids, &stations) != ZWeatherStation::LoadResult::Loaded || stations.empty()) {
        XUtility::RestoreCursor(&cursor);
        return;
    }
    QList<QStringList> rows;
    for (const WeatherStationRecord& station : stations)
        rows << QStringList{QString::number(station.StationID), station.StationName};
    const int added = AddDisplayedRows(rows);
    XUtility::RestoreCursor(&cursor);
    // The first number counts the ids in the file, not the stations found: 50 ids of which 45 are
    // found still reads 50.
    Tell(XMessageSink::Warning,
         QStringLiteral("%1 stations have been read from the selected file. \n%2 stations have been added to the "
                        "Stations to be Displayed list.")
                 .arg(ids.size())
                 .arg(added)
             + QStringLiteral("\n"),
         XClimateState::Current().appTitle);
}

void WeatherStationDialog::SaveClicked()
{
    const QString fileName = XClimateState::Current().SaveFileName(
        this, QCoreApplication::translate("WeatherStationDialog", "Save Stations"),
        QCoreApplication::translate("WeatherStationDialog", "All Files (*.*)"));
    // An empty name means that the user cancelled.
    if (fileName.isEmpty())
        return;
    ZWeatherStation::WriteStationIDList(fileName, DisplayedStationIDs());
}

// This is where the dialog writes to filterOptions, so leaving it by Cancel keeps the collection's
// former filters. The displayed ids are not stored here.
void WeatherStationDialog::accept()
{
    bool cursor = XUtility::SetWaitCursor();
    if (m_pWeatherStation) {
        WeatherStationFiltrationOptions& o = m_pWeatherStation->filterOptions;
        o.autoApplyFilters = cbAutoApplyFilters->isChecked();
        o.areaFilterOn = cbArea->isChecked();
        // Stores the key instead of the index, because the index of a saved view can shift when
        // views are added or removed.
        o.areaKey = m_AreaKeys.value(comboArea->currentIndex(), kCurrentView);
        o.networkFilterOn = cbNetwork->isChecked();
        o.precipitationFilterOn = cbPrecipitationDataExist->isChecked();
        o.precipitationInPeriodOnly = cbUseTimeConstrainPrecip->isChecked();
        o.snowDepthFilterOn = cbSnowDepthDataExist->isChecked();
        o.snowDepthInPeriodOnly = cbUseTimeConstrainSnowDepth->isChecked();
        o.matchStationIDOn = cbMatchStationID->isChecked();
        o.matchStationNameOn = cbMatchStationName->isChecked();
        o.stationIDPattern = leStationIDPattern->text();
        o.stationNamePattern = leStationNamePattern->text();
        o.selectedNetworks = SelectedNames(lbNetwork);
    }
    XUtility::RestoreCursor(&cursor);
    SaveDialogSettings();
    // Calls QDialog directly, so an accept in the shared import dialog would not run.
    QDialog::accept();
}

void WeatherStationDialog::SaveDialogSettings()
{
    SaveGeometry(this, splitter, SettingsGroup());
    // Marks the document on every OK, without comparing the new filters with the old ones.
    XTreeState::Current().SetDocumentModified();
}
