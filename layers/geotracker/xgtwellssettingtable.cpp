#include "layers/geotracker/xgtwellssettingtable.h"

#include "layers/geotracker/xgtustitem.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtust.h"
#include "layers/geotracker/zgtwells.h"
#include "tree/xtreestate.h"


namespace {

const XSiteSettingTable::LegendRows kLegendRows{
    XGTLayerSettingTable::LegendHeader, XGTLayerSettingTable::LegendVisibleRow, XGTLayerSettingTable::LegendOpacityRow,
    XGTLayerSettingTable::LegendWidthRow, XGTLayerSettingTable::LegendResetRow};

} // namespace

XGTLayerSettingTable::XGTLayerSettingTable(XSiteCollectionItem* item, ZCleanupSiteData* data, QWidget* parent,
                                           int rows, const QStringList& labelEntries)
    : XSiteSettingTable(parent, rows, item), m_data(data)
{
    setWordWrap(false);
    if (!data)
        return;
    FillGeneralRows(data->name, labelEntries, data->labelField, data->labelDisplay);
    FillOpacityAndLayerRows(OpacityRow, LayerRow, data->opacity, data->layer);
    FillLegendRows(kLegendRows, data->legend);
    AddHeader(SymbolHeader, tr("Symbol"));
    AddLabel(SymbolSizeRow, tr("Symbol Size"));
}

XGTLayerSettingTable::~XGTLayerSettingTable() = default;

ZCleanupSiteData* XGTLayerSettingTable::Data() const
{
    return m_site ? m_data : nullptr;
}

QList<XSiteSettingTable::Section> XGTLayerSettingTable::Sections() const
{
    ZCleanupSiteData* data = Data();
    if (!data)
        return {};
    // The layers' third group flag holds the symbol section (the second is
    // stored for the document only).
    return {{GeneralHeader, &data->generalSectionOpen},
            {LegendHeader, &data->legendSectionExpanded},
            {SymbolHeader, &data->unreadSectionFlag}};
}

void XGTLayerSettingTable::ShowSymbolRows()
{
    ZCleanupSiteData* data = Data();
    if (!data)
        return;
    for (int r = SymbolHeader + 1; r < rowCount(); ++r)
        setRowHidden(r, !data->unreadSectionFlag);
}

void XGTLayerSettingTable::CellClicked(int row, int column)
{
    XSiteSettingTable::CellClicked(row, column);
    if (row == SymbolHeader && column == 0)
        ShowSymbolRows();
}

void XGTLayerSettingTable::ValueChanged(int row, int column)
{
    ZCleanupSiteData* data = Data();
    if (column != 1 || !data || !m_site)
        return;
    if (row == NameRow) {
        XTreeState::Current().SetDocumentModified();
        if (Rename())
            m_site->UpdateOnMapLegend();
        return;
    }
    int value = 0;
    if (!TakeEdit(row, column, true, &value) || ApplyLegendRow(kLegendRows, row, value, data->legend, m_site)
        || ApplyDrawingRow(row, value, OpacityRow, LayerRow,
                           {&data->labelField, &data->labelDisplay, &data->opacity, &data->layer}))
        return;
    if (row == SymbolSizeRow) {
        if (qint32* index = SymbolSizeIndex()) {
            *index = value;
            m_site->Rebuild(true);
        }
    }
}

// --- Wells ----------------------------------------------------------------------

XGTWellsSettingTable::XGTWellsSettingTable(XGTWellItem* item, ZGTWells* data, QWidget* parent)
    : XGTLayerSettingTable(item, data, parent, WellRowCount,
                           {tr("None"), tr("Field Point Name"), tr("Value Count (WL)"), tr("Value Count (WQ)")}),
      m_wellItem(item), m_wells(data)
{
    if (data) {
        AddCombo(SymbolSizeRow, {tr("Dot"), tr("Tiny"), tr("Small"), tr("Medium"), tr("Large"), tr("XL"), tr("XXL")},
                 data->Parameters.symbolSizeIndex);
        AddHeader(InformationHeader, tr("Additional Information"));
        AddLabel(DisplayedRow, tr("Number of displayed wells"));
        AddLabel(SelectedRow, tr("Number of selected wells"));
        UpdateTable();
        CloseSections();
        ShowSymbolRows();
    }
    FinishTable();
}

XGTWellsSettingTable::~XGTWellsSettingTable() = default;

void XGTWellsSettingTable::UpdateTable()
{
    if (!Data() || !m_wells)
        return;
    SetCounts(DisplayedRow, m_wells->ShownCount(), SelectedRow, m_wells->SelectedCount());
}

qint32* XGTWellsSettingTable::SymbolSizeIndex() const
{
    return Data() ? &m_wells->Parameters.symbolSizeIndex : nullptr;
}

bool XGTWellsSettingTable::Rename()
{
    if (!TakeTypedName(NameRow, &m_wells->name, NotUniqueText()))
        return false;
    const QString& name = m_wells->name;
    if (QWidget* level = m_wellItem->SiteWindow(XGTWellItem::LevelViewer))
        level->setWindowTitle(tr("Groundwater Level Elevation Time Series [") + name + QStringLiteral("]"));
    if (QWidget* quality = m_wellItem->SiteWindow(XGTWellItem::QualityViewer))
        quality->setWindowTitle(tr("Groundwater Parameter Time Series [") + name + QStringLiteral("]"));
    return true;
}

// --- Tanks -----------------------------------------------------------------------

XGTUSTSettingTable::XGTUSTSettingTable(XGTUSTItem* item, ZGTUST* data, QWidget* parent)
    : XGTLayerSettingTable(item, data, parent, TankRowCount, {tr("None"), tr("Business Name")}), m_tanks(data)
{
    if (data) {
        AddCombo(SymbolSizeRow, {tr("Dot"), tr("Tiny"), tr("Small"), tr("Medium"), tr("Large"), tr("XL"), tr("XXL")},
                 data->Parameters.symbolSizeIndex);
        CloseSections();
        ShowSymbolRows();
    }
    FinishTable();
}

XGTUSTSettingTable::~XGTUSTSettingTable() = default;

qint32* XGTUSTSettingTable::SymbolSizeIndex() const
{
    return Data() ? &m_tanks->Parameters.symbolSizeIndex : nullptr;
}

bool XGTUSTSettingTable::Rename()
{
    // Any name that is not blank.
    return TakeTypedName(NameRow, &m_tanks->name, QString());
}
