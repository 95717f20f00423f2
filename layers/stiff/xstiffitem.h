#pragma once
// One Stiff pattern map in the object tree: its data object (ZStiff) and
// visual (VStiff), its panes, menus, tree icon and on-map legend image, the
// map picks (record numbers: the index of a sample in the data object),
// the removal of a station, the zoom to the map and the shapefile of its
// patterns. The map has no selection.

#include "layers/common/xshapefilewriter.h"
#include "layers/common/xsitecollectionitem.h"

#include <QImage>
#include <QString>

class VStiff;
class XStiffFolder;
class ZStiff;

class XStiffItem : public XSiteCollectionItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 119;

    // A new map of an accepted request, named "<name> #n"; its samples are
    // loaded here (valid when they were).
    XStiffItem(XStiffFolder* folder, ZStiff* data);
    // A map restored from a document row; its samples are queried again. A
    // map whose samples cannot be loaded stays, without patterns, and the
    // user is told.
    XStiffItem(XStiffFolder* folder, ZStiff* restored, bool restoredFlag);
    ~XStiffItem() override;

    ZStiff* StiffData() const { return m_stiff; }
    VStiff* StiffVisual() const { return m_visual; }
    QString CurrentRecord() const { return m_currentRecord; }

    int TypeId() override { return kTypeId; }
    // The tree icon: a 15 x 15 square in the map's colour, outlined black.
    void BuildLegendChildren() override;
    void ShowContextMenu() override;
    void ShowFeatureMenu(QString recordNumber) override;
    void ShowSelectionMenu() override {}
    void SelectInRectangle(double, double, double, double) override {}
    void DeselectInRectangle(double, double, double, double) override {}
    void SelectInPolygon(ZPolygon2D) override {}
    void DeselectInPolygon(ZPolygon2D) override {}
    void FeaturePicked(QString recordNumber, int callerId) override;
    void DrawOnMapLegend() override;
    void CreateOnMapLegend() override;

    // The menus as built, for their callers (and tests).
    QMenu* BuildItemMenu();
    QMenu* BuildSampleMenu(const QString& recordNumber);

    // The legend picture for a name, colour and the pattern settings;
    // nothing (a null image) for a width setting of 0.
    static QImage PaintLegend(const QString& name, const QColor& colour, int widthSetting, int sizeIndex,
                              int shapeIndex);
    // The scale value the legend writes: "65.33" for width 20, size 2, shape 2.
    static QString LegendScaleText(int widthSetting, int sizeIndex, int shapeIndex);

    // The shapefile of the patterns: layer "station", per station its first
    // sample passing the switched-on checks, at the scale of unitsPerPixel
    // (at least 0.5). Failures are shown; false when the file is not there.
    static QList<XShapefileWriter::Field> ShapefileFields();
    static bool WriteShapefile(const ZStiff& stiff, const QString& path, double unitsPerPixel,
                               const QString& projectionFile = XShapefileWriter::ProgramProjectionFile());

public slots:
    void RemoveFeature(QString recordNumber) override;
    void ZoomToAllData();
    void hideAllItems();

private slots:
    void RemoveLocation();
    void ExportToShapefile();

protected:
    QString PickedSite() const override { return m_currentRecord; }
    QString LogPrefix() const override { return QStringLiteral("XStiffItem::"); }
    void ForgetPickedSite() override { m_currentRecord.clear(); }
    void RemovePickHighlight(bool render) override;
    void MakeSiteVisual() override;
    bool BuildSiteVisual() override;
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;

private:
    // The record number as a sample index; -1 when it is none.
    int SampleIndex(const QString& recordNumber) const;
    void ShowSample(int index);

    XStiffFolder* m_folder = nullptr;
    ZStiff* m_stiff = nullptr;
    VStiff* m_visual = nullptr;
    QString m_currentRecord;
    int m_stationToRemove = 0;
};
