/*
 * Shows the settings of an NWIS collection as table rows and writes edits straight back into it.
 * Fill builds the rows once from the collection, and the base class then connects the table, after
 * which edits arrive in ValueChanged and clicks in CellClicked. Data() stands before each access,
 * so the pane does nothing once the collection cannot be reached.
 */
#include "layers/nwis/xnwissettingtable.h"

#include "layers/nwis/xnwisitem.h"
#include "layers/nwis/znwisdata.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>

namespace {
// Both lists are positional, so their entries must keep the order of the base's row structures.
const XSiteSettingTable::LegendRows kLegendRows{XNWISSettingTable::LegendHeader, XNWISSettingTable::LegendVisibleRow,
                                                XNWISSettingTable::LegendOpacityRow, XNWISSettingTable::LegendWidthRow,
                                                XNWISSettingTable::LegendResetRow};
const XSiteSettingTable::DrawingRows kDrawingRows{XSiteSettingTable::LabelRow, XSiteSettingTable::LabelDisplayRow,
                                                  XNWISSettingTable::OpacityRow, XNWISSettingTable::LayerRow};
} // namespace

XNWISSettingTable::XNWISSettingTable(XNWISItem* item, QWidget* parent)
    : XSiteSettingTable(parent, RowCount, item), m_item(item)
{
    Fill();
    // Connected only now, so that filling the rows raised no change.
    FinishTable();
}

XNWISSettingTable::~XNWISSettingTable() = default;

// The base's m_site is tested first; m_item is used only when that still stands.
ZNWISData* XNWISSettingTable::Data() const
{
    return m_site ? m_item->Collection() : nullptr;
}

// Hands out the addresses of the collection's own flags, so the list is good only as long as the
// collection.
QList<XSiteSettingTable::Section> XNWISSettingTable::Sections() const
{
    ZNWISData* data = Data();
    if (!data)
        return {};
    // "Additional Information" has a flag of its own but folds with the
    // legend only.
    return {{GeneralHeader, &data->GeneralExpanded}, {LegendHeader, &data->legendSectionExpanded}};
}

void XNWISSettingTable::Fill()
{
    ZNWISData* data = Data();
    if (!data)
        return;
    FillGeneralRows(data->name, {tr("None"), tr("Site Name"), tr("Site ID")}, data->LabelField, data->LabelMode);
    FillOpacityAndLayerRows(OpacityRow, LayerRow, data->opacity, data->Layer);
    FillLegendRows(kLegendRows, data->legend);
    AddHeader(InformationHeader, tr("Additional Information"));
    AddLabel(DisplayedCountRow, tr("Number of displayed sites"));
    AddLabel(SelectedCountRow, tr("Number of selected sites"));
    // The counts need their rows in place, and folding comes last, when all rows exist.
    RefreshValues();
    CloseSections();
    ShowLegendRows();
}

void XNWISSettingTable::ShowLegendRows()
{
    if (ZNWISData* data = Data())
        for (int row = InformationHeader; row < RowCount; ++row)
            setRowHidden(row, !data->legendSectionExpanded);
}

void XNWISSettingTable::RefreshValues()
{
    if (ZNWISData* data = Data())
        SetCounts(DisplayedCountRow, data->ShownCount(), SelectedCountRow, data->SelectedCount());
}

// The base runs first, so ShowLegendRows reads the legend flag as the click left it.
void XNWISSettingTable::CellClicked(int row, int column)
{
    XSiteSettingTable::CellClicked(row, column);
    if (row == LegendHeader && column == 0)
        ShowLegendRows();
}

void XNWISSettingTable::ValueChanged(int row, int column)
{
    ZNWISData* data = Data();
    if (column != 1 || !data)
        return;
    if (row == NameRow) {
        XTreeState::Current().SetDocumentModified();
        // A name that is not taken ends here, leaving the window title and the map legend as they
        // were.
        if (!TakeTypedName(NameRow, &data->name, QString()))
            return;
        // The title text ends in an open bracket, which the name and "]" complete: "Stream Flow
        // Time Series [" and "Basin" give "Stream Flow Time Series [Basin]".
        if (QWidget* viewer = m_item->ViewerWindow())
            viewer->setWindowTitle(QCoreApplication::translate("XNWISItem", m_item->KindTexts().viewerTitle)
                                   + data->name + QStringLiteral("]"));
        m_item->UpdateOnMapLegend();
        return;
    }
    int value = 0;
    // TakeEdit must come first because it fills value. A row that ApplyLegendRow reports as
    // handled stops here, and the others go on to the drawing rows.
    if (!TakeEdit(row, column, true, &value) || ApplyLegendRow(kLegendRows, row, value, data->legend, m_site))
        return;
    ApplyDrawingRow(kDrawingRows, row, value, &data->LabelField, &data->LabelMode, &data->opacity, &data->Layer);
}
