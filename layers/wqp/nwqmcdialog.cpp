/*
 * Lets the user search for Portal sites, gather some of them in a second table and store the
 * result in a collection. The filter widgets are read into a Filters value for the search object,
 * whose hits stay in its foundSites; the add and remove steps change the displayed table, and
 * SyncDisplayedSites then brings the displayedSites map into line with it. The collection is read
 * in initialize and written in accept, so until then the edits live in the dialog. The initialised
 * flag keeps filterChanged quiet while initialize sets the widgets.
 */
#include "layers/wqp/nwqmcdialog.h"

#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/common/xsitedialogform.h"
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/nwqmcsitesearch.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "map/ensurewidgetonscreen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBox>

using namespace XSiteDialogForm;

NWQMCDialog::NWQMCDialog(ZNWQMCData* data, QWidget* parent, Qt::WindowFlags flags)
    : XSiteImportDialog(parent, flags), collection(data)
{
    // Comes first: the tables, boxes and lists used below do not exist until setupUi has made
    // them.
    setupUi(this);
    // Portal ids are texts ("USGS-01234567").
    SetForm(*this, SettingsGroup(), false);
    search = new NWQMCSiteSearch(XWQPState::Current(), this);
    search->table = table_filteredSites;
    search->progressParent = this;
    // The count has its own slot because the search can report changes after applyFiltersClicked
    // has returned.
    connect(search, &NWQMCSiteSearch::listChanged, this, &NWQMCDialog::ShowFilteredCount);
    connect(search, &NWQMCSiteSearch::searchEnded, this, &NWQMCDialog::ShowFilteredCount);
    for (QCheckBox* box : ActiveBoxes())
        connect(box, &QCheckBox::stateChanged, this, &NWQMCDialog::filterChanged);
    connect(lbAnalyteName, &QListWidget::itemSelectionChanged, this, &NWQMCDialog::filterchangedAnalyteName);
    connect(lbAnalyteType, &QListWidget::itemSelectionChanged, this, &NWQMCDialog::filterchangedAnalyteType);
    connect(lbSiteType, &QListWidget::itemSelectionChanged, this, &NWQMCDialog::filterchangedSiteType);
    connect(lbProvider, &QListWidget::itemSelectionChanged, this, &NWQMCDialog::filterchangedProvider);
    connect(lbSampleMedia, &QListWidget::itemSelectionChanged, this, &NWQMCDialog::filterchangedSampleMedia);
    init();
}

NWQMCDialog::~NWQMCDialog() = default;

QString NWQMCDialog::SettingsGroup()
{
    return WidgetSettingsPath(QStringLiteral("NWQMCDialogGeometry"));
}

const XSiteCollectionState& NWQMCDialog::SiteState() const
{
    return XWQPState::Current();
}

QString NWQMCDialog::CountText(int n) const
{
    return QStringLiteral("Number of sites in this list: ") + QString::number(n);
}

QList<QCheckBox*> NWQMCDialog::ActiveBoxes() const
{
    // The order matters: filterChanged turns this list into plain on/off values for MarkPages,
    // which can tell them apart only by position. The area box comes first and has no counterpart
    // in Lists().
    return {cbArea, cbAnalyteName, cbAnalyteType, cbSiteType, cbProvider, cbSampleMedia};
}

QList<QListWidget*> NWQMCDialog::Lists() const
{
    return {lbAnalyteName, lbAnalyteType, lbSiteType, lbProvider, lbSampleMedia};
}

QStringList NWQMCDialog::DisplayedSiteIds() const
{
    QStringList ids;
    // Trimmed because the ids serve as keys into displayedSites and foundSites, where a stray
    // blank would make the lookup fail.
    for (const QString& id : ColumnZero(table_displayedSites))
        ids << id.trimmed();
    return ids;
}

