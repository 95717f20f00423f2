#pragma once
// The property pane of a Landsat index layer, in the property dock while
// the layer is the current tree item: the picked cell's column and row, the
// shaded area, and the cell's count, minimum, maximum and average over the
// time span and over the current time step. Index values have no unit.
//
// Library quillmere_grids.

#include "layers/grids/xgridpropertytable.h"

class XNDVIItem;
class ZNDVI;

class XNDVIPropertyTable : public XGridPropertyTable
{
    Q_OBJECT
public:
    enum Row {
        GeneralHeader,
        ColumnRowRow,
        ShadedAreaRow,
        SpanHeader,
        SpanRangeRow,
        SpanCountRow,
        SpanMinRow,
        SpanMaxRow,
        SpanAverageRow,
        StepHeader,
        StepRangeRow,
        StepCountRow,
        StepMinRow,
        StepMaxRow,
        StepAverageRow,
        RowCount
    };

    XNDVIPropertyTable(XNDVIItem* item, QWidget* parent);

    // The cell's figures; -1 shows the last cell again (nothing before a
    // first cell).
    void ShowCell(int cellId) override;

    QString ValueText(int row) const;

private:
    ZNDVI* Data() const;
    QList<Section> Sections() const override;
    void ApplyVisibility() override;

    XNDVIItem* m_item;
};
