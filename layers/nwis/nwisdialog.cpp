/*
 * Lets the user search for sites and carry them from a filtered table to a displayed one, then
 * writes the choice into the collection. Filter changes go through filterChanged to
 * applyFiltersClicked, which hands the widget states to the search; the search fills foundSites
 * and the filtered table. Adding rows copies records from foundSites to chosenSites, and accept
 * builds the collection's sites from the displayed rows that have a record there. The constructor
 * only wires things up, so initialize must run before filter changes have any effect.
 */
#include "layers/nwis/nwisdialog.h"

#include "data/xutility.h"
#include "layers/nwis/nwissitesearch.h"
#include "layers/nwis/xnwisstate.h"
#include "layers/nwis/znwisdata.h"
#include "map/ensurewidgetonscreen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBox>

#include "data/xsettings.h"

namespace {
// A cell that was never filled has no item and reads as an empty string, so callers can pass
// item() straight in.
QString Trimmed(const QTableWidgetItem* item)
{
    return item ? item->text().trimmed() : QString();
}

QIcon Mark(bool on)
{
    return QIcon(on ? QStringLiteral(":/images/check.png") : QStringLiteral(":/images/uncheck.png"));
}
} // namespace

// The search is created before foundSites is bound to its list. Members are initialized in
// declaration order, so search has to stay declared ahead of foundSites in the class.
NWISDialog::NWISDialog(ZNWISData* data, QWidget* parent, Qt::WindowFlags flags)
    : XDialog(parent, flags), collection(data),
      search(new NWISSiteSearch(XNWISState::Current(), this)), foundSites(search->foundSites)
{
    setupUi(this);
    for (QTableWidget* table : {table_filteredWells, table_displayedWells}) {
        table->setColumnWidth(0, 100);
        table->setColumnWidth(1, 150);
    }
    filterToolbox->setItemIcon(0, Mark(cbArea->isChecked()));
    filterToolbox->setItemIcon(1, Mark(true));
    // Without a collection the kind falls back to 0, which keeps the data availability page.
    search->siteKind = collection ? collection->SiteKind : 0;
    if (search->siteKind == 1) {
        // Stations are asked for daily values whatever the buttons say.
        filterToolbox->removeItem(filterToolbox->indexOf(page7));
        // removeItem takes the page out of the toolbox without deleting it, so the radio buttons
        // on it still exist and can be read by applyFiltersClicked and accept.
        page7->hide();
    }
    // Runs after setupUi, which empties the area combo and inserts the two fixed entries, and
    // before the signals are connected.
    AddSavedViews();
    search->table = table_filteredWells;
    search->progressParent = this;

    connect(search, &NWISSiteSearch::listChanged, this, &NWISDialog::ShowFilteredCount);
    connect(search, &NWISSiteSearch::searchEnded, this, &NWISDialog::ShowFilteredCount);
    connect(cbAutoApplyFilters, &QCheckBox::stateChanged, this, &NWISDialog::AutoApplyFiltersStateChanged);
    connect(pbAdd, &QPushButton::clicked, this, &NWISDialog::addClicked);
    connect(pbCancel, &QPushButton::clicked, this, &NWISDialog::reject);
    connect(pbClearFilters, &QPushButton::clicked, this, &NWISDialog::clearFiltersClicked);
    connect(pbOK, &QPushButton::clicked, this, &NWISDialog::accept);
    connect(pbRemove, &QPushButton::clicked, this, &NWISDialog::removeClicked);
    connect(table_displayedWells, &QTableWidget::itemSelectionChanged, this,
            &NWISDialog::selectedStationSelectionChanged);
    connect(pbApplyFilters, &QPushButton::clicked, this, &NWISDialog::applyFiltersClicked);
    connect(table_filteredWells, &QTableWidget::itemSelectionChanged, this,
            &NWISDialog::filteredSiteSelectionChanged);
    connect(cbArea, &QCheckBox::stateChanged, this, &NWISDialog::filterChanged);
    connect(comboArea, qOverload<int>(&QComboBox::currentIndexChanged), this, &NWISDialog::filterChanged);
    // The buttons are connected through clicked, which setChecked does not emit, so only a user's
    // click reaches filterChanged from here.
    for (QRadioButton* button : {rbManual, rbAutomated, rbAllAbove})
        connect(button, &QRadioButton::clicked, this, &NWISDialog::filterChanged);
    connect(pbAddAll, &QPushButton::clicked, this, &NWISDialog::addAllClicked);
    connect(pbRemoveAll, &QPushButton::clicked, this, &NWISDialog::removeAllClicked);
}