void NWQMCDialog::init()
{
    AddSavedViews();
    // The stored place and size only when all four keys are there; the
    // panes default to their widths.
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = SettingsGroup();
    auto has = [&](const char* key) { return settings.contains(group + QLatin1String(key)); };
    auto value = [&](const char* key, int fallback) { return settings.value(group + QLatin1String(key), fallback).toInt(); };
    if (has("x") && has("y") && has("width") && has("height")) {
        move(value("x", x()), value("y", y()));
        resize(value("width", width()), value("height", height()));
    }
    // Each pane falls back on its own, whether or not the four geometry keys were found. The
    // fallback widths are read after the resize above.
    splitter->setSizes({value("spv0", gbFilters->width()), value("spv1", gbFilteredStations->width()),
                        value("spv2", gbDisplayedStations->width())});
}

void NWQMCDialog::initialize()
{
    // Setting the boxes below fires their stateChanged signals. With the flag down filterChanged
    // returns at once, so a half-filled form starts no search.
    initialised = false;
    // Without a lookup the lists are not filled, and the rest of the setup still runs.
    if (const NWQMCLookup* lookup = XWQPState::Current().Lookup()) {
        FillList(lbAnalyteName, lookup->characteristicNameCodes);
        FillList(lbAnalyteType, lookup->characteristicTypeCodes);
        FillList(lbProvider, lookup->providers);
        FillList(lbSampleMedia, lookup->sampleMediaCodes);
        FillList(lbSiteType, lookup->siteTypeCodes);
    }
    if (collection) {
        const NWQMCFiltrationOptions& o = collection->filtrationOptions;
        // The hits stored with the collection come back here, so SyncDisplayedSites can find their
        // records before a new search has run.
        search->foundSites = o.sites;
        cbAutoApplyFilters->setChecked(o.autoApplyFilters != 0);
        cbArea->setChecked(o.useArea);
        cbAnalyteName->setChecked(o.useCharacteristicNames);
        cbAnalyteType->setChecked(o.useCharacteristicTypes);
        cbProvider->setChecked(o.useProviders);
        cbSampleMedia->setChecked(o.useSampleMedia);
        cbSiteType->setChecked(o.useSiteTypes);
        // An area that is not among the keys gives -1, which becomes 0, the first entry.
        comboArea->setCurrentIndex(qMax(0, m_AreaKeys.indexOf(o.area)));
        SelectNames(lbAnalyteName, o.characteristicNames);
        SelectNames(lbAnalyteType, o.characteristicTypes);
        SelectNames(lbProvider, o.providers);
        SelectNames(lbSampleMedia, o.sampleMedia);
        SelectNames(lbSiteType, o.siteTypes);
        displayedSites = collection->sites;
    }
    EnsureWidgetOnScreen(this);
    // Waiting events, painting among them, are handled before the table is filled. A box ticked
    // meanwhile starts no search, as initialised is still false.
    QCoreApplication::processEvents();

    bool cursor = XUtility::SetWaitCursor();
    const bool sorting = table_displayedSites->isSortingEnabled();
    // With sorting on, a row could move as soon as its first cell is set, and its second cell
    // would land in another row. The old setting is put back once all rows are filled.
    table_displayedSites->setSortingEnabled(false);
    table_displayedSites->setRowCount(0);
    table_displayedSites->setRowCount(displayedSites.size());
    int row = 0;
    for (auto it = displayedSites.cbegin(); it != displayedSites.cend(); ++it, ++row)
        SetRow(table_displayedSites, row, {it.key(), it->siteName});
    table_displayedSites->setSortingEnabled(sorting);
    UpdateDisplayedCount();
    XUtility::RestoreCursor(&cursor);

    for (int i = 0; i < PageCount; ++i)
        filterToolbox->setItemIcon(i, QIcon(QStringLiteral(":/images/uncheck.png")));
    filteredStationSelectionChanged();
    selectedStationSelectionChanged();
    // From here on box changes count. The one call to filterChanged makes up for the signals
    // ignored above: it marks the pages and, with auto-apply ticked, starts a single search.
    initialised = true;
    filterChanged();
}

void NWQMCDialog::languageChange()
{
    retranslateUi(this);
}

void NWQMCDialog::filterChanged()
{
    if (!initialised)
        return;
    // One value per box, in the order of ActiveBoxes.
    QList<bool> on;
    for (QCheckBox* box : ActiveBoxes())
        on << box->isChecked();
    MarkPages(on);
    if (cbAutoApplyFilters->isChecked())
        applyFiltersClicked();
}

