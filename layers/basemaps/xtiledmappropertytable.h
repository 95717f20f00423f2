#pragma once
// The property pane of an aerial photograph: the section "Map Information"
// with the photograph's name as its description, folded by a click on its
// header as the layer's section flag says.

#include "tree/xpropertytablewidget.h"

#include <QPointer>

class XTiledMapItem;

class XTiledMapPropertyTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    enum Rows { MapInformationHeader, DescriptionRow, RowCount };

    XTiledMapPropertyTable(XTiledMapItem* item, QWidget* parent);
    ~XTiledMapPropertyTable() override;

    void UpdateTable() override;

public slots:
    void CellClicked(int row, int column) override;

protected:
    QList<Section> Sections() const override;

private:
    QPointer<XTiledMapItem> m_item;
};
