#pragma once
// The property pane of a Landsat index layer, in the property dock while
// the layer is the current tree item: the picked cell's column and row, the
// shaded area, and the cell's count, minimum, maximum and average over the
// time span and over the current time step. Index values have no unit.
//
// Library quillmere_grids.

#include "tree/xpropertytablewidget.h"

class XNDVIItem;
class ZNDVI;

class XNDVIPropertyTable : public XPropertyTableWidget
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
    ~XNDVIPropertyTable() override;

    // The cell's figures; -1 shows the last cell again (nothing before a
    // first cell).
    void ShowCell(int cellId);
    // featureId is the cell number as decimal text.
    void ShowFeature(QString featureId) override;
    void Refresh() override;

    void SetDestroying() { m_destroying = true; }
    int LastCell() const { return m_lastCell; }
    QString ValueText(int row) const;

public slots:
    void CellClicked(int row, int column) override;

private:
    ZNDVI* Data() const;
    bool* SectionFlag(int headerRow) const;
    void ApplyVisibility();

    XNDVIItem* m_item;
    bool m_destroying = false;
    int m_lastCell = -1;
};
