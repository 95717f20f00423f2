#pragma once
// The setting pane of a Portal scatter map, in the settings dock while the
// map is the current tree item: name, the result unit, labels, opacity and
// drawing level, the on-map legend, the class colours, the symbol shape and
// sizes, the statistic that sizes and colours the symbols, and the time
// span. Every edit goes into the map's data object at once and the map is
// rebuilt; a new unit or span recomputes the statistics from the results
// the map holds (nothing is asked of the Portal).
//
// Library quillmere_wqpmaps.

#include "layers/shapefiles/xclassmapsettingtable.h"

class XWQP_DMItem;
class ZWQP_DM;

class XWQP_DMSettingTable : public XClassMapSettingTable
{
    Q_OBJECT
public:
    enum Row {
        GeneralHeader,
        NameRow,
        UnitRow,
        LabelRow,
        DisplayLabelRow,
        OpacityRow,
        LayerRow,
        LegendHeader,
        LegendVisibleRow,
        LegendOpacityRow,
        LegendWidthRow,
        LegendResetRow,
        SymbolHeader,
        ColorsRow,
        SymbolTypeRow,
        ScaleByRow,
        MinimumSizeRow,
        MaximumSizeRow,
        TimeHeader,
        StartDateRow,
        EndDateRow,
        RowCount
    };

    XWQP_DMSettingTable(XWQP_DMItem* item, QWidget* parent);
    ~XWQP_DMSettingTable() override;

    static QStringList SymbolSizes();

protected:
    void ValueChanged(int row, int column) override;
    QDateTime SpanStart() const override;
    QDateTime SpanEnd() const override;
    // The statistics of the new span, the map rebuilt; the pick follows its
    // site.
    void TakeSpan(const QDateTime& start, const QDateTime& end) override;

private:
    static LegendRows Legend()
    {
        return {LegendHeader, LegendVisibleRow, LegendOpacityRow, LegendWidthRow, LegendResetRow};
    }
    XWQP_DMItem* Item() const;
    ZWQP_DM* Data() const;
    QList<Section> Sections() const override;
    void FillUnits();
    // The statistics of the new unit or span, the map rebuilt; the pick
    // follows its site.
    void Recompute(bool unitChanged);
};
