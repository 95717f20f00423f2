#pragma once
// One data map ("Scatter Map") in the object tree: its data object (ZDM) and
// visual (VDM), its panes, one legend entry per class, the map picks (record
// numbers: the index of a site in the data object), the View menu's time
// step, the attribute table, the zoom to its sites, the tab-separated export
// and the point shapefile of the sites in a shown class.
//
// Library quillmere_datamaps; the application through XDataMapsState.

#include "layers/common/xshapefilewriter.h"
#include "layers/shapefiles/xclassmapitem.h"

#include <QColor>
#include <QDate>
#include <QPixmap>
#include <QString>

class VDM;
class XDMFolder;
class ZDM;

class XDMItem : public XClassMapItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 116;

    // A new map of an accepted set-up dialog, named "<property> #n"; its
    // sites are downloaded and classed here (valid when they came and were
    // drawn). The user is told when none came.
    XDMItem(XDMFolder* folder, ZDM* data);
    // A map restored from a document row; its sites are downloaded again,
    // its classes are the document's.
    XDMItem(XDMFolder* folder, ZDM* restored, bool restoredFlag);
    ~XDMItem() override;

    ZDM* MapData() const { return m_map; }
    VDM* MapVisual() const { return m_visual; }

    int TypeId() override { return kTypeId; }
    QMenu* BuildItemMenu() override;
    QList<DataMappingRecord>* MapRecords() const override;
    // The active classification: the entire span's or the time step's.
    ClassificationParameters* ShownClasses() const override;
    // The attribute table follows the map too.
    void ClassSwitched() override;
    // The shapefile of the map: layer "station", a point per site whose
    // value is in a shown class, the fields of the data type's layout.
    // Failures are shown; false when the file is not there.
    static QList<XShapefileWriter::Field> ShapefileFields(int dataType);
    static bool WriteShapefile(const ZDM& map, const QString& path,
                               const QString& projectionFile = XShapefileWriter::ProgramProjectionFile());

    // The sites downloaded again (the time step, the display type, the
    // span); false when the download failed and the map kept its sites.
    bool Reload();
    void Rebuild(bool render) override;
    // How often the map was downloaded again and rebuilt (for tests).
    int Reloads() const { return m_reloads; }
    int Rebuilds() const { return m_rebuilds; }

public slots:
    void ExportData();
    void ExportToShapefile();
    void OpenAttributeTableSlot();
    // Maps of a time-step option load the new step; the dates themselves
    // are read from the application state.
    void ViewMenuDateChanged(QDate start, QDate end);

protected:
    QString LogPrefix() const override { return QStringLiteral("XDMItem::"); }
    int ClassLabelType() const override;
    void ShowPickedRecord(int index) override { ShowRecord(index); }
    void MakeSiteVisual() override;
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;

private:
    // The property pane shows a record (-1: the one shown last).
    void ShowRecord(int index);
    void FollowTimeSteps();

    XDMFolder* m_folder = nullptr;
    ZDM* m_map = nullptr;
    VDM* m_visual = nullptr;
    int m_reloads = 0;
    int m_rebuilds = 0;
};
