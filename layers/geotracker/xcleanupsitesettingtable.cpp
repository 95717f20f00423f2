/*
 * Fills the setting rows from the layer's data object and writes each accepted edit straight back
 * into it. Fill lays out the general, legend and symbol rows, with the hook for the kind's own
 * rows at the end; ValueChanged takes one edit and passes it along a chain of handlers until one
 * claims it. Both reach the data through Data() and do nothing when it is null.
 */
#include "layers/geotracker/xcleanupsitesettingtable.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/geotracker/zcleanupsitedata.h"
#include "tree/xtreestate.h"

namespace {

const XSiteSettingTable::LegendRows kLegendRows{
    XCleanupSiteSettingTable::LegendHeader, XCleanupSiteSettingTable::LegendVisibleRow,
    XCleanupSiteSettingTable::LegendOpacityRow, XCleanupSiteSettingTable::LegendWidthRow,
    XCleanupSiteSettingTable::LegendResetRow};

} // namespace

XCleanupSiteSettingTable::XCleanupSiteSettingTable(XSiteCollectionItem* item, ZCleanupSiteData* data, int rows,
                                                   const QStringList& labelEntries, QWidget* parent)
    : XSiteSettingTable(parent, rows, item), m_data(data), m_labelEntries(labelEntries)
{
    setWordWrap(false);
}

XCleanupSiteSettingTable::~XCleanupSiteSettingTable() = default;

ZCleanupSiteData* XCleanupSiteSettingTable::Data() const
{
    // Null as soon as m_site is null, even if m_data still holds an address, so callers need to
    // test this one result only.
    return m_site ? m_data : nullptr;
}

QList<XSiteSettingTable::Section> XCleanupSiteSettingTable::Sections() const
{
    ZCleanupSiteData* data = Data();
    if (!data)
        return {};
    return {{GeneralHeader, &data->generalSectionOpen},
            {LegendHeader, &data->legendSectionExpanded},
            {SymbolHeader, &SymbolSectionFlag()}};
}

bool& XCleanupSiteSettingTable::SymbolSectionFlag() const
{
    // Reads m_data unguarded; Sections calls it only after Data() has answered non-null, and an
    // override has to keep that order in mind.
    return m_data->symbolSectionOpen;
}

bool XCleanupSiteSettingTable::TakeName()
{
    return TakeTypedName(NameRow, &m_data->name, QString());
}

// Calls the pure virtual SymbolSizeIndex, so it cannot run from this class's constructor; the
// derived constructor calls it after setting the members that function reads.
void XCleanupSiteSettingTable::Fill()
{
    ZCleanupSiteData* data = Data();
    if (!data)
        return;
    FillGeneralRows(data->name, m_labelEntries, data->labelField, data->labelDisplay);
    FillOpacityAndLayerRows(OpacityRow, LayerRow, data->opacity, data->layer);
    FillLegendRows(kLegendRows, data->legend);
    AddHeader(SymbolHeader, tr("Symbol"));
    AddLabel(SymbolSizeRow, tr("Symbol Size"));
    AddCombo(SymbolSizeRow, {tr("Dot"), tr("Tiny"), tr("Small"), tr("Medium"), tr("Large"), tr("XL"), tr("XXL")},
             SymbolSizeIndex());
    // The kind's rows have to exist before CloseSections, so that they are in the table when a
    // closed Symbol section is applied.
    FillKindRows();
    // Sections closed before (the flags live in the data object) start closed.
    CloseSections();
    FinishTable();
}

void XCleanupSiteSettingTable::ValueChanged(int row, int column)
{
    ZCleanupSiteData* data = Data();
    int value = 0;
    if (row == NameRow && column == 1 && data && m_site) {
        XTreeState::Current().SetDocumentModified();
        // The name keeps its blanks as typed.
        if (TakeName())
            m_site->UpdateOnMapLegend();
        return;
    }
    // The order matters: data is dereferenced only after TakeEdit, told whether there is data, has
    // returned true. The legend rows are then tried before the drawing rows, and a row claimed by
    // either ends here.
    if (!TakeEdit(row, column, data != nullptr, &value) || ApplyLegendRow(kLegendRows, row, value, data->legend, m_site)
        || ApplyDrawingRow(row, value, OpacityRow, LayerRow,
                           {&data->labelField, &data->labelDisplay, &data->opacity, &data->layer}))
        return;
    if (row == SymbolSizeRow) {
        SymbolSizeIndex() = value;
        m_site->Rebuild(true);
    } else if (KindEdit(row, value)) {
        m_site->Rebuild(true);
    }
}