NWISDialog::~NWISDialog() = default;

QString NWISDialog::SettingsGroup()
{
    return QStringLiteral("NWISDialogGeometry");
}

// Keeps areaKeys parallel to the combo: the key at an index names the area shown at that index.
// The two fixed areas hold 0 and 1, so the first saved view lands at 2 in both.
void NWISDialog::AddSavedViews()
{
    areaKeys = QStringList({QStringLiteral("Current View"), QStringLiteral("Project Area")});
    int index = 2;
    for (const XSiteCollectionState::SavedView& view : XNWISState::Current().SavedViews()) {
        areaKeys << view.guid;
        comboArea->insertItem(index++, view.name);
    }
}

void NWISDialog::languageChange()
{
    retranslateUi(this);
}

// Pages are looked up by widget and not by a fixed index, because the data availability page is
// gone for site kind 1.
void NWISDialog::MarkPages()
{
    filterToolbox->setItemIcon(filterToolbox->indexOf(page1), Mark(cbArea->isChecked()));
    if (search->siteKind == 0)
        filterToolbox->setItemIcon(filterToolbox->indexOf(page7), Mark(true));
}

// Joins the search's count with its failure text, for instance "count text (failure text)"; the
// brackets are left out when there is no failure.
void NWISDialog::ShowFilteredCount()
{
    QString text = search->CountText();
    const QString failures = search->FailureText();
    if (!failures.isEmpty())
        text += QStringLiteral(" (") + failures + QStringLiteral(")");
    textLabelFW->setText(text);
}

void NWISDialog::ShowDisplayedCount()
{
    textLabelWD->setText(QStringLiteral("Number of sites in this list: %1").arg(table_displayedWells->rowCount()));
}

void NWISDialog::applyFiltersClicked()
{
    // With neither of the first two buttons checked the search takes all data, so the third button
    // needs no test of its own.
    search->dataAvailability = rbAutomated->isChecked() ? NWISSiteSearch::Automated
                               : rbManual->isChecked()  ? NWISSiteSearch::Manual
                                                        : NWISSiteSearch::AllAbove;
    search->applyFilters(cbArea->isChecked(), comboArea->currentIndex(), areaKeys);
    ShowFilteredCount();
}

void NWISDialog::cancelDownload()
{
    search->Stop();
}

// Changes made while initialize is still loading the widgets are ignored; otherwise each
// setChecked or setCurrentIndex could start a search with half-loaded filters.
void NWISDialog::filterChanged()
{
    if (!initialized)
        return;
    MarkPages();
    if (cbAutoApplyFilters->isChecked())
        applyFiltersClicked();
}

void NWISDialog::AutoApplyFiltersStateChanged()
{
    if (cbAutoApplyFilters->isChecked())
        applyFiltersClicked();
}

void NWISDialog::clearFiltersClicked()
{
    const bool autoApply = cbAutoApplyFilters->isChecked();
    // While this box is on, the area changes below run the search through filterChanged. If it was
    // off, ticking it also starts a search by itself.
    cbAutoApplyFilters->setChecked(true);
    cbArea->setChecked(false);
    comboArea->setCurrentIndex(0);
    rbAllAbove->setChecked(true);
    // Putting the box back to off reaches AutoApplyFiltersStateChanged, which does nothing for an
    // unticked box.
    cbAutoApplyFilters->setChecked(autoApply);
    pbApplyFilters->setEnabled(true);
}

