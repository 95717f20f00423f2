// The three menus of a weather-station collection: its tree entry's, one
// station's on the map, and the map selection's.
#include "layers/climate/xweatherstationitem.h"

#include "layers/climate/zweatherstation.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

#include <QKeySequence>
#include <QMenu>

// Builds three menus whose entries call the collection's slots by name; only the tree entry's menu
// is also run here, through ShowContextMenu, while the other two are handed back to their caller.
// The slots take no station id, so BuildFeatureMenu stores the clicked id as the current station
// before the menu opens, and the selection slots later read it. AddSelectionEntries supplies the
// entries that the station and selection menus share. Enabled states are worked out once, at build
// time.
QMenu* XWeatherStationItem::BuildContextMenu()
{
    auto* menu = new QMenu;
    // Both the entry itself and its ancestors must be checked. This gates only the attribute table
    // and the zoom; exports and Modify stay available for a hidden collection.
    const bool visible = IsChecked() && AllAncestorsChecked();
    AddMenuEntry(menu, "Show All Items", ":/images/show.png", this, SLOT(showAllItems()));
    AddMenuEntry(menu, "Hide All Items", ":/images/hide.png", this, SLOT(hideAllItems()));
    menu->addSeparator();
    AddMenuEntry(menu, "Open Attribute Table", ":/images/table.png", this, SLOT(OpenAttributeTableSlot()), visible);
    AddMenuEntry(menu, "Export Station Data", ":/images/export.png", this, SLOT(ExportData()));
    AddMenuEntry(menu, "Export Station to Shapefile", ":/images/export.png", this, SLOT(ExportStationsToShapefile()));
    menu->addSeparator();
    AddMenuEntry(menu, "Zoom to All Stations", ":/images/goto.png", this, SLOT(ZoomToAllLocations()), visible);
    menu->addSeparator();
    AddMenuEntry(menu, "Modify...", ":/images/edit.png", this, SLOT(Modify()));
    menu->addSeparator();
    AddTreeEntryTail(menu);
    return menu;
}

// Entries 4 to 7 of the station menu, which the selection menu shares; the
// selection menu puts a separator before the removal.
void XWeatherStationItem::AddSelectionEntries(QMenu* menu, bool separateRemoval)
{
    // With 0 selected, or no data object, deselecting and removing are greyed out; with 3 selected
    // both are enabled.
    const int selected = m_data ? m_data->SelectedCount() : 0;
    AddMenuEntry(menu, "Select Stations within Radius", ":/images/radius.png", this, SLOT(SelectStationswithinRadius()));
    AddMenuEntry(menu, "Select All Stations", ":/images/select.png", this, SLOT(SelectAll()));
    AddMenuEntry(menu, "Deselect All Stations", ":/images/unselect.png", this, SLOT(DeselectAll()), selected > 0);
    if (separateRemoval)
        menu->addSeparator();
    AddMenuEntry(menu, "Remove Selected Stations from Display", ":/images/delete_selection.png", this,
                 SLOT(RemoveSelectedStations()), selected > 0);
}

QMenu* XWeatherStationItem::BuildFeatureMenu(const QString& featureId)
{
    const QString id = featureId.trimmed();
    if (id.isEmpty() || !m_data)
        return nullptr;
    m_currentStationId = id;
    // An id that the collection doesn't hold counts as unselected, so "Select Station" is enabled,
    // but SelectStation looks the id up again and returns.
    const auto it = m_data->stations.constFind(id);
    const bool stationSelected = it != m_data->stations.constEnd() && it->IsSelected;
    auto* menu = new QMenu(XMapState::Get()->canvas);
    AddMenuEntry(menu, "Select Station", ":/images/select.png", this, SLOT(SelectStation()), !stationSelected)
        ->setShortcut(QKeySequence(QStringLiteral("S")));
    AddMenuEntry(menu, "Deselect Station", ":/images/unselect.png", this, SLOT(DeselectStation()), stationSelected)
        ->setShortcut(QKeySequence(QStringLiteral("V")));
    AddMenuEntry(menu, "Remove Station from Display", ":/images/delete.png", this, SLOT(RemoveStation()))
        ->setShortcut(QKeySequence(QStringLiteral("R")));
    menu->addSeparator();
    AddSelectionEntries(menu, false);
    menu->addSeparator();
    AddMenuEntry(menu, "Time Series", ":/images/chart.png", this, SLOT(DisplayTimeSeries()));
    return menu;
}

QMenu* XWeatherStationItem::BuildSelectionMenu()
{
    // A null return means no menu opens. The current station is left as it was, and the radius
    // search may still use it as its centre.
    if (!m_data || m_data->stations.isEmpty())
        return nullptr;
    auto* menu = new QMenu(XMapState::Get()->canvas);
    AddSelectionEntries(menu, true);
    return menu;
}

void XWeatherStationItem::ShowContextMenu()
{
    RunMenu(BuildContextMenu());
}
