#pragma once
// The property pane of a Portal scatter map, in the properties dock while
// the map is the current tree item: the statistics of the site picked on
// the map. Its one section, "Data", folds with the setting pane's General
// flag, which the map's data object keeps.
//
// Library quillmere_wqpmaps.

#include "layers/shapefiles/xclassmappropertytable.h"

class XWQP_DMItem;
class ZWQP_DM;

class XWQP_DMPropertyTable : public XClassMapPropertyTable
{
    Q_OBJECT
public:
    XWQP_DMPropertyTable(XWQP_DMItem* item, QWidget* parent);
    ~XWQP_DMPropertyTable() override;

    // Fills the pane with record index; an index that names no record
    // leaves the pane as it was.
    void ShowPoint(int index);
    void ShowFeature(QString featureId) override { ShowPoint(featureId.toInt()); }

protected:
    bool* SectionFlag() const override;

private:
    ZWQP_DM* Data() const;
};
