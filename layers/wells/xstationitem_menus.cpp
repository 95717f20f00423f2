// The three menus of a well collection: its tree entry's, one well's on the
// map, and the map selection's.
#include "layers/wells/xstationitem.h"

#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>

#include <functional>
#include <memory>

namespace {

// Rights of the signed-in user that open menu entries.
const int kAttributesRight = 11;
const int kMultivariateChartRight = 21;

QAction* Add(QMenu* menu, const char* text, const char* icon, QObject* receiver, const char* slot,
             bool enabled = true)
{
    QAction* action = icon ? menu->addAction(QIcon(QString::fromLatin1(icon)), QString::fromLatin1(text))
                           : menu->addAction(QString::fromLatin1(text));
    QObject::connect(action, SIGNAL(triggered()), receiver, slot);
    action->setEnabled(enabled);
    return action;
}

void Run(QMenu* menu)
{
    if (!menu)
        return;
    std::unique_ptr<QMenu> owned(menu);
    owned->exec(QCursor::pos());
}

} // namespace

QMenu* XStationItem::BuildContextMenu()
{
    auto* menu = new QMenu;
    ZStationData* data = m_pStationData;
    const int shown = data ? data->GetShownCount() : 0;
    const int selected = data ? data->GetSelectedCount() : 0;
    const bool visible = AllAncestorsChecked();
    bool baselineShown = false;
    if (data)
        for (const CrossSectionBaseline& baseline : qAsConst(data->baselines))
            baselineShown = baselineShown || baseline.shown;

    Add(menu, "Show All Items", ":/images/show.png", this, SLOT(showAllItems()));
    Add(menu, "Hide All Items", ":/images/hide.png", this, SLOT(hideAllItems()));
    menu->addSeparator();
    Add(menu, "Open Attribute Table", ":/images/table.png", this, SLOT(OpenAttributeTableSlot()), visible);
    Add(menu, "Export Well Data", ":/images/export.png", this, SLOT(WellConstructionReport()));
    Add(menu, "Export Baselines to Shapefile", ":/images/export.png", this, SLOT(ExportBaselines()), baselineShown);
    Add(menu, "Export Wells to Shapefile", ":/images/export.png", this, SLOT(ExportWellsToShapefile()));
    menu->addSeparator();
    Add(menu, "Zoom to All Wells", ":/images/goto.png", this, SLOT(ZoomToAllWells()), shown > 0 && visible);
    Add(menu, "Zoom to Selected Wells", ":/images/goto.png", this, SLOT(ZoomToSelectedWells()),
        selected > 0 && visible);
    menu->addSeparator();
    Add(menu, "Modify...", ":/images/edit.png", this, SLOT(Modify()));
    menu->addSeparator();
    XObjectList* tree = XTreeState::Current().tree;
    QAction* remove = menu->addAction(QIcon(QStringLiteral(":/images/remove.png")), QStringLiteral("Remove Item"));
    if (tree)
        connect(remove, SIGNAL(triggered()), tree, SLOT(removeObject()));
    menu->addSeparator();
    if (PreviousSibling())
        Add(menu, "Move Up", ":/images/northarrow.png", this, SLOT(moveUp()));
    if (NextSibling())
        Add(menu, "Move Down", ":/images/southarrow.png", this, SLOT(moveDown()));
    return menu;
}

