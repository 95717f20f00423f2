/*
 * Lets the user edit an aerial photograph's name and drawing depth in a two-column table. Edits
 * arrive in ValueChanged: a name goes through TakeName, while a depth change ends the running
 * downloads, stores the value, drops the drawn tiles and has the folder fetch them again. That
 * order keeps tiles of the old depth from mixing with new ones.
 */
#include "layers/basemaps/xtiledmapsettingtable.h"

#include "layers/basemaps/tiledmapdownloads.h"
#include "layers/basemaps/vtiledmap.h"
#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/xmapfolder.h"
#include "layers/basemaps/xtiledmapitem.h"
#include "layers/basemaps/ztiledmapdata.h"
#include "service/aerialphotodata.h"
#include "tree/xslidercontrol.h"

XTiledMapSettingTable::XTiledMapSettingTable(XTiledMapItem* item, QWidget* parent)
    : XPropertyTableWidget(parent), m_item(item)
{
    SetUpTable(RowCount, tr("Setting"), tr("Value"));
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    SetSectionHeader(GeneralHeader, tr("General"));
    SetSectionLabel(NameRow, tr("Name"));
    ZTiledMapData* data = item ? item->TiledMap() : nullptr;
    auto* name = new QTableWidgetItem(data ? data->name : QString());
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsSelectable);
    setItem(NameRow, 1, name);
    SetSectionLabel(LayerRow, tr("Layer"));
    setCellWidget(LayerRow, 1, new XSliderControl(this, LayerRow, 1, 1000, 2000, data ? data->Photo()->Layer : 1000));
    resizeRowToContents(LayerRow);
    FinishTable();
}

XTiledMapSettingTable::~XTiledMapSettingTable() = default;

QList<XPropertyTableWidget::Section> XTiledMapSettingTable::Sections() const
{
    // The caller gets a writable pointer to the flag, which a const method can only hand out
    // through the cast.
    return {{GeneralHeader, const_cast<bool*>(&m_generalOpen)}};
}

XSliderControl* XTiledMapSettingTable::LayerSlider() const
{
    return qobject_cast<XSliderControl*>(cellWidget(LayerRow, 1));
}

void XTiledMapSettingTable::CellClicked(int row, int column)
{
    if (row != GeneralHeader || column != 0)
        return;
    if (FlipClickedSection(row, column))
        ToggleSection(row);
}

void XTiledMapSettingTable::ValueChanged(int row, int column)
{
    // Filling the table in the constructor can also report changes; until the table is ready they
    // are not user edits.
    if (!IsReady() || column == 0 || !m_item || !m_item->TiledMap())
        return;
    ZTiledMapData* data = m_item->TiledMap();
    if (row == NameRow) {
        TakeName(NameRow, &data->name, m_item);
        return;
    }
    if (row != LayerRow || !LayerSlider())
        return;
    XBaseMapsState& state = XBaseMapsState::Current();
    // Tiles under way are drawn at the old depth: they end first.
    if (TiledMapDownloads* downloads = state.TileDownloads())
        downloads->WaitForThreads();
    state.SetStopLoading(false);
    // The depth is written to the photograph entry itself, and before the folder's update, so that
    // the redrawn tiles find the new value.
    data->Photo()->Layer = int(LayerSlider()->value());
    if (VTiledMap* tiles = m_item->Tiles())
        tiles->RemoveAllTileActors();
    if (auto* folder = qobject_cast<XMapFolder*>(m_item->ParentItem()))
        folder->UpdateTilesForView();
}
