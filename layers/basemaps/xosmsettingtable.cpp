/*
 * Lets the user edit a web-tile map's name, opacity, layer and zoom range, and writes accepted
 * values straight into the shared data object. An edit arrives in ValueChanged; opacity only needs
 * a new render, while layer and zoom changes remove the tiles and go through Redraw. The map must
 * not be null when the pane is made, and map, visual and entry are held by plain pointers.
 */
#include "layers/basemaps/xosmsettingtable.h"

#include "data/xmessagesink.h"
#include "layers/basemaps/vosm.h"
#include "layers/basemaps/zosm.h"
#include "map/xmapstate.h"
#include "tree/xslidercontrol.h"
#include "tree/xtreestate.h"

#include <QHeaderView>
#include <QTreeWidgetItem>

#include <vtkRenderWindow.h>

XOSMSettingTable::XOSMSettingTable(ZOSM* map, VOSM* visual, QTreeWidgetItem* entry, QWidget* parent)
    : XPropertyTableWidget(parent), m_map(map), m_visual(visual), m_entry(entry)
{
    SetUpTable(RowCount, tr("Setting"), tr("Value"));
    setWordWrap(false);
    SetSectionHeader(GeneralHeader, tr("General"));
    SetSectionLabel(NameRow, tr("Name"));
    auto* name = new QTableWidgetItem(m_map->name);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsSelectable);
    setItem(NameRow, 1, name);
    SetSectionLabel(OpacityRow, tr("Opacity"));
    // The slider takes whole numbers, so a fraction in the stored opacity is cut off for display.
    setCellWidget(OpacityRow, 1, new XSliderControl(this, OpacityRow, 1, 0, 100, int(m_map->opacity)));
    SetSectionLabel(LayerRow, tr("Layer"));
    setCellWidget(LayerRow, 1, new XSliderControl(this, LayerRow, 1, 1000, 2000, m_map->layer));
    SetSectionLabel(MinZoomRow, tr("Min. Zoom Level"));
    setCellWidget(MinZoomRow, 1, new XSliderControl(this, MinZoomRow, 1, 0, 25, m_map->minZoomLevel));
    SetSectionLabel(MaxZoomRow, tr("Max. Zoom Level"));
    setCellWidget(MaxZoomRow, 1, new XSliderControl(this, MaxZoomRow, 1, 0, 25, m_map->maxZoomLevel));
    resizeRowToContents(MaxZoomRow);
    FinishTable();
}

XOSMSettingTable::~XOSMSettingTable() = default;

QList<XPropertyTableWidget::Section> XOSMSettingTable::Sections() const
{
    // The fold state belongs to this pane, not to the map, so a new pane starts open. The cast is
    // needed because the method is const while the section wants a writable flag.
    return {{GeneralHeader, const_cast<bool*>(&m_generalOpen)}};
}

XSliderControl* XOSMSettingTable::Slider(int row) const
{
    return qobject_cast<XSliderControl*>(cellWidget(row, 1));
}

// Puts a value back without ValueChanged taking it for an edit. The previous ready state is
// restored, not simply set to true, so a call while the pane is not ready leaves it so.
void XOSMSettingTable::SetSlider(int row, int value)
{
    if (XSliderControl* slider = Slider(row)) {
        const bool ready = m_ready;
        m_ready = false; // putting a value back is no edit
        slider->setValue(float(value));
        m_ready = ready;
    }
}

void XOSMSettingTable::CellClicked(int row, int column)
{
    if (row != GeneralHeader || column != 0)
        return;
    if (FlipClickedSection(row, column))
        ToggleSection(row);
}

void XOSMSettingTable::ValueChanged(int row, int column)
{
    // Lets through only edits in the value column of the rows below the header; the default case
    // below can therefore mean nothing but the two zoom rows.
    if (!IsReady() || column != 1 || row < NameRow || row > MaxZoomRow || !m_map)
        return;
    switch (row) {
    case NameRow:
        TakeName(NameRow, &m_map->name, m_entry);
        return;
    case OpacityRow: {
        m_map->opacity = Slider(OpacityRow)->value();
        if (m_visual) {
            m_visual->ApplyOpacity();
            if (vtkRenderWindow* window = XMapState::Get()->renderWindow)
                window->Render();
        }
        return;
    }
    case LayerRow: {
        const int layer = int(Slider(LayerRow)->value());
        // A slider move that ends on the same whole number costs no reload.
        if (layer == m_map->layer)
            return;
        m_map->layer = layer;
        if (m_visual)
            m_visual->RemoveTiles(true);
        Redraw();
        return;
    }
    default: {
        // Both sliders are read whichever moved, as the rule concerns the pair. Equal values are
        // refused too: 7 and 7 fails, 7 and 8 passes.
        const int minimum = int(Slider(MinZoomRow)->value()), maximum = int(Slider(MaxZoomRow)->value());
        if (minimum >= maximum) {
            XMessageSink::Show(XMessageSink::Warning, tr("Max. Zoom Level must be greater than Min. Zoom Level.\n\n"),
                               XTreeState::Current().AppTitle());
            // The data object still holds the last accepted range, so both sliders return to it.
            SetSlider(MinZoomRow, m_map->minZoomLevel);
            SetSlider(MaxZoomRow, m_map->maxZoomLevel);
            return;
        }
        m_map->minZoomLevel = minimum;
        m_map->maxZoomLevel = maximum;
        // The level in use must lie in the new range: with 5 to 12, a current level of 15 becomes
        // 12 and one of 3 becomes 5.
        m_map->currentZoomLevel = qBound(minimum, m_map->currentZoomLevel, maximum);
        if (m_visual)
            m_visual->RemoveTiles(true);
        // Unlike a layer change, a new zoom range also empties the memory cache before drawing.
        m_map->ClearMemoryCache();
        Redraw();
        return;
    }
    }
}

void XOSMSettingTable::Redraw()
{
    // Keys still marked as pending are forgotten before Create runs, so they do not stand in the
    // way of new requests.
    m_map->ClearPendingKeys();
    if (m_visual)
        m_visual->Create(false, 0);
}