// Enables Add as soon as one row has its first cell selected; the scan stops at the first hit.
// AddRows tests the same cell, so the button and the action agree.
void NWISDialog::filteredSiteSelectionChanged()
{
    bool any = false;
    for (int row = 0; row < table_filteredWells->rowCount() && !any; ++row)
        any = table_filteredWells->item(row, 0) && table_filteredWells->item(row, 0)->isSelected();
    pbAdd->setEnabled(any);
}

void NWISDialog::selectedStationSelectionChanged()
{
    bool any = false;
    for (int row = 0; row < table_displayedWells->rowCount() && !any; ++row)
        any = table_displayedWells->item(row, 0) && table_displayedWells->item(row, 0)->isSelected();
    pbRemove->setEnabled(any);
}

// Works in two passes: the rows to copy are collected first, so the displayed table can be
// enlarged once and then filled. Site ids are compared trimmed, and an id already displayed is
// skipped.
void NWISDialog::AddRows(bool selectedOnly)
{
    bool cursor = XUtility::SetWaitCursor();
    QSet<QString> displayed;
    for (int row = 0; row < table_displayedWells->rowCount(); ++row)
        displayed.insert(Trimmed(table_displayedWells->item(row, 0)));
    QList<int> rows;
    for (int row = 0; row < table_filteredWells->rowCount(); ++row) {
        const QTableWidgetItem* item = table_filteredWells->item(row, 0);
        if (!item || (selectedOnly && !item->isSelected()))
            continue;
        const QString id = Trimmed(item);
        if (displayed.contains(id))
            continue;
        // A site listed twice in the filtered list goes over once.
        displayed.insert(id);
        rows << row;
    }
    const bool sorting = table_displayedWells->isSortingEnabled();
    // With sorting on, setting the id cell could move the row at once, and the name written next
    // to the same index would land on another site.
    table_displayedWells->setSortingEnabled(false);
    // New rows go after the existing ones: with 5 rows displayed and 3 to add, the table grows to
    // 8 and next runs from 5 to 7.
    int next = table_displayedWells->rowCount();
    table_displayedWells->setRowCount(next + rows.size());
    for (int row : qAsConst(rows)) {
        const QTableWidgetItem* number = table_filteredWells->item(row, 0);
        const QTableWidgetItem* name = table_filteredWells->item(row, 1);
        table_displayedWells->setItem(next, 0, new QTableWidgetItem(number->text()));
        table_displayedWells->setItem(next, 1, new QTableWidgetItem(name ? name->text() : QString()));
        ++next;
        const QString id = Trimmed(number);
        // The full record is kept beside the table, since accept looks ids up in chosenSites and
        // passes over a row that has none. A record already chosen is not replaced.
        const auto found = foundSites.constFind(id);
        if (found != foundSites.cend() && !chosenSites.contains(id))
            chosenSites.insert(id, found.value());
    }
    // Adding selected rows turns sorting on, which also sorts the new rows; adding all rows
    // restores whatever state the table had.
    table_displayedWells->setSortingEnabled(selectedOnly ? true : sorting);
    ShowDisplayedCount();
    // Clearing the selection also disables Add, by way of filteredSiteSelectionChanged.
    table_filteredWells->clearSelection();
    XUtility::RestoreCursor(&cursor);
}

void NWISDialog::addAllClicked()
{
    AddRows(false);
}

void NWISDialog::addClicked()
{
    AddRows(true);
}

