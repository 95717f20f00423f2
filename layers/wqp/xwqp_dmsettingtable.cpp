/*
 * Builds the setting rows from the map's data object and writes edits back to it. ValueChanged
 * sorts the edits by row: plain ones store a value and rebuild the map, while a new statistic also
 * renews the classes and the legend. A new unit goes through Recompute, as does a new time span,
 * which arrives by TakeSpan. The data must hold the new unit or span before Recompute runs, since
 * the statistics are computed from it.
 */
#include "layers/wqp/xwqp_dmsettingtable.h"

#include "layers/wqp/xnwqmcsettingtable.h"
#include "layers/wqp/xwqp_dmitem.h"
#include "layers/wqp/xwqp_dmpropertytable.h"
#include "layers/wqp/zwqp_dm.h"
#include "map/xmapstate.h"
#include "tree/xcombobox.h"
#include "tree/xtreestate.h"

#include <QHeaderView>
#include <QIcon>
#include <QSignalBlocker>

XWQP_DMSettingTable::XWQP_DMSettingTable(XWQP_DMItem* item, QWidget* parent)
    : XClassMapSettingTable(parent, RowCount, item)
{
    setWordWrap(false);
    if (ZWQP_DM* data = Data()) {
        AddHeader(GeneralHeader, tr("General"));
        AddLabel(NameRow, tr("Name"));
        AddNameCell(NameRow, data->name);
        AddLabel(UnitRow, tr("Unit"));
        FillUnits();
        AddLabel(LabelRow, tr("Label"));
        // The combos work with the stored number as the position of the entry, so the order of the
        // texts is part of the saved format.
        AddCombo(LabelRow, {tr("None"), tr("Well ID"), tr("Average Value"), tr("Minimum Value"), tr("Maximum Value")},
                 data->labelField);
        FillDisplayLabelRow(DisplayLabelRow, data->labelDisplay);
        FillOpacityAndLayerRows(OpacityRow, LayerRow, data->opacity, data->layer);
        FillLegendRows(Legend(), data->legend);

        const ClassificationParameters& classes = data->classification;
        AddHeader(SymbolHeader, tr("Symbol"));
        AddColorScale(ColorsRow, classes);
        AddLabel(SymbolTypeRow, tr("Symbol type"));
        AddCombo(SymbolTypeRow,
                 {tr("triangle"), tr("triangle (left)"), tr("triangle (down)"), tr("triangle (right)"), tr("diamond"),
                  tr("square"), tr("pentagon"), tr("hexagon"), tr("circle"), tr("star")},
                 classes.SymbolType);
        // Icon i belongs to entry i, so this list and SymbolIcon must keep the same order; entry
        // 8, for example, is the circle.
        if (auto* combo = qobject_cast<QComboBox*>(cellWidget(SymbolTypeRow, 1)))
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemIcon(i, QIcon(XNWQMCSettingTable::SymbolIcon(i)));
        AddLabel(ScaleByRow, tr("Scale Symbol Size by"));
        AddCombo(ScaleByRow, {tr("Average Value"), tr("Minimum Value"), tr("Maximum Value")}, data->valueStatistic);
        AddLabel(MinimumSizeRow, tr("Minimum Size"));
        AddCombo(MinimumSizeRow, SymbolSizes(), classes.MinSymbolSize);
        AddLabel(MaximumSizeRow, tr("Maximum Size"));
        AddCombo(MaximumSizeRow, SymbolSizes(), classes.MaxSymbolSize);

        AddSpanRows(TimeHeader, StartDateRow, EndDateRow);
        CloseSections();
    }
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int) { columnWidthChanged(column); });
    FinishTable();
    hide();
}

XWQP_DMSettingTable::~XWQP_DMSettingTable() = default;

QStringList XWQP_DMSettingTable::SymbolSizes()
{
    return {tr("Dot"), tr("Tiny"), tr("Small"), tr("Medium"), tr("Large"), tr("XL"), tr("XXL")};
}

XWQP_DMItem* XWQP_DMSettingTable::Item() const
{
    return static_cast<XWQP_DMItem*>(m_mapItem);
}

ZWQP_DM* XWQP_DMSettingTable::Data() const
{
    return Item() ? Item()->MapData() : nullptr;
}

// The sections point straight at the flags in the data object, so the list must not be used after
// that object is gone.
QList<XPropertyTableWidget::Section> XWQP_DMSettingTable::Sections() const
{
    ZWQP_DM* data = Data();
    if (!data)
        return {};
    return {{GeneralHeader, &data->settingsGeneralOpen},
            {LegendHeader, &data->legendSectionExpanded},
            {SymbolHeader, &data->settingsSymbolOpen},
            {TimeHeader, &data->settingsTimeSpanOpen}};
}

