#pragma once
// The property pane of a web-tile base map: the section "Map Data" with the
// server's URL template ("Server URL Schema") and the map's credits, folded
// by a click on its header as the map's section flag says.

#include "tree/xpropertytablewidget.h"

class ZOSM;

class XOSMPropertyTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    enum Rows { MapDataHeader, UrlRow, CreditsRow, RowCount };

    XOSMPropertyTable(ZOSM* map, QWidget* parent);
    ~XOSMPropertyTable() override;

    void UpdateTable() override;

public slots:
    void CellClicked(int row, int column) override;

protected:
    QList<Section> Sections() const override;

private:
    ZOSM* m_map;
};