// Goes from the last row up, because removeRow shifts the rows below it: removing row 2 first
// would turn row 3 into row 2 and the scan would miss it.
void NWISDialog::RemoveRows(bool selectedOnly)
{
    for (int row = table_displayedWells->rowCount() - 1; row >= 0; --row) {
        const QTableWidgetItem* item = table_displayedWells->item(row, 0);
        if (selectedOnly && !(item && item->isSelected()))
            continue;
        // The id has to be read before removeRow, which deletes the item.
        chosenSites.remove(Trimmed(item));
        table_displayedWells->removeRow(row);
    }
    ShowDisplayedCount();
    pbRemove->setEnabled(false);
}

void NWISDialog::removeAllClicked()
{
    RemoveRows(false);
}

void NWISDialog::removeClicked()
{
    RemoveRows(true);
}

// Loads the collection's stored filters and sites into the widgets, restores pane sizes and window
// geometry, fills the displayed table, and only then lets filter changes through.
void NWISDialog::initialize()
{
    initialized = false;
    // foundSites refers to the search's own list, so this empties the search's result too before
    // the stored sites are put in.
    foundSites.clear();
    if (collection) {
        const NWISFiltrationOptions& f = collection->FiltrationOptions;
        for (auto it = f.Sites.cbegin(); it != f.Sites.cend(); ++it)
            if (!foundSites.contains(it.key()))
                foundSites.insert(it.key(), it.value());
        cbAutoApplyFilters->setChecked(f.AutoApply != 0);
        cbArea->setChecked(f.AreaActive);
        // An area key that is no longer in the list, such as that of a deleted saved view, gives
        // -1 and falls back to the current view at index 0.
        const int index = areaKeys.indexOf(f.Area);
        comboArea->setCurrentIndex(index >= 0 ? index : 0);
        (f.DataAvailability == 0 ? rbAutomated : f.DataAvailability == 1 ? rbManual : rbAllAbove)->setChecked(true);
        // Adding and removing rows changes this copy; the collection's own map is not written
        // until accept.
        chosenSites = collection->Sites;
    }

    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = WidgetSettingsPath(SettingsGroup());
    const QList<QWidget*> panes = {gbFilters, gbFilteredStations, gbDisplayedStations};
    // A pane without a stored size starts from its present width. The keys spv0 to spv2 follow the
    // pane order and must match those in saveSettings.
    QList<int> sizes;
    for (int i = 0; i < panes.size(); ++i)
        sizes << settings.value(group + QStringLiteral("spv%1").arg(i), panes[i]->width()).toInt();
    splitter->setSizes(sizes);
    if (!RestoreWidgetGeometry(this, SettingsGroup()))
        EnsureWidgetOnScreen(this);
    // Pending events such as layout and painting are handled now, while user input stays queued
    // until the table has been filled.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    bool cursor = XUtility::SetWaitCursor();
    table_displayedWells->setSortingEnabled(false);
    table_displayedWells->setRowCount(chosenSites.size());
    int row = 0;
    for (auto it = chosenSites.cbegin(); it != chosenSites.cend(); ++it, ++row) {
        table_displayedWells->setItem(row, 0, new QTableWidgetItem(it->SiteID));
        table_displayedWells->setItem(row, 1, new QTableWidgetItem(it->SiteName));
    }
    ShowDisplayedCount();
    XUtility::RestoreCursor(&cursor);

    // The flag is raised before the call, or filterChanged would return at once. This one call
    // stands in for all the changes ignored above: it marks the pages and searches if auto apply
    // is on.
    initialized = true;
    filterChanged();
}

