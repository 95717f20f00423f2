#pragma once
// The property pane of a data map, in the properties dock while the map is
// the current tree item: the site last picked on the map with its values
// over the span, by the map's data type. Its one section, "Data", folds with
// the setting pane's General flag, which the map's data object keeps.
//
// Library quillmere_datamaps.

#include "tree/xpropertytablewidget.h"

#include <QString>

class XDMItem;
class ZDM;

class XDMPropertyTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    XDMPropertyTable(XDMItem* item, QWidget* parent);
    ~XDMPropertyTable() override;

    // No rows, the two column titles.
    void Clear();
    // Fills the pane for record index; -1 is the site shown last. Nothing
    // while the map or a folder above it is unchecked; an index that names
    // no record empties the pane.
    void ShowRecord(int index);
    void ShowFeature(QString featureId) override;
    QString ShownSite() const { return m_siteId; }
    // The item is being destroyed: the pane no longer reaches it.
    void Orphan() { m_item = nullptr; }

public slots:
    void CellClicked(int row, int column) override;

private:
    ZDM* Data() const;
    // SetCell, then the tooltip on the cell's item (none when it has none).
    void SetItemWithToolTip(int row, int column, const QString& text, bool visible, const QString& toolTip,
                            QPixmap* icon);
    QList<Section> Sections() const override;

    XDMItem* m_item;
    QString m_siteId;
};
