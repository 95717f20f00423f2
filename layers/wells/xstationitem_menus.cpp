// The three menus of a well collection: its tree entry's, one well's on the
// map, and the map selection's.
#include "layers/wells/xstationitem.h"

#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xtreestate.h"

#include <QIcon>
#include <QKeySequence>
#include <QMenu>

namespace {

// Rights of the signed-in user that open menu entries.
const int kAttributesRight = 11;
const int kMultivariateChartRight = 21;

} // namespace

// Builds the tree entry's menu afresh from the counts and check states of the moment. The menu has
// no parent, so whoever receives it must see to its deletion. A missing data object shortens
// nothing: the same entries are added, only with conditions that fail.
QMenu* XStationItem::BuildContextMenu()
{
    auto* menu = new QMenu;
    ZStationData* data = m_pStationData;
    // Without a data object both counts are 0, which makes the zoom conditions below false and
    // spares them a null test of their own.
    const int shown = data ? data->GetShownCount() : 0;
    const int selected = data ? data->GetSelectedCount() : 0;
    const bool visible = AllAncestorsChecked();
    // One shown baseline is enough to turn this true. ExportBaselines asks the data object again
    // when it runs, so this value only serves the menu.
    bool baselineShown = false;
    if (data)
        for (const CrossSectionBaseline& baseline : qAsConst(data->baselines))
            baselineShown = baselineShown || baseline.shown;

    AddMenuEntry(menu, "Show All Items", ":/images/show.png", this, SLOT(showAllItems()));
    AddMenuEntry(menu, "Hide All Items", ":/images/hide.png", this, SLOT(hideAllItems()));
    menu->addSeparator();
    AddMenuEntry(menu, "Open Attribute Table", ":/images/table.png", this, SLOT(OpenAttributeTableSlot()), visible);
    AddMenuEntry(menu, "Export Well Data", ":/images/export.png", this, SLOT(WellConstructionReport()));
    AddMenuEntry(menu, "Export Baselines to Shapefile", ":/images/export.png", this, SLOT(ExportBaselines()), baselineShown);
    AddMenuEntry(menu, "Export Wells to Shapefile", ":/images/export.png", this, SLOT(ExportWellsToShapefile()));
    menu->addSeparator();
    // Zooming needs shown wells and a branch that is checked all the way up. With 5 wells shown
    // but an ancestor unchecked, the condition is 5 > 0 && false, so it fails.
    AddMenuEntry(menu, "Zoom to All Wells", ":/images/goto.png", this, SLOT(ZoomToAllWells()), shown > 0 && visible);
    AddMenuEntry(menu, "Zoom to Selected Wells", ":/images/goto.png", this, SLOT(ZoomToSelectedWells()),
        selected > 0 && visible);
    menu->addSeparator();
    AddMenuEntry(menu, "Modify...", ":/images/edit.png", this, SLOT(Modify()));
    menu->addSeparator();
    AddTreeEntryTail(menu);
    return menu;
}