// Stores the filters and the last search result, rebuilds the collection's sites from the
// displayed rows, gives kept sites their earlier styles back, and then saves the window settings
// and closes.
void NWISDialog::accept()
{
    search->Stop();
    if (collection) {
        NWISFiltrationOptions& f = collection->FiltrationOptions;
        f.AreaActive = cbArea->isChecked();
        // value() supplies the current view's key when the combo has no valid index.
        f.Area = areaKeys.value(comboArea->currentIndex(), QStringLiteral("Current View"));
        f.AutoApply = cbAutoApplyFilters->isChecked() ? 1 : 0;
        // The stored codes are 0 for automated, 1 for manual and 2 for all, as initialize reads
        // them. If no button is checked, the earlier code stays.
        if (rbAutomated->isChecked())
            f.DataAvailability = 0;
        if (rbManual->isChecked())
            f.DataAvailability = 1;
        if (rbAllAbove->isChecked())
            f.DataAvailability = 2;
        f.Sites.clear();
        for (auto it = foundSites.cbegin(); it != foundSites.cend(); ++it)
            f.Sites.insert(it.key(), it.value());

        // Taken before the clear, since the second loop below needs the old selection, visibility,
        // colours and symbols.
        const QMap<QString, NWISSite> previous = collection->Sites;
        collection->Sites.clear();
        int k = 0;
        for (int row = 0; row < table_displayedWells->rowCount(); ++row) {
            const QString id = Trimmed(table_displayedWells->item(row, 0));
            const auto chosen = chosenSites.constFind(id);
            // Rows without a chosen record and repeated ids are passed over, and they do not
            // advance k.
            if (chosen == chosenSites.cend() || collection->Sites.contains(id))
                continue;
            NWISSite site = chosen.value();
            // Colours repeat after 16 sites: k = 15 takes index 15 and k = 16 takes index 0 again.
            // Kept sites count in k too, although their colours are replaced further down.
            const QColor colour = XUtility::GetStandardColor(k % 16, QColor(Qt::blue));
            site.GWLLineColor = site.GWLSymbolColor = site.FlowLineColor = site.FlowSymbolColor = colour;
            double x = 0, y = 0;
            // A nonzero result means the position could not be converted; the site is then left
            // out of the collection and uses up no colour.
            if (XUtility::GeodeticToMap(site.Latitude, site.Longitude, QStringLiteral("WGE"), x, y,
                                        QStringLiteral("WGE")) != 0)
                continue;
            site.X = site.HomeX = x;
            site.Y = site.HomeY = y;
            site.Spread = 0;
            // Shown while its class's legend entry is on.
            site.Visible = collection->LegendVisibility.value(site.LegendClass, true);
            collection->Sites.insert(id, site);
            ++k;
        }
        // Sites that were in the collection before get their old settings over the defaults just
        // assigned, so the earlier visibility wins over the legend's. Position and the other
        // fields stay as set above.
        for (auto it = collection->Sites.begin(); it != collection->Sites.end(); ++it) {
            const auto before = previous.constFind(it.key());
            if (before == previous.cend())
                continue;
            NWISSite& site = it.value();
            site.Selected = before->Selected;
            site.Visible = before->Visible;
            site.FlowOn = before->FlowOn;
            site.FlowLineColor = before->FlowLineColor;
            site.FlowSymbolColor = before->FlowSymbolColor;
            site.FlowSymbol = before->FlowSymbol;
            site.GWLOn = before->GWLOn;
            site.GWLLineColor = before->GWLLineColor;
            site.GWLSymbolColor = before->GWLSymbolColor;
            site.GWLSymbol = before->GWLSymbol;
        }
    }
    saveSettings();
    // Emitted after the collection and settings are written, so whoever listens finds the new
    // state.
    emit closed();
    XDialog::accept();
}

// Writes the pane widths under the keys initialize reads; a missing size is stored as 0.
void NWISDialog::saveSettings()
{
    SaveWidgetGeometry(this, SettingsGroup());
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = WidgetSettingsPath(SettingsGroup());
    const QList<int> sizes = splitter->sizes();
    for (int i = 0; i < 3; ++i)
        settings.setValue(group + QStringLiteral("spv%1").arg(i), sizes.value(i));
}

// Closing the window stops a running search and keeps the geometry, but leaves the collection's
// filters and sites unwritten.
void NWISDialog::closeEvent(QCloseEvent* event)
{
    search->Stop();
    saveSettings();
    emit closed();
    XDialog::closeEvent(event);
}
