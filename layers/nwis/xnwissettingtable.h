#pragma once
// The Settings pane of an NWIS collection: its name, labels, opacity and
// drawing layer, the on-map legend's rows and the counts of displayed and
// selected sites. The General and On-map Legend headers fold their rows; the
// legend header folds the Additional Information rows with its own, and the
// Additional Information header itself does nothing. The editors, the
// sections and the legend rows are the site panes' shared base.
//
// Library quillmere_nwis. Errors: a refused name is told through
// XMessageSink.

#include "layers/common/xsitesettingtable.h"

class XNWISItem;
class ZNWISData;

class XNWISSettingTable : public XSiteSettingTable
{
    Q_OBJECT
public:
    enum Row {
        OpacityRow = FirstKindRow,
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

    XNWISSettingTable(XNWISItem* item, QWidget* parent);
    ~XNWISSettingTable() override;

    // Rows 12 and 13 from the collection's counts.
    void RefreshValues();
    void UpdateTable() override { RefreshValues(); }

public slots:
    void CellClicked(int row, int column) override;
    void ValueChanged(int row, int column) override;

protected:
    QList<Section> Sections() const override;

private:
    ZNWISData* Data() const;
    void Fill();
    // The rows after the legend header as its flag says.
    void ShowLegendRows();

    XNWISItem* m_item;
};
