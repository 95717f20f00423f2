#pragma once
// The setting pane of a saved view: name, opacity, outline colour and
// whether the vertex handles show.

#include "tree/xpropertytablewidget.h"

class XSliderControl;
class XViewItem;

class XViewSettingTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    enum Row { GeneralRow, NameRow, OpacityRow, ColourRow, VerticesRow, RowCount };

    XViewSettingTable(XViewItem* item, QWidget* parent);
    ~XViewSettingTable() override;

    XSliderControl* OpacitySlider() const { return m_opacity; }

public slots:
    void CellClicked(int row, int column) override;

protected:
    void ValueChanged(int row, int column) override;

private:
    XViewItem* m_item;
    XSliderControl* m_opacity = nullptr;
};
