#pragma once
// The property pane of a Piper layer, in the properties dock while the layer
// is the current tree item: type, id (without its "W"/"S" prefix), name and
// position of the site last picked on the map. The fold of its "General"
// group is kept in the layer's data object.

#include "tree/xpropertytablewidget.h"

class ZPiper;

class XPiperPropertyTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    enum Row { GeneralHeader, TypeRow, IdRow, NameRow, LatitudeRow, LongitudeRow, RowCount };

    XPiperPropertyTable(ZPiper* data, QWidget* parent);
    ~XPiperPropertyTable() override;

    // Fills the pane for a site; an id the layer lacks (or none) leaves the
    // values empty.
    void ShowFeature(QString featureId) override;
    // The layer's data object is going: the pane no longer reaches it.
    void Orphan() { m_piper = nullptr; }

public slots:
    void CellClicked(int row, int column) override;

private:
    ZPiper* m_piper;
};
