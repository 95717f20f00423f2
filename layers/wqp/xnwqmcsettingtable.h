#pragma once
// The Settings pane of a Portal site collection: its name, symbol, labels,
// opacity and layer, the on-map legend's rows, and the counts of displayed
// and selected sites, in three sections that fold on their headers. The
// editors, the sections and the legend rows are the site panes' shared base.
//
// Library quillmere_wqp.

#include "layers/common/xsitesettingtable.h"

class XNWQMCSiteItem;
class ZNWQMCData;

class XNWQMCSettingTable : public XSiteSettingTable
{
    Q_OBJECT
public:
    enum Row {
        SymbolTypeRow = NameRow + 1,
        PortalLabelRow,
        PortalLabelDisplayRow,
        OpacityRow,
        LayerRow,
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

    XNWQMCSettingTable(XNWQMCSiteItem* item, QWidget* parent);
    ~XNWQMCSettingTable() override;

    // The icon of a symbol index in the combo: the symbol's drawn pixels in
    // (55, 170, 253), 13 pixels high.
    static QPixmap SymbolIcon(int symbolType);

    // Rows 13 and 14 from the data object's counts.
    void UpdateCounts();

public slots:
    void ValueChanged(int row, int column) override;

protected:
    QList<Section> Sections() const override;

private:
    ZNWQMCData* Data() const;
    void Fill();

    XNWQMCSiteItem* m_item;
};
