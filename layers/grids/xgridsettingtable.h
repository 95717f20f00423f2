#pragma once
// What the setting panes of the class-coloured grid layers share: the name,
// opacity, layer and pickable rows, the on-map legend rows, reading the row
// editors and the open or closed groups, whose flags the data object keeps.
// Each layer kind adds its own rows and says where the shared ones are.
//
// Library quillmere_grids.

#include "charts/xcolorpushbutton.h"
#include "tree/xpropertytablewidget.h"

#include <QList>
#include <QPair>
#include <QString>

class XObjectItem;

class XGridSettingTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    // Where the kind's pane keeps the shared rows.
    struct SharedRows {
        int name, opacity, layer, pickable;
        int legendHeader, legendVisible, legendOpacity, legendWidth, legendReset;
    };

    // item's data object offers XClassedGridData.
    XGridSettingTable(XObjectItem* item, const SharedRows& rows, QWidget* parent);
    ~XGridSettingTable() override;

    // The item is going: every handler returns at once from now on.
    void SetDestroying() { m_destroying = true; }
    bool IsDestroying() const { return m_destroying; }

public slots:
    void CellClicked(int row, int column) override;

protected:
    void AddCheck(int row, bool on);
    int EditorValue(int row) const;
    void SetSliderValue(int row, int value);
    // The name, opacity and layer rows (after the General header).
    void FillGeneralRows();
    // The General header and rows, then the display-type row: the types
    // (text, value), the one whose value is current chosen (else the first).
    void FillGeneralAndDisplayTypeRows(int headerRow, int typeRow, const QList<QPair<QString, int>>& types,
                                       int current);
    // The colours row: a colour button whose click goes to the pane's slot.
    template <class Pane>
    XColorPushButton* FillColorsRow(int row, Pane* pane, void (Pane::*slot)())
    {
        XColorPushButton* button = AddColorButton(row);
        connect(button, &XColorPushButton::changeColorClicked, pane, slot);
        return button;
    }
    void FillPickableRow();
    void FillLegendRows();
    // An edit of a shared row taken into the data object; false for the
    // kind's own rows.
    bool TakeSharedRow(int row);

    bool m_destroying = false;

private:
    XColorPushButton* AddColorButton(int row);

    XObjectItem* m_layerItem;
    SharedRows m_rows;
};
