/*
 * Builds the setting panes of the well and tank layers on a shared base that folds the rows below
 * the symbol header. Each concrete constructor calls FillAndFold, which fills the table and then
 * hides rows according to a flag in the layer's data object. The well pane adds count rows,
 * refreshed through UpdateTable, and passes a changed name on to the titles of the layer's open
 * viewers.
 */
#include "layers/geotracker/xgtwellssettingtable.h"

#include "layers/geotracker/xgtustitem.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtust.h"
#include "layers/geotracker/zgtwells.h"

XGTLayerSettingTable::XGTLayerSettingTable(XSiteCollectionItem* item, ZCleanupSiteData* data, QWidget* parent,
                                           int rows, const QStringList& labelEntries)
    : XCleanupSiteSettingTable(item, data, rows, labelEntries, parent)
{
}

XGTLayerSettingTable::~XGTLayerSettingTable() = default;

// Returns a reference into the data object, so a write through it changes the layer itself. Data()
// must not be null here; ShowSymbolRows tests it first.
bool& XGTLayerSettingTable::SymbolSectionFlag() const
{
    return Data()->unreadSectionFlag;
}

// Called from the bodies of the concrete constructors, because virtual calls made while a base
// constructor runs would not reach the overrides in the derived pane. By then m_wells or m_tanks
// is set as well.
void XGTLayerSettingTable::FillAndFold()
{
    Fill();
    ShowSymbolRows();
}

void XGTLayerSettingTable::ShowSymbolRows()
{
    if (!Data())
        return;
    // Runs to the end of whichever table this is, so the three extra rows of the well pane fold
    // without a case of their own.
    for (int r = SymbolHeader + 1; r < rowCount(); ++r)
        setRowHidden(r, !SymbolSectionFlag());
}

void XGTLayerSettingTable::CellClicked(int row, int column)
{
    // The base handles the click first; the rows are then shown or hidden from the flag as it
    // stands afterwards.
    XSiteSettingTable::CellClicked(row, column);
    if (row == SymbolHeader && column == 0)
        ShowSymbolRows();
}

// --- Wells ----------------------------------------------------------------------

XGTWellsSettingTable::XGTWellsSettingTable(XGTWellItem* item, ZGTWells* data, QWidget* parent)
    : XGTLayerSettingTable(item, data, parent, WellRowCount,
                           {tr("None"), tr("Field Point Name"), tr("Value Count (WL)"), tr("Value Count (WQ)")}),
      m_wellItem(item), m_wells(data)
{
    FillAndFold();
}

XGTWellsSettingTable::~XGTWellsSettingTable() = default;

// These rows begin at InformationHeader, which equals TankRowCount, so they exist only in a table
// built with WellRowCount rows.
void XGTWellsSettingTable::FillKindRows()
{
    AddHeader(InformationHeader, tr("Additional Information"));
    AddLabel(DisplayedRow, tr("Number of displayed wells"));
    AddLabel(SelectedRow, tr("Number of selected wells"));
    UpdateTable();
}

void XGTWellsSettingTable::UpdateTable()
{
    if (!Data() || !m_wells)
        return;
    SetCounts(DisplayedRow, m_wells->ShownCount(), SelectedRow, m_wells->SelectedCount());
}

qint32& XGTWellsSettingTable::SymbolSizeIndex()
{
    return m_wells->Parameters.symbolSizeIndex;
}

// On a refused name it returns before the viewers are touched, so their titles keep matching the
// layer. A layer renamed to North gives "Groundwater Level Elevation Time Series [North]".
bool XGTWellsSettingTable::TakeName()
{
    if (!TakeTypedName(NameRow, &m_wells->name, NotUniqueText()))
        return false;
    const QString& name = m_wells->name;
    // SiteWindow gives null for a viewer that is not open, and that title is skipped.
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
    FillAndFold();
}

XGTUSTSettingTable::~XGTUSTSettingTable() = default;

// Hands out the stored index by reference, so a change made through it lands in the layer's
// parameters.
qint32& XGTUSTSettingTable::SymbolSizeIndex()
{
    return m_tanks->Parameters.symbolSizeIndex;
}
