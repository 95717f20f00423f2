// The three menus of a surface-water station collection: its tree entry's,
// one station's on the map, and the map selection's.
#include "layers/surfacewater/xswstationitem.h"

#include "layers/common/xmenu.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/zswstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xrememberedfolder.h"

#include <QIcon>
#include <QKeySequence>
#include <QMenu>

// Works without a data object too: the shown count is then 0, which disables both zoom entries and
// leaves the others as they are.
QMenu* XSWStationItem::BuildItemMenu()
{
    auto* menu = new QMenu;
    ZSWStationData* data = m_stationData;
    const int shown = data ? data->GetShownCount() : 0;
    // The attribute table entry asks only for this flag, while the zoom entries need a shown
    // station as well.
    const bool visible = AllAncestorsChecked();

    // SLOT turns the slot into text that Qt looks up at run time, so a renamed slot still compiles
    // here and its menu entry then does nothing.
    AddMenuEntry(menu, "Show All Items", ":/images/show.png", this, SLOT(showAllItems()));
    AddMenuEntry(menu, "Hide All Items", ":/images/hide.png", this, SLOT(hideAllItems()));
    menu->addSeparator();
    AddMenuEntry(menu, "Open Attribute Table", ":/images/table.png", this, SLOT(OpenAttributeTableSlot()), visible);
    AddMenuEntry(menu, "Export Station Data", ":/images/export.png", this, SLOT(ExportData()));
    AddMenuEntry(menu, "Export Stations to Shapefile", ":/images/export.png", this,
                 SLOT(ExportStationsToShapefile()));
    menu->addSeparator();
    AddMenuEntry(menu, "Zoom to All Stations", ":/images/goto.png", this, SLOT(ZoomToAllSWStations()),
                 shown > 0 && visible);
    // Enabled by the shown count as well: with nothing selected the command
    // says so.
    AddMenuEntry(menu, "Zoom to Selected Stations", ":/images/goto.png", this, SLOT(ZoomToSelectedSWStations()),
                 shown > 0 && visible);
    menu->addSeparator();
    AddMenuEntry(menu, "Modify...", ":/images/edit.png", this, SLOT(Modify()));
    menu->addSeparator();
    XRememberedFolder::AddRemoveAndMoveEntries(menu, this);
    return menu;
}