QMenu* XStationItem::BuildFeatureMenu(const QString& featureId)
{
    if (featureId.trimmed().isEmpty())
        return nullptr;
    m_ContextWellID = featureId;
    ZStationData* data = m_pStationData;
    const WellData* well = nullptr;
    if (data) {
        const auto it = data->wellDataMap.constFind(featureId);
        if (it != data->wellDataMap.constEnd())
            well = &it.value();
    }
    const bool wellSelected = well && well->IsSelected;
    // Photos and documents (photos included) come with the well record.
    const int photos = well ? well->FurtherInteger1 : 0;
    const int documents = well ? well->FurtherInteger2 : 0;
    const int shown = data ? data->GetShownCount() : 0;
    const int selected = data ? data->GetSelectedCount() : 0;
    const XWellsState& state = XWellsState::Current();

    auto* menu = new QMenu(XMapState::Get()->canvas);
    QMenu* select = menu->addMenu(QStringLiteral("Select"));
    Add(select, "Select Well", ":/images/select.png", this, SLOT(SelectWell()), !wellSelected)
        ->setShortcut(QKeySequence(QStringLiteral("S")));
    Add(select, "Select Wells within Radius", ":/images/radius.png", this, SLOT(SelectWellswithinRadius()));
    Add(select, "Select All Wells", ":/images/select.png", this, SLOT(SelectAll()));

    QMenu* deselect = menu->addMenu(QStringLiteral("Deselect"));
    Add(deselect, "Deselect Well", ":/images/unselect.png", this, SLOT(UnselectWell()), wellSelected)
        ->setShortcut(QKeySequence(QStringLiteral("V")));
    Add(deselect, "Deselect All Wells", ":/images/unselect.png", this, SLOT(DeselectAll()), selected > 0);

    QMenu* remove = menu->addMenu(QStringLiteral("Remove"));
    Add(remove, "Remove Well from Display", ":/images/delete.png", this, SLOT(RemoveWell()))
        ->setShortcut(QKeySequence(QStringLiteral("R")));
    Add(remove, "Remove Selected Wells from Display", ":/images/delete_selection.png", this,
        SLOT(RemoveSelectedStations()), selected > 0);
    Add(remove, "Remove Unselected Wells from Display", ":/images/delete.png", this,
        SLOT(RemoveUnselectedStations()), shown - selected > 0);

    menu->addSeparator();
    if (state.HasRight(kAttributesRight))
        Add(menu, "Attributes", nullptr, this, SLOT(Attributes()));
    Add(menu, "Photos/Images", ":/images/photo.png", this, SLOT(DisplayPhotos()), photos > 0);
    Add(menu, "All Documents", ":/images/document.png", this, SLOT(DisplayDocuments()), documents > 0);
    Add(menu, "Cross Sections", ":/images/xsection.png", this, SLOT(DisplayCrossSection()));

    QMenu* piper = menu->addMenu(QIcon(QStringLiteral(":/images/piper.png")), QStringLiteral("Piper Diagram"));
    Add(piper, "Individual Wells", nullptr, this, SLOT(DisplaySwPiperDiagram()));
    Add(piper, "Multiple Selected Wells", nullptr, this, SLOT(DisplayMwPiperDiagram()));

    // This submenu shows its entries' tooltips.
    QMenu* series = menu->addMenu(QIcon(QStringLiteral(":/images/chart.png")), QStringLiteral("Time Series"));
    series->setToolTipsVisible(true);
    Add(series, "Groundwater Level", ":/images/waterlevel.png", this, SLOT(DisplayWaterLevel()));
    Add(series, "GW Quality/Subsurface Parameter", ":/images/waterquality.png", this, SLOT(DisplayWaterQuality()))
        ->setToolTip(QStringLiteral("Display time-series of groundwater quality data or\nsubsurface parameters"));
    if (state.HasRight(kMultivariateChartRight)) {
        series->addSeparator();
        Add(series, "Multivariate Chart", ":/images/chart.png", this, SLOT(DisplayCharts()));
    }

    QMenu* exportMenu = menu->addMenu(QIcon(QStringLiteral(":/images/export.png")), QStringLiteral("Export"));
    Add(exportMenu, "Groundwater Level", ":/images/waterlevel.png", this, SLOT(GroundwaterLevelReport()));
    Add(exportMenu, "GW Quality/Subsurface Parameter", ":/images/waterquality.png", this,
        SLOT(GroundwaterQualityReport()));
    Add(exportMenu, "Well Data", ":/images/wellconstruction.png", this, SLOT(WellConstructionReport()));
    return menu;
}

QMenu* XStationItem::BuildSelectionMenu()
{
    ZStationData* data = m_pStationData;
    const int shown = data ? data->GetShownCount() : 0;
    if (shown < 1)
        return nullptr;
    const int selected = data->GetSelectedCount();
    auto* menu = new QMenu(XMapState::Get()->canvas);
    Add(menu, "Select Wells within Radius", ":/images/radius.png", this, SLOT(SelectWellswithinRadius()));
    Add(menu, "Select All Wells", ":/images/select.png", this, SLOT(SelectAll()));
    Add(menu, "Deselect All Wells", ":/images/unselect.png", this, SLOT(DeselectAll()), selected > 0);
    menu->addSeparator();
    Add(menu, "Remove Selected Wells from Display", ":/images/delete_selection.png", this,
        SLOT(RemoveSelectedStations()), selected > 0);
    Add(menu, "Remove Unselected Wells from Display", ":/images/delete.png", this, SLOT(RemoveUnselectedStations()),
        shown - selected > 0);
    return menu;
}

void XStationItem::ShowContextMenu()
{
    Run(BuildContextMenu());
}

void XStationItem::ShowFeatureMenu(QString featureId)
{
    Run(BuildFeatureMenu(featureId));
}

void XStationItem::ShowSelectionMenu()
{
    Run(BuildSelectionMenu());
}
