/*
 * Fills the rows of the pane from the collection's data object and writes edits back into it. The
 * constructor fills first and connects last; from then on an edit arrives in ValueChanged, which
 * tries the name, then the shared legend and drawing rows, and keeps the symbol type for itself.
 * What an edit changes beyond the data, such as the glyphs, the legend or the viewer's title, is
 * passed on through the item.
 */
#include "layers/wqp/xnwqmcsettingtable.h"

#include "layers/wqp/vnwqmc.h"
#include "layers/wqp/xnwqmcsiteitem.h"
#include "layers/wqp/znwqmcdata.h"
#include "tree/xtreestate.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {
// Fill and ValueChanged share this table, so the legend rows that are filled are also the ones
// whose edits are recognised.
const XSiteSettingTable::LegendRows kLegendRows{
    XNWQMCSettingTable::LegendHeader, XNWQMCSettingTable::LegendVisibleRow, XNWQMCSettingTable::LegendOpacityRow,
    XNWQMCSettingTable::LegendWidthRow, XNWQMCSettingTable::LegendResetRow};
const XSiteSettingTable::DrawingRows kDrawingRows{XNWQMCSettingTable::PortalLabelRow,
                                                  XNWQMCSettingTable::PortalLabelDisplayRow,
                                                  XNWQMCSettingTable::OpacityRow, XNWQMCSettingTable::LayerRow};
} // namespace

XNWQMCSettingTable::XNWQMCSettingTable(XNWQMCSiteItem* item, QWidget* parent)
    : XSiteSettingTable(parent, RowCount, item), m_item(item)
{
    setWordWrap(false);
    Fill();
    // Connected only now, so that filling the rows raised no change.
    FinishTable();
    hide();
}

XNWQMCSettingTable::~XNWQMCSettingTable() = default;

ZNWQMCData* XNWQMCSettingTable::Data() const
{
    // m_item is a plain pointer that nothing here resets, so m_site is tested before it is
    // followed.
    return m_site ? m_item->SiteData() : nullptr;
}

QPixmap XNWQMCSettingTable::SymbolIcon(int symbolType)
{
    QImage image = VNWQMC::SymbolImage(symbolType).convertToFormat(QImage::Format_ARGB32);
    // ARGB32 keeps one QRgb per pixel, which is what lets the scan lines be read as such. A pixel
    // of value 0 stays transparent; any other, even a half-transparent one, becomes this opaque
    // blue.
    const QRgb paint = qRgba(55, 170, 253, 255);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] != 0)
                line[x] = paint;
    }
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image.scaledToHeight(13, Qt::SmoothTransformation));
}

QList<XSiteSettingTable::Section> XNWQMCSettingTable::Sections() const
{
    ZNWQMCData* data = Data();
    if (!data)
        return {};
    // The pointers lead into the data object, so folding a section changes the stored flag itself;
    // the list must not outlive that object.
    return {{GeneralHeader, &data->settingsGeneralOpen},
            {LegendHeader, &data->legendSectionExpanded},
            {InformationHeader, &data->sectionState16}};
}

void XNWQMCSettingTable::Fill()
{
    ZNWQMCData* data = Data();
    if (!data)
        return;
    AddHeader(GeneralHeader, tr("General"));
    AddLabel(NameRow, tr("Name"));
    AddNameCell(NameRow, data->name);
    AddLabel(SymbolTypeRow, tr("Symbol type"));
    AddCombo(SymbolTypeRow,
             {tr("triangle"), tr("triangle (left)"), tr("triangle (down)"), tr("triangle (right)"), tr("diamond"),
              tr("square"), tr("pentagon"), tr("hexagon"), tr("circle"), tr("star")},
             data->symbolType);
    if (auto* combo = qobject_cast<QComboBox*>(cellWidget(SymbolTypeRow, 1))) {
        // The position of an entry is its symbol number, so the texts above must keep the order of
        // VNWQMC::SymbolImage: "circle" is entry 8, with icon 8 and item data 8.
        for (int i = 0; i < combo->count(); ++i) {
            combo->setItemIcon(i, QIcon(SymbolIcon(i)));
            combo->setItemData(i, i);
        }
    }
    AddLabel(PortalLabelRow, tr("Label"));
    AddCombo(PortalLabelRow,
             {tr("None"), tr("Site Name"), tr("Site ID"), tr("Site Type"), tr("Organization ID"),
              tr("Organization Name")},
             data->labelField);
    FillDisplayLabelRow(PortalLabelDisplayRow, data->labelDisplay);
    FillOpacityAndLayerRows(OpacityRow, LayerRow, data->opacity, data->layer);
    FillLegendRows(kLegendRows, data->legend);
    AddHeader(InformationHeader, tr("Additional Information"));
    AddLabel(DisplayedCountRow, tr("Number of displayed sites"));
    AddLabel(SelectedCountRow, tr("Number of selected sites"));
    UpdateCounts();
    // Row 0 stands for the whole table: at 20 pixels every row is raised to 26, at 30 none is
    // touched.
    if (rowCount() > 0 && rowHeight(0) < 26)
        for (int row = 0; row < rowCount(); ++row)
            setRowHeight(row, 26);
    // Sections closed before (the flags live in the data object) start
    // closed.
    CloseSections();
}

void XNWQMCSettingTable::UpdateCounts()
{
    if (ZNWQMCData* data = Data())
        SetCounts(DisplayedCountRow, data->FeatureCount(), SelectedCountRow, data->SelectedFeatureCount());
}

void XNWQMCSettingTable::ValueChanged(int row, int column)
{
    ZNWQMCData* data = Data();
    int value = 0;
    if (row == NameRow && column == 1 && data) {
        XTreeState::Current().SetDocumentModified();
        if (!TakeTypedName(NameRow, &data->name, QString()))
            return;
        if (QWidget* viewer = m_item->Viewer())
            viewer->setWindowTitle(tr("Water Parameter Time Series [") + data->name + QStringLiteral("]"));
        m_item->UpdateOnMapLegend();
        return;
    }
    // The order of the tests matters: data is followed only after TakeEdit, told whether there is
    // any, has accepted the edit. A step that returns true has dealt with the row.
    if (!TakeEdit(row, column, data != nullptr, &value) || ApplyLegendRow(kLegendRows, row, value, data->legend, m_site)
        || ApplyDrawingRow(kDrawingRows, row, value, &data->labelField, &data->labelDisplay, &data->opacity,
                           &data->layer))
        return;
    if (row == SymbolTypeRow) {
        data->symbolType = value;
        // The glyphs, the icons of the legend children and the on-map legend all show the symbol,
        // so each is made again.
        m_item->Rebuild(true);
        m_item->BuildLegendChildren();
        m_item->UpdateOnMapLegend();
    }
}