void NWQMCDialog::filterchangedAnalyteName()
{
    // The five list slots differ only in the box they pass on, the one that says whether their
    // list takes part in the search.
    DeferFilter(cbAnalyteName);
}

void NWQMCDialog::filterchangedAnalyteType()
{
    DeferFilter(cbAnalyteType);
}

void NWQMCDialog::filterchangedSiteType()
{
    DeferFilter(cbSiteType);
}

void NWQMCDialog::filterchangedProvider()
{
    DeferFilter(cbProvider);
}

void NWQMCDialog::filterchangedSampleMedia()
{
    DeferFilter(cbSampleMedia);
}

void NWQMCDialog::applyFiltersClicked()
{
    // A filter run still waiting on the timer is not needed any more, since the widgets are read
    // as they stand now.
    m_FilterTimer.stop();
    NWQMCSiteSearch::Filters filters;
    filters.useArea = cbArea->isChecked();
    filters.areaIndex = comboArea->currentIndex();
    filters.areaNames = m_AreaKeys;
    // The selected names go along even when their box is off; the use flag beside them tells the
    // search whether they count. The other four lists are handled alike.
    filters.useCharacteristicNames = cbAnalyteName->isChecked();
    filters.characteristicNames = SelectedNames(lbAnalyteName);
    filters.useCharacteristicTypes = cbAnalyteType->isChecked();
    filters.characteristicTypes = SelectedNames(lbAnalyteType);
    filters.useSiteTypes = cbSiteType->isChecked();
    filters.siteTypes = SelectedNames(lbSiteType);
    filters.useProviders = cbProvider->isChecked();
    filters.providers = SelectedNames(lbProvider);
    filters.useSampleMedia = cbSampleMedia->isChecked();
    filters.sampleMedia = SelectedNames(lbSampleMedia);
    search->applyFiltersClicked(filters);
    // Shows the count as it is right after the call; listChanged and searchEnded bring it up to
    // date later.
    ShowFilteredCount();
}

void NWQMCDialog::ShowFilteredCount()
{
    textLabelFW->setText(search->CountText());
}

void NWQMCDialog::clearFiltersClicked()
{
    ClearFilters(Lists(), ActiveBoxes());
}

void NWQMCDialog::SyncDisplayedSites()
{
    // The table decides and the map follows. With A and C in the table, A and B in the map and C
    // among the hits, the first loop drops B and the second adds C, leaving A and C.
    const QStringList ids = DisplayedSiteIds();
    const QSet<QString> shown(ids.cbegin(), ids.cend());
    for (auto it = displayedSites.begin(); it != displayedSites.end();) {
        if (shown.contains(it.key()))
            ++it;
        else
            it = displayedSites.erase(it);
    }
    for (const QString& id : ids) {
        // A site already in the map keeps its record even if a newer search found it again. An id
        // known to neither map stays out, and accept passes over it.
        if (!displayedSites.contains(id) && search->foundSites.contains(id))
            displayedSites.insert(id, search->foundSites.value(id));
    }
}

void NWQMCDialog::addClicked()
{
    // The base class step comes first, because the sync reads the table as that step leaves it.
    // The other three button handlers keep the same order.
    XSiteImportDialog::addClicked();
    SyncDisplayedSites();
}

void NWQMCDialog::addAllClicked()
{
    XSiteImportDialog::addAllClicked();
    SyncDisplayedSites();
}

void NWQMCDialog::removeClicked()
{
    XSiteImportDialog::removeClicked();
    SyncDisplayedSites();
    pbRemove->setEnabled(false);
}

void NWQMCDialog::removeAllClicked()
{
    XSiteImportDialog::removeAllClicked();
    SyncDisplayedSites();
    pbRemove->setEnabled(false);
}

