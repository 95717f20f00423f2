#pragma once
// The property pane of a shapefile layer: "Feature Data" and one read-only
// row per attribute field with the values of the record last picked on the
// map. Whether the section is open is kept in the layer's data object, so
// it stays as the user left it across picks and documents.
//
// Library quillmere_shapefolder.

#include "tree/xpropertytablewidget.h"

class XShapeItem;
class ZShapeData;

class XShapefilePropertyTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    XShapefilePropertyTable(XShapeItem* item, QWidget* dock);
    ~XShapefilePropertyTable() override;

    // The rows of a record's attributes; a record outside the table shows
    // empty values.
    void ShowRecord(int record);
    void ShowFeature(QString featureId) override;
    // The item is going: the pane reaches nothing of it from now on.
    void Forget() { m_item = nullptr; }

public slots:
    void CellClicked(int row, int column) override;

protected:
    QList<Section> Sections() const override;

private:
    ZShapeData* Shapes() const;

    XShapeItem* m_item;
};
