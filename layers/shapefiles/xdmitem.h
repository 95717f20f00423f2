#pragma once
// One data map ("Scatter Map") in the object tree: its data object (ZDM) and
// visual (VDM), its panes, one legend entry per class, the map picks (record
// numbers: the index of a site in the data object), the View menu's time
// step, the attribute table, the zoom to its sites, the tab-separated export
// and the point shapefile of the sites in a shown class.
//
// Library quillmere_datamaps; the application through XDataMapsState.

#include "layers/common/xshapefilewriter.h"
#include "layers/common/xsitecollectionitem.h"

#include <QColor>
#include <QDate>
#include <QPixmap>
#include <QString>

class VDM;
class XDMFolder;
class ZDM;

class XDMItem : public XSiteCollectionItem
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
    QString LastPicked() const { return m_lastPicked; }

    int TypeId() override { return kTypeId; }
    // One entry per class of the active classification: its swatch, its
    // bounds, its check box on the class's switch.
    void BuildLegendChildren() override;
    void BuildLegendItems() { BuildLegendChildren(); }
    void ShowContextMenu() override;
    void ShowFeatureMenu(QString) override {}
    void ShowSelectionMenu() override {}
    void SelectInRectangle(double, double, double, double) override {}
    void DeselectInRectangle(double, double, double, double) override {}
    void SelectInPolygon(ZPolygon2D) override {}
    void DeselectInPolygon(ZPolygon2D) override {}
    void FeaturePicked(QString recordNumber, int callerId) override;

    // The item menu as built, for its caller (and tests).
    QMenu* BuildItemMenu();

    // A class entry's text: " lower to upper" ('g', 6 digits); for the
    // measured quantities (types 0-6) a bound of 0 or below reads "ND".
    static QString ClassLabel(int dataType, double lower, double upper);
    // A class entry's 15 x 15 icon: white, the square through (1, 1) and
    // (14, 14) outlined in black and filled with the colour.
    static QPixmap ClassSwatch(const QColor& colour);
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
    void ZoomToAllDMs();
    void hideAllItems();
    // Maps of a time-step option load the new step; the dates themselves
    // are read from the application state.
    void ViewMenuDateChanged(QDate start, QDate end);

protected:
    QString PickedSite() const override { return m_lastPicked; }
    QString LogPrefix() const override { return QStringLiteral("XDMItem::"); }
    void ForgetPickedSite() override { m_lastPicked.clear(); }
    void RemovePickHighlight(bool render) override;
    void SetLegendChildChecked(QTreeWidgetItem* child, bool checked) override;
    void MakeSiteVisual() override;
    bool BuildSiteVisual() override;
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;

private:
    // The property pane shows a record (-1: the one shown last).
    void ShowRecord(int index);
    void FollowTimeSteps();

    XDMFolder* m_folder = nullptr;
    ZDM* m_map = nullptr;
    VDM* m_visual = nullptr;
    QString m_lastPicked;
    int m_reloads = 0;
    int m_rebuilds = 0;
};
