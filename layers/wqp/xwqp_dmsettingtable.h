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

#include "layers/common/xsitesettingtable.h"

class QDateEdit;
class XColorPushButton;
class XWQP_DMItem;
class ZWQP_DM;

class XWQP_DMSettingTable : public XSiteSettingTable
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

    // The item is being destroyed: the pane no longer reaches it, and the
    // swatch is no longer painted.
    void Orphan() { m_item = nullptr; }
    XColorPushButton* ColorScale() const { return m_colorScale; }
    QDateEdit* StartEditor() const { return m_start; }
    QDateEdit* EndEditor() const { return m_end; }
    static QStringList SymbolSizes();
    // How often the swatch was painted from the classes (for tests).
    int SwatchPaints() const { return m_swatchPaints; }

public slots:
    void startDateEditFinished();
    void endDateEditFinished();
    void changeColor();
    void adjustColorScaleWidth(int w);
    void columnWidthChanged(int column);

protected:
    void ValueChanged(int row, int column) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static LegendRows Legend()
    {
        return {LegendHeader, LegendVisibleRow, LegendOpacityRow, LegendWidthRow, LegendResetRow};
    }
    ZWQP_DM* Data() const;
    QList<Section> Sections() const override;
    void FillUnits();
    // The statistics of the new unit or span, the map rebuilt; the pick
    // follows its site.
    void Recompute(bool unitChanged);
    bool AcceptSpanEdit(bool startEdited);

    XWQP_DMItem* m_item;
    XColorPushButton* m_colorScale = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    int m_swatchPaints = 0;
};
