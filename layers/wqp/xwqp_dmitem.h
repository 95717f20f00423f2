#pragma once
// One Portal scatter map in the object tree: its data object (ZWQP_DM) and
// visual (VWQP_DM), its setting and property panes, one legend entry per
// class, the map picks (record numbers: a record's index in the data
// object), the zoom to its sites, the tab-separated export and the point
// shapefile of its records. A new map is named "<analyte> #n", downloads
// its results and is kept only when a site has results in the period; a
// restored map keeps what it was saved with and asks the Portal nothing.
//
// Library quillmere_wqpmaps.

#include "layers/common/xshapefilewriter.h"
#include "layers/shapefiles/xclassmapitem.h"

#include <QString>

class VWQP_DM;
class XWQP_DMFolder;
class ZWQP_DM;

class XWQP_DMItem : public XClassMapItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 134;

    // A new map of an accepted query dialog (data holds its sites).
    XWQP_DMItem(XWQP_DMFolder* folder, ZWQP_DM* data);
    // A map restored from a document row.
    XWQP_DMItem(XWQP_DMFolder* folder, ZWQP_DM* restored, bool restoredFlag);
    ~XWQP_DMItem() override;

    ZWQP_DM* MapData() const { return m_map; }
    VWQP_DM* MapVisual() const { return m_visual; }

    int TypeId() override { return kTypeId; }
    QMenu* BuildItemMenu() override;
    QList<DataMappingRecord>* MapRecords() const override;
    ClassificationParameters* ShownClasses() const override;

    // The shapefile: layer "site", a point per record, twelve fields.
    static QList<XShapefileWriter::Field> ShapefileFields();
    static bool WriteShapefile(const ZWQP_DM& map, const QString& path,
                               const QString& projectionFile = XShapefileWriter::ProgramProjectionFile());

    // After the statistics were computed again (a new unit or period): the
    // pick follows its site to its new record, or is let go when the site
    // has none; the property pane shows that record (with no pick, for a
    // unit change, the first). Returns the record shown, -1 for none.
    int FollowPickedSite(const QString& siteId, bool firstWithoutPick);
    // The site id of the picked record, empty when the map holds no pick.
    QString PickedSiteId() const;

public slots:
    void ExportData();
    void ExportToShapefile();
    void showAllItems() { XSiteCollectionItem::showAllItems(); }

protected:
    QString LogPrefix() const override { return QStringLiteral("XWQP_DMItem::"); }
    // No class of the scatter maps is a measured quantity's.
    int ClassLabelType() const override { return -1; }
    XDMSymbolCheckListItem* MakeClassEntry(int i, const QString& label) override;
    void ShowPickedRecord(int index) override;
    void MakeSiteVisual() override;
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;

private:
    XWQP_DMFolder* m_folder = nullptr;
    ZWQP_DM* m_map = nullptr;
    VWQP_DM* m_visual = nullptr;
};
