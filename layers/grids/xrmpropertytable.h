#pragma once
// The property pane of a gridded map, in the property dock while the map is
// the current tree item: the layer's interval, shaded area and time span,
// and the picked cell's area, averages, sums and precipitation volumes over
// the span and over the current time step, in the user's unit system. Sum
// and volume rows show only for grid types that aggregate by sum.
//
// Library quillmere_grids.

#include "layers/grids/xgridpropertytable.h"

class XRMItem;
class ZRM;

class XRMPropertyTable : public XGridPropertyTable
{
    Q_OBJECT
public:
    // The pane's entries; a pane kind may leave some out (TableRow -1).
    enum Entry {
        GeneralHeader,
        IntervalEntry,
        ShadedAreaEntry,
        CellAreaEntry,
        SpanHeader,
        SpanRangeEntry,
        SpanCountEntry,
        SpanVolumeEntry,
        SpanAverageEntry,
        SpanSumEntry,
        StepHeader,
        StepRangeEntry,
        StepCountEntry,
        StepVolumeEntry,
        StepAverageEntry,
        StepSumEntry,
        EntryCount
    };

    XRMPropertyTable(XRMItem* item, QWidget* parent);

    // The cell's figures; -1 shows the last cell again. Nothing happens
    // before a first cell, for a cell the layer does not know, or (service
    // grids) while the map or a folder above it is unchecked.
    void ShowCell(int cellId) override;
    // No rows until the next cell is shown (after the span changed).
    void Empty();

    bool HasSumRows() const { return m_sumRows; }
    // The table row of an entry, -1 when this kind has none.
    int TableRow(Entry entry) const;
    // The text in the value column of an entry's row.
    QString ValueText(Entry entry) const;

protected:
    // rectilinear: the rectilinear grids' pane (12 rows, no sums or
    // volumes, other formats and units).
    XRMPropertyTable(XRMItem* item, QWidget* parent, bool rectilinear);

private:
    ZRM* Data() const;
    void BuildRows();
    QList<Section> Sections() const override;
    bool NeedsSumRows(Entry entry) const;
    // Hides what closed groups and the missing sum flag hide.
    void ApplyVisibility() override;
    void SetValue(Entry entry, const QString& text, const QString& tooltip = QString());

    XRMItem* m_item;
    bool m_rectilinear = false;
    bool m_sumRows = false;
};
