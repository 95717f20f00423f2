/*
 * Shows a view's name, opacity, colour and vertex switch as table rows and writes edits back to
 * the view's data. The constructor fills the cells from the data; later edits arrive in
 * ValueChanged, which stores the value and redraws the map. Name, colour and vertex changes go
 * through the item's Rebuild, while opacity is set directly on the actors that are already there.
 */
#include "layers/views/xviewsettingtable.h"

#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "layers/views/xviewitem.h"
#include "map/vview.h"
#include "map/xmapstate.h"
#include "map/zviewdata.h"
#include "tree/qint32item.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xslidercontrol.h"
#include "tree/xtreestate.h"

#include <vtkActor.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>

XViewSettingTable::XViewSettingTable(XViewItem* item, QWidget* parent)
    : XPropertyTableWidget(parent ? parent : XTreeState::Current().settingDock), m_item(item)
{
    SetUpTable(RowCount, tr("Setting"), tr("Value"));
    ZViewData* d = item->ViewData();
    SetSectionHeader(GeneralRow, tr("General"));
    SetSectionLabel(NameRow, tr("Name"));
    SetSectionLabel(OpacityRow, tr("Opacity"));
    SetSectionLabel(ColourRow, tr("Polygon Color"));
    SetSectionLabel(VerticesRow, tr("Show Vertices"));
    setItem(NameRow, 1, new QTableWidgetItem(d->name));
    m_opacity = new XSliderControl(this, OpacityRow, 1, 0, 100, int(d->opacity));
    setCellWidget(OpacityRow, 1, m_opacity);
    auto* colour = new XColorPicker(this, ColourRow, 1);
    colour->setCurrentColor(d->polygonColor);
    setCellWidget(ColourRow, 1, colour);
    setItem(VerticesRow, 1, new QInt32Item(d->showVertices, QString()));
    FinishTable();
}

XViewSettingTable::~XViewSettingTable() = default;

void XViewSettingTable::CellClicked(int row, int column)
{
    if (row == GeneralRow && column == 0)
        ToggleSection(GeneralRow);
}

void XViewSettingTable::ValueChanged(int row, int column)
{
    // Changes that arrive before the table is ready, or in the label column, are not edits of the
    // view and must not mark the document as modified.
    if (!m_ready || column == 0)
        return;
    ZViewData* d = m_item->ViewData();
    if (!d)
        return;
    XTreeState::Current().SetDocumentModified();
    switch (row) {
    case NameRow:
        // A name that TakeName turns down causes no rebuild.
        if (TakeName(row, &d->name, m_item))
            m_item->Rebuild(true);
        return;
    case OpacityRow: {
        d->opacity = m_opacity->value();
        if (VView* visual = m_item->ViewVisual()) {
            // Outline and handles at once, without a rebuild.
            vtkPropCollection* props = visual->GetCollection(0);
            props->InitTraversal();
            // Props that are not vtkActors give null in the cast and are passed over.
            while (vtkProp* prop = props->GetNextProp())
                if (auto* actor = vtkActor::SafeDownCast(prop))
                    actor->GetProperty()->SetOpacity(d->opacity / 100.0);
        }
        // Setting the property does not redraw by itself, so the window is rendered here. The
        // slider's 0 to 100 has become VTK's 0 to 1 by now: 35 is 0.35.
        if (vtkRenderWindow* window = XMapState::Get()->renderWindow)
            window->Render();
        return;
    }
    case ColourRow:
        if (auto* picker = qobject_cast<XColorPicker*>(cellWidget(row, 1))) {
            d->polygonColor = picker->picker->currentColor();
            m_item->Rebuild(true);
        }
        return;
    case VerticesRow:
        d->showVertices = item(row, 1)->data(Qt::EditRole).toInt();
        m_item->Rebuild(true);
        return;
    default:
        return;
    }
}
