#pragma once
// The property pane of a data map, in the properties dock while the map is
// the current tree item: the site last picked on the map with its values
// over the span, by the map's data type. Its one section, "Data", folds with
// the setting pane's General flag, which the map's data object keeps.
//
// Library quillmere_datamaps.

#include "layers/shapefiles/xclassmappropertytable.h"

#include <QString>

class XDMItem;
class ZDM;

class XDMPropertyTable : public XClassMapPropertyTable
{
    Q_OBJECT
public:
    XDMPropertyTable(XDMItem* item, QWidget* parent);
    ~XDMPropertyTable() override;

    // Fills the pane for record index; -1 is the site shown last. Nothing
    // while the map or a folder above it is unchecked; an index that names
    // no record empties the pane.
    void ShowRecord(int index);
    void ShowFeature(QString featureId) override;
    QString ShownSite() const { return m_siteId; }

protected:
    bool* SectionFlag() const override;

private:
    XDMItem* Item() const;
    ZDM* Data() const;

    QString m_siteId;
};
