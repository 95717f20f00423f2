#pragma once
// The setting pane of an aerial photograph: the section "General" with the
// layer's name (a blank one is refused with a warning and the old name
// returns) and its drawing order ("Layer", 1000 to 2000). A new drawing
// order waits for the downloads under way, takes the tiles off the map and
// has the folder draw them again at their new depth.

#include "tree/xpropertytablewidget.h"

#include <QPointer>

class XSliderControl;
class XTiledMapItem;

class XTiledMapSettingTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    enum Rows { GeneralHeader, NameRow, LayerRow, RowCount };

    XTiledMapSettingTable(XTiledMapItem* item, QWidget* parent);
    ~XTiledMapSettingTable() override;

    XSliderControl* LayerSlider() const;

public slots:
    void CellClicked(int row, int column) override;

protected:
    void ValueChanged(int row, int column) override;
    QList<Section> Sections() const override;

private:
    QPointer<XTiledMapItem> m_item;
    bool m_generalOpen = true;
};