// Makes the combo on the first call and refills it later, when a recompute may have changed the
// list of units.
void XWQP_DMSettingTable::FillUnits()
{
    ZWQP_DM* data = Data();
    auto* combo = qobject_cast<QComboBox*>(cellWidget(UnitRow, 1));
    if (!combo) {
        AddCombo(UnitRow, data->units, 0);
        combo = qobject_cast<QComboBox*>(cellWidget(UnitRow, 1));
    } else {
        // Clearing and refilling changes the current entry; with its signals on, the combo would
        // report that as if the user had chosen a unit.
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(data->units);
    }
    // A unit no longer among them shows the first.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(qMax(0, data->units.indexOf(data->unit)));
}

void XWQP_DMSettingTable::ValueChanged(int row, int column)
{
    ZWQP_DM* data = Data();
    // Only the value column counts, and only once m_ready is set, so filling the table is not
    // taken for an edit.
    if (column != 1 || !data || !Item() || !m_ready)
        return;
    // TakeLayerEdit sees the edit first and may store the name or a legend setting itself; a
    // negative result means there is no value left for the switch.
    const int value = TakeLayerEdit(row, NameRow, Legend(), &data->name, data->legend, Item());
    // Puts the stored name back in the cell, so the cell shows what the data object holds whatever
    // was typed.
    if (row == NameRow)
        SetTextQuietly(NameRow, data->name);
    if (value < 0)
        return;
    switch (row) {
    case UnitRow: {
        const auto* combo = qobject_cast<QComboBox*>(cellWidget(row, 1));
        if (!combo)
            return;
        // The unit is kept as text, not as a position, because the list of units can change.
        // Recompute rebuilds the map itself, hence the return instead of a break.
        data->unit = combo->currentText();
        Recompute(true);
        return;
    }
    case LabelRow:
        data->labelField = value;
        break;
    case DisplayLabelRow:
        // An unchanged choice ends here and saves a rebuild.
        if (value == data->labelDisplay)
            return;
        data->labelDisplay = value;
        break;
    case OpacityRow:
        data->opacity = value;
        break;
    case LayerRow:
        data->layer = value;
        break;
    case SymbolTypeRow:
        data->classification.SymbolType = value;
        break;
    case ScaleByRow: {
        data->valueStatistic = value;
        double minimum = 0, maximum = 0;
        // The class limits and their defaults move to the range of the chosen statistic. If no
        // range can be had, the old limits stay. Classify must follow the new limits, and the
        // legend must follow Classify.
        if (data->GetValueRange(value, minimum, maximum)) {
            data->classification.MinValue = data->classification.DefaultMinValue = minimum;
            data->classification.MaxValue = data->classification.DefaultMaxValue = maximum;
        }
        data->classification.Classify();
        columnWidthChanged(0);
        Item()->BuildLegendItems();
        break;
    }
    case MinimumSizeRow:
        data->classification.MinSymbolSize = value;
        break;
    case MaximumSizeRow:
        data->classification.MaxSymbolSize = value;
        break;
    default:
        return;
    }
    Item()->Rebuild(true);
}

void XWQP_DMSettingTable::Recompute(bool unitChanged)
{
    ZWQP_DM* data = Data();
    const XMapState::WaitCursor wait;
    // Read before the statistics are computed: the pick is a record number, and only the old
    // records can say which site it names.
    const QString picked = Item()->PickedSiteId();
    data->ComputeSiteStatistics();
    // Only a new unit renews the classes and legend entries in this method; a new span goes on to
    // the rebuild without that step.
    if (unitChanged) {
        data->classification.Classify();
        columnWidthChanged(0);
        Item()->BuildLegendItems();
    }
    FillUnits();
    Item()->Rebuild(true);
    // The pick stays on its site (record numbers of the old statistics name
    // other sites now).
    if (Item()->FollowPickedSite(picked, unitChanged) < 0 && !unitChanged)
        if (auto* pane = qobject_cast<XWQP_DMPropertyTable*>(Item()->PropertyPane()))
            pane->Clear();
}

// SpanStart, SpanEnd and TakeSpan use the data object unchecked, so they may be called only while
// the pane has its map.
QDateTime XWQP_DMSettingTable::SpanStart() const
{
    return Data()->startDate;
}

QDateTime XWQP_DMSettingTable::SpanEnd() const
{
    return Data()->endDate;
}

void XWQP_DMSettingTable::TakeSpan(const QDateTime& start, const QDateTime& end)
{
    Data()->startDate = start;
    Data()->endDate = end;
    XTreeState::Current().SetDocumentModified();
    Recompute(false);
}
