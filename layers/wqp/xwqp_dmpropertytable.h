#pragma once
// The property pane of a Portal scatter map, in the properties dock while
// the map is the current tree item: the statistics of the site picked on
// the map. Its one section, "Data", folds with the setting pane's General
// flag, which the map's data object keeps.
//
// Library quillmere_wqpmaps.

#include "tree/xpropertytablewidget.h"

class XWQP_DMItem;
class ZWQP_DM;

class XWQP_DMPropertyTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    XWQP_DMPropertyTable(XWQP_DMItem* item, QWidget* parent);
    ~XWQP_DMPropertyTable() override;

    // No rows, the two column titles.
    void Clear();
    // Fills the pane with record index; an index that names no record
    // leaves the pane as it was.
    void ShowPoint(int index);
    void ShowFeature(QString featureId) override { ShowPoint(featureId.toInt()); }
    void Orphan() { m_item = nullptr; }

public slots:
    void CellClicked(int row, int column) override;

private:
    ZWQP_DM* Data() const;
    QList<Section> Sections() const override;

    XWQP_DMItem* m_item;
};