// Builds the menu of one station and makes that station the current one, a change that outlasts
// the menu. A blank id gives null and leaves the current station alone. An id the collection does
// not hold still gets a menu, with photos and documents disabled.
QMenu* XSWStationItem::BuildFeatureMenu(const QString& featureId)
{
    if (featureId.trimmed().isEmpty())
        return nullptr;
    // SelectSWStation, DeselectSWStation and RemoveSWStation take no argument and read the id
    // stored here, so it has to be set before the menu runs.
    m_currentStationID = featureId;
    ZSWStationData* data = m_stationData;
    const SWStationData* station = nullptr;
    if (data) {
        // constFind does not insert a missing id or detach the map, as operator[] could. The
        // pointer is good only until the map changes, so just the two counts are taken from it,
        // before the menu is built.
        const auto it = data->stations.constFind(featureId);
        if (it != data->stations.constEnd())
            station = &it.value();
    }
    const bool stationSelected = data && data->IsFeatureSelected(featureId);
    const int photos = station ? station->NumberOfPhotos : 0;
    const int documents = station ? station->NumberOfDocuments : 0;
    const int shown = data ? data->GetShownCount() : 0;
    const int selected = data ? data->GetSelectedCount() : 0;

    // The canvas as parent deletes the menu with itself if nobody has done so before; deleting the
    // menu sooner takes it off the canvas's child list.
    auto* menu = new QMenu(XMapState::Get()->canvas);
    QMenu* select = menu->addMenu(QStringLiteral("Select"));
    QMenu* deselect = menu->addMenu(QStringLiteral("Deselect"));
    QMenu* remove = menu->addMenu(QStringLiteral("Remove"));
    menu->addSeparator();

    AddMenuEntry(select, "Select Station", ":/images/select.png", this, SLOT(SelectSWStation()), !stationSelected)
        ->setShortcut(QKeySequence(QStringLiteral("S")));
    AddMenuEntry(select, "Select All Stations", ":/images/select.png", this, SLOT(SelectAll()));
    AddMenuEntry(deselect, "Deselect Station", ":/images/unselect.png", this, SLOT(DeselectSWStation()),
                 stationSelected)
        ->setShortcut(QKeySequence(QStringLiteral("V")));
    AddMenuEntry(deselect, "Deselect All Stations", ":/images/unselect.png", this, SLOT(DeselectAll()), selected > 0);
    AddMenuEntry(remove, "Remove Station from Display", ":/images/delete.png", this, SLOT(RemoveSWStation()))
        ->setShortcut(QKeySequence(QStringLiteral("R")));
    AddMenuEntry(remove, "Remove Selected Stations from Display", ":/images/delete_selection.png", this,
                 SLOT(RemoveSelectedStations()), selected > 0);
    // With 12 stations shown and 5 selected, 7 are left and the entry is enabled; with all 12
    // selected the difference is 0 and it is greyed out.
    AddMenuEntry(remove, "Remove Unselected Stations from Display", ":/images/delete.png", this,
                 SLOT(RemoveUnselectedStations()), shown - selected > 0);

    AddMenuEntry(menu, "Photos/Images", ":/images/photo.png", this, SLOT(DisplayPhotos()), photos > 0);
    AddMenuEntry(menu, "All Documents", ":/images/document.png", this, SLOT(DisplayDocuments()), documents > 0);

    QMenu* piper = menu->addMenu(QIcon(QStringLiteral(":/images/piper.png")), QStringLiteral("Piper Diagram"));
    AddMenuEntry(piper, "Individual Stations", nullptr, this, SLOT(DisplaySsPiperDiagram()));
    AddMenuEntry(piper, "Multiple Selected Stations", nullptr, this, SLOT(DisplayMsPiperDiagram()));

    // addMenu(QMenu*) takes no ownership, so the parent given here is what deletes this submenu
    // with the feature menu. Being a child does not show it: it gets its place, between Piper
    // Diagram and Export, from the addMenu call further down.
    auto* series = new XMenu(QStringLiteral("Time Series"), menu);
    series->setIcon(QIcon(QStringLiteral(":/images/chart.png")));
    AddMenuEntry(series, "Stream Flow", ":/images/flow.png", this, SLOT(DisplayFlow()));
    AddMenuEntry(series, "Effluent/Water Supply", ":/images/discharge.png", this, SLOT(DisplayEffluent()));
    AddMenuEntry(series, "Water Parameter", ":/images/waterquality.png", this, SLOT(DisplayWaterQuality()))
        ->setToolTip(QStringLiteral("Display time-series of water quality data or\nchemical/physical parameters"));
    // The separator is added together with the entry it sets apart, so without the right the
    // submenu ends at Water Parameter.
    if (XSiteLookupState::Current().HasRight(kMultivariateChartRight)) {
        series->addSeparator();
        AddMenuEntry(series, "Multivariate Chart", ":/images/chart.png", this, SLOT(DisplayCharts()));
    }
    menu->addMenu(series);

    QMenu* exportMenu = menu->addMenu(QIcon(QStringLiteral(":/images/export.png")), QStringLiteral("Export"));
    AddMenuEntry(exportMenu, "Stream Flow", ":/images/flow.png", this, SLOT(FlowReport()));
    AddMenuEntry(exportMenu, "Effluent/Water Supply", ":/images/discharge.png", this, SLOT(EffluentReport()));
    AddMenuEntry(exportMenu, "Water Parameter", ":/images/waterquality.png", this, SLOT(WaterQualityReport()));
    return menu;
}

QMenu* XSWStationItem::BuildSelectionMenu()
{
    ZSWStationData* data = m_stationData;
    const int shown = data ? data->GetShownCount() : 0;
    // A missing data object also counts as 0 shown, so this one test covers both cases and data is
    // used unchecked below.
    if (shown < 1)
        return nullptr;
    const int selected = data->GetSelectedCount();
    auto* menu = new QMenu(XMapState::Get()->canvas);
    AddMenuEntry(menu, "Select All Stations", ":/images/select.png", this, SLOT(SelectAll()));
    AddMenuEntry(menu, "Deselect All Stations", ":/images/unselect.png", this, SLOT(DeselectAll()), selected > 0);
    menu->addSeparator();
    AddMenuEntry(menu, "Remove Selected Stations from Display", ":/images/delete_selection.png", this,
                 SLOT(RemoveSelectedStations()), selected > 0);
    AddMenuEntry(menu, "Remove Unselected Stations from Display", ":/images/delete.png", this,
                 SLOT(RemoveUnselectedStations()), shown - selected > 0);
    return menu;
}

// The item menu has no parent widget, so Qt's object tree will not free it; that is left to
// RunMenu.
void XSWStationItem::ShowContextMenu()
{
    RunMenu(BuildItemMenu());
}