// Builds the menu for one well and, as a side effect, makes it the context well. The slots behind
// the entries take no argument, so SelectWell, UnselectWell and RemoveWell find their well through
// that member. A blank id returns null and leaves the previous context well in place; callers must
// test the result.
QMenu* XStationItem::BuildFeatureMenu(const QString& featureId)
{
    if (featureId.trimmed().isEmpty())
        return nullptr;
    m_ContextWellID = featureId;
    ZStationData* data = m_pStationData;
    // Points into wellDataMap and stays null for an id the map does not hold. It may only be used
    // while the map is unchanged, so the values needed are copied out before the menu is put
    // together.
    const WellData* well = nullptr;
    if (data) {
        const auto it = data->wellDataMap.constFind(featureId);
        if (it != data->wellDataMap.constEnd())
            well = &it.value();
    }
    // A well that is not in the map counts as unselected, so the condition of Select Well holds
    // for it and that of Deselect Well does not.
    const bool wellSelected = well && well->IsSelected;
    // Photos and documents (photos included) come with the well record.
    const int photos = well ? well->FurtherInteger1 : 0;
    const int documents = well ? well->FurtherInteger2 : 0;
    const int shown = data ? data->GetShownCount() : 0;
    const int selected = data ? data->GetSelectedCount() : 0;
    const XWellsState& state = XWellsState::Current();

    // The canvas is the menu's parent and deletes it at the latest with itself; deleting the menu
    // earlier is allowed and detaches it from the canvas.
    auto* menu = new QMenu(XMapState::Get()->canvas);
    QMenu* select = menu->addMenu(QStringLiteral("Select"));
    // AddMenuEntry hands back the new action, which lets a shortcut or a tooltip be attached in
    // the same statement. The conditions of this entry and of Deselect Well are opposites, so just
    // one of the two holds.
    AddMenuEntry(select, "Select Well", ":/images/select.png", this, SLOT(SelectWell()), !wellSelected)
        ->setShortcut(QKeySequence(QStringLiteral("S")));
    AddMenuEntry(select, "Select Wells within Radius", ":/images/radius.png", this, SLOT(SelectWellswithinRadius()));
    AddMenuEntry(select, "Select All Wells", ":/images/select.png", this, SLOT(SelectAll()));

    QMenu* deselect = menu->addMenu(QStringLiteral("Deselect"));
    AddMenuEntry(deselect, "Deselect Well", ":/images/unselect.png", this, SLOT(UnselectWell()), wellSelected)
        ->setShortcut(QKeySequence(QStringLiteral("V")));
    AddMenuEntry(deselect, "Deselect All Wells", ":/images/unselect.png", this, SLOT(DeselectAll()), selected > 0);

    QMenu* remove = menu->addMenu(QStringLiteral("Remove"));
    AddMenuEntry(remove, "Remove Well from Display", ":/images/delete.png", this, SLOT(RemoveWell()))
        ->setShortcut(QKeySequence(QStringLiteral("R")));
    AddMenuEntry(remove, "Remove Selected Wells from Display", ":/images/delete_selection.png", this,
        SLOT(RemoveSelectedStations()), selected > 0);
    // The difference is the number of shown wells left unselected, provided that selected wells
    // are counted among the shown ones. With 12 shown and 5 selected it is 7 and the condition
    // holds; with all 12 selected it is 0 and it fails.
    AddMenuEntry(remove, "Remove Unselected Wells from Display", ":/images/delete.png", this,
        SLOT(RemoveUnselectedStations()), shown - selected > 0);

    menu->addSeparator();
    // A missing right leaves the entry out of the menu altogether, unlike the counts, which are
    // passed on as the condition of an entry that is added in any case.
    if (state.HasRight(kAttributesRight))
        AddMenuEntry(menu, "Attributes", nullptr, this, SLOT(Attributes()));
    AddMenuEntry(menu, "Photos/Images", ":/images/photo.png", this, SLOT(DisplayPhotos()), photos > 0);
    AddMenuEntry(menu, "All Documents", ":/images/document.png", this, SLOT(DisplayDocuments()), documents > 0);
    AddMenuEntry(menu, "Cross Sections", ":/images/xsection.png", this, SLOT(DisplayCrossSection()));

    QMenu* piper = menu->addMenu(QIcon(QStringLiteral(":/images/piper.png")), QStringLiteral("Piper Diagram"));
    AddMenuEntry(piper, "Individual Wells", nullptr, this, SLOT(DisplaySwPiperDiagram()));
    AddMenuEntry(piper, "Multiple Selected Wells", nullptr, this, SLOT(DisplayMwPiperDiagram()));

    // This submenu shows its entries' tooltips.
    QMenu* series = menu->addMenu(QIcon(QStringLiteral(":/images/chart.png")), QStringLiteral("Time Series"));
    series->setToolTipsVisible(true);
    AddMenuEntry(series, "Groundwater Level", ":/images/waterlevel.png", this, SLOT(DisplayWaterLevel()));
    AddMenuEntry(series, "GW Quality/Subsurface Parameter", ":/images/waterquality.png", this, SLOT(DisplayWaterQuality()))
        ->setToolTip(QStringLiteral("Display time-series of groundwater quality data or\nsubsurface parameters"));
    // The separator belongs to the chart entry and is added under the same test, so the submenu
    // does not end in a stray line for users without the right.
    if (state.HasRight(kMultivariateChartRight)) {
        series->addSeparator();
        AddMenuEntry(series, "Multivariate Chart", ":/images/chart.png", this, SLOT(DisplayCharts()));
    }

    QMenu* exportMenu = menu->addMenu(QIcon(QStringLiteral(":/images/export.png")), QStringLiteral("Export"));
    AddMenuEntry(exportMenu, "Groundwater Level", ":/images/waterlevel.png", this, SLOT(GroundwaterLevelReport()));
    AddMenuEntry(exportMenu, "GW Quality/Subsurface Parameter", ":/images/waterquality.png", this,
        SLOT(GroundwaterQualityReport()));
    // Runs the same slot as Export Well Data in the tree entry's menu, so a change to
    // WellConstructionReport affects both.
    AddMenuEntry(exportMenu, "Well Data", ":/images/wellconstruction.png", this, SLOT(WellConstructionReport()));
    return menu;
}

// Builds the menu for the map selection, whose commands concern sets of wells. It returns null
// when no well is shown, so callers must test the result, and unlike BuildFeatureMenu it leaves
// the context well alone.
QMenu* XStationItem::BuildSelectionMenu()
{
    ZStationData* data = m_pStationData;
    const int shown = data ? data->GetShownCount() : 0;
    if (shown < 1)
        return nullptr;
    // No null test is needed here: shown can only reach 1 when there is a data object, and the
    // return above has dealt with every other case.
    const int selected = data->GetSelectedCount();
    auto* menu = new QMenu(XMapState::Get()->canvas);
    AddMenuEntry(menu, "Select Wells within Radius", ":/images/radius.png", this, SLOT(SelectWellswithinRadius()));
    AddMenuEntry(menu, "Select All Wells", ":/images/select.png", this, SLOT(SelectAll()));
    AddMenuEntry(menu, "Deselect All Wells", ":/images/unselect.png", this, SLOT(DeselectAll()), selected > 0);
    menu->addSeparator();
    AddMenuEntry(menu, "Remove Selected Wells from Display", ":/images/delete_selection.png", this,
        SLOT(RemoveSelectedStations()), selected > 0);
    AddMenuEntry(menu, "Remove Unselected Wells from Display", ":/images/delete.png", this, SLOT(RemoveUnselectedStations()),
        shown - selected > 0);
    return menu;
}

// The menu is built for each showing and not kept, since its conditions are worked out once, while
// it is being built.
void XStationItem::ShowContextMenu()
{
    RunMenu(BuildContextMenu());
}
