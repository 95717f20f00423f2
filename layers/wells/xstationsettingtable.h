#pragma once
// The settings pane of one well collection, in the settings dock while the
// collection is the current tree item: its name, map labels, legend field,
// opacity and indicators, the cross-section baselines' display, the on-map
// legend and the counts of displayed and selected wells. Every edit goes
// into the collection's data object at once and the item redraws what
// depends on it. The pane keeps no copy of a setting.

#include "layers/common/xsitesettingtable.h"

#include <QPointer>

class XSiteCollectionItem;
class ZStationData;

class XStationSettingTable : public XSiteSettingTable
{
    Q_OBJECT
public:
    // The rows, in order.
    enum Row {
        LabelSizeRow = FirstKindRow,
        LegendRow,
        OpacityRow,
        IndicatorsRow,
        BaselinesHeader,
        BaselinesVisibleRow,
        BaselineVerticesRow,
        BaselineWeightRow,
        BaselineOpacityRow,
        LegendHeader,
        LegendVisibleRow,
        LegendOpacityRow,
        LegendWidthRow,
        LegendResetRow,
        InformationHeader,
        DisplayedCountRow,
        SelectedCountRow,
        RowCount
    };

    // The pane of a collection item and its data object.
    XStationSettingTable(XSiteCollectionItem* item, ZStationData* data, QWidget* parent);
    // The pane of a collection item over the item's own data object.
    XStationSettingTable(XSiteCollectionItem* item, QWidget* parent);
    ~XStationSettingTable() override;

    // Rows 19 and 20 anew.
    virtual void UpdateCounts();
    // What the item calls after the shown or selected wells changed.
    void UpdateTable() override;
protected:
    void ValueChanged(int row, int column) override;

private:
    ZStationData* Data() const;
    QList<Section> Sections() const override;
    void Fill();
    void ChangeLegendField(int field);
    void Rename();

    static LegendRows Legend() { return {LegendHeader, LegendVisibleRow, LegendOpacityRow, LegendWidthRow, LegendResetRow}; }

    ZStationData* m_data;
};