void NWQMCDialog::accept()
{
    if (collection) {
        NWQMCFiltrationOptions& o = collection->filtrationOptions;
        o.useArea = cbArea->isChecked();
        o.useCharacteristicNames = cbAnalyteName->isChecked();
        o.useCharacteristicTypes = cbAnalyteType->isChecked();
        o.useProviders = cbProvider->isChecked();
        o.useSampleMedia = cbSampleMedia->isChecked();
        o.useSiteTypes = cbSiteType->isChecked();
        // With no area chosen the index is -1, and value() then gives an empty text instead of
        // failing.
        o.area = m_AreaKeys.value(comboArea->currentIndex());
        o.autoApplyFilters = cbAutoApplyFilters->isChecked() ? 1 : 0;
        // The sites and names are assigned after Clear, so it cannot take them away again.
        o.Clear();
        o.sites = search->foundSites;
        o.characteristicNames = SelectedNames(lbAnalyteName);
        o.characteristicTypes = SelectedNames(lbAnalyteType);
        o.providers = SelectedNames(lbProvider);
        o.sampleMedia = SelectedNames(lbSampleMedia);
        o.siteTypes = SelectedNames(lbSiteType);

        // Taken before the clear below; the last loop needs the old records to carry over how each
        // site was shown.
        const QMap<QString, NWQMCSite> previous = collection->sites;
        collection->sites.clear();
        collection->presentSiteTypes.clear();
        const QString datum = QStringLiteral("WGE");
        // Counts the sites stored, not the ids seen, so a site passed over uses up no colour. The
        // colours repeat after sixteen: the 17th stored site has k = 16, and 16 % 16 is 0, the
        // same as the first.
        int k = 0;
        for (const QString& id : DisplayedSiteIds()) {
            const auto found = displayedSites.constFind(id);
            // Passes over ids without a record and repeated ids; the first row of an id wins.
            if (found == displayedSites.constEnd() || collection->sites.contains(id))
                continue;
            // A copy, so the colours and map position set below do not reach displayedSites.
            NWQMCSite site = *found;
            // Position 0 has no standard colour: blue.
            site.color = XUtility::GetStandardColor(k % 16, QColor(Qt::blue));
            site.secondColor = site.color;
            double x = 0, y = 0;
            // A site whose position cannot be converted is left out of the collection. This comes
            // before the type is noted, so presentSiteTypes lists only types that a stored site
            // has, each once.
            if (XUtility::GeodeticToMap(site.latitude, site.longitude, datum, x, y, datum) != 0)
                continue;
            site.mapX = site.homeX = x;
            site.mapY = site.homeY = y;
            site.clusterMark = 0;
            const int type = ZNWQMCData::SiteTypeIndex(site.siteType);
            if (!collection->presentSiteTypes.contains(type))
                collection->presentSiteTypes.append(type);
            collection->sites.insert(id, site);
            ++k;
        }
        // Sites that were in the collection before keep their selection, visibility, chart state,
        // colours and symbol; the remaining fields come from the new record. Their provisional
        // colour still used up a number: with an old site at k = 0, a new one after it gets colour
        // 1.
        for (auto it = collection->sites.begin(); it != collection->sites.end(); ++it) {
            const auto before = previous.constFind(it.key());
            if (before == previous.constEnd())
                continue;
            it->selected = before->selected;
            it->visible = before->visible;
            it->chartOn = before->chartOn;
            it->color = before->color;
            it->secondColor = before->secondColor;
            it->symbol = before->symbol;
        }
    }
    saveSettings();
    // Sent even without a collection, and before QDialog::accept hides the dialog, so receivers
    // already see the updated sites.
    emit closed();
    QDialog::accept();
}

void NWQMCDialog::reject()
{
    // Nothing needs undoing, since accept alone writes to the collection; only a search still
    // under way has to end.
    search->Stop();
    QDialog::reject();
}

void NWQMCDialog::saveSettings()
{
    SaveGeometry(this, splitter, SettingsGroup());
}

void NWQMCDialog::closeEvent(QCloseEvent* event)
{
    // QDialog's own closeEvent would call reject(). This one does not pass the event on, so it has
    // to stop the search itself; the collection is left as it was.
    search->Stop();
    saveSettings();
    emit closed();
    event->accept();
}
