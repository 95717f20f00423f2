#pragma once
// The map visual of one shapefile layer: point layers as textured squares of
// the layer's point symbol, line layers as polylines, polygon layers as
// outlines with optional fills, every feature coloured by the class its
// symbology gives it, all of them one actor; the labels one more actor. The
// geometry is rebuilt for the current view on every refresh: features out of
// view are skipped, long parts thinned to a pixel (lines two) of the map
// scale, and a layer too small to see is not drawn. A pick is resolved
// through the range table of the last build (first and last point id of
// every drawn feature, in drawing order), by bisection.
//
// Depths, with L the layer (1000 .. 2000): geometry at -20 L, labels at
// -20 (L - 2), the highlight of the features sharing the picked one's value
// at -20 L + 100 (points at -20 L), the picked feature's at -20 L + 200.

#include "map/vobject.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vtkSmartPointer.h>

#include <vector>

class XMapItem;
class ZShapeData;
class vtkLookupTable;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkTexture;

class VShapefile : public VObject
{
public:
    // Display-label modes, label sizes and label distances as stored.
    enum LabelMode { LabelOnMouseOver = 0, LabelWhenZoomedIn = 1, LabelAlways = 2, LabelNever = 3 };

    // One drawn feature: its points in the drawn geometry, first to last,
    // and its record index.
    struct Range
    {
        int first = 0;
        int last = 0;
        int record = 0;
    };

    // One label of the last build: its text and where it stands (the lower
    // left of the text, before the rotation by angle degrees about it).
    struct Label
    {
        QString text;
        double x = 0, y = 0, z = 0, angle = 0;
    };

    // The class of every record under one symbology, with the attribute
    // fields found by name and the unique values hashed once, so a record's
    // class costs the same however many values the symbology holds.
    class Classes
    {
    public:
        explicit Classes(const ZShapeData& data);
        // The class index of a record; -1 when the record is not shown.
        float Of(int record) const;

    private:
        const ZShapeData& m_data;
        int m_mode = -1;
        bool m_singleShown = false;
        int m_uniqueField = -1;
        QHash<QString, int> m_unique; // simplified value -> its first entry
        int m_graduatedField = -1;
        int m_normalizationField = -1;
        QVector<float> m_breaks;
        QVector<bool> m_classShown;
    };

    VShapefile(XMapItem* item, ZShapeData* data);
    ~VShapefile() override;

    // The first build and every later one: Refresh.
    bool Rebuild() override;
    bool Create(bool render, int reserved) override;
    // Rebuilds the geometry and labels for the current view. True when the
    // layer was built or lies out of view or too small to see; false when
    // it holds no records or its shape type is not drawn (multipoint,
    // multipatch).
    bool Refresh(bool render);
    // The record index (decimal) of the feature owning a picked cell of the
    // layer's actor; empty for another prop or a cell no range covers.
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    // The features sharing the identify-by value of the record (grey) and
    // the record itself (white) into the map's two highlight actors.
    void HighlightFeature(QString featureId, bool render) override;
    // The record's label in yellow at the pointer; a previous one goes
    // first, also when none is shown.
    bool ShowFeatureLabel(QString featureId) override;
    // The eleven symbol textures (index 10 the circle).
    bool CreateImageActors() override;
    QString GetClassName() override { return QStringLiteral("VShapefile"); }

    // Map units per screen pixel at depth z: the canvas's (tests inject
    // their own).
    virtual double WorldUnitsPerPixel(double z);
    // The view's corners as the map gives them, clamped (not widened).
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override;

    // The class of a record under the layer's symbology now (a build makes
    // its Classes once).
    float ClassOfRecord(int record) const;
    // Class index to colour under the layer's symbology.
    vtkSmartPointer<vtkLookupTable> BuildLookupTable() const;
    // The entry whose first .. last holds the point id; -1 when none does.
    static int FindRange(const std::vector<Range>& ranges, vtkIdType pointId);

    // What the last build drew.
    const std::vector<Range>& Ranges() const { return m_ranges; }
    const QVector<Label>& Labels() const { return m_labels; }
    int PointCount() const { return m_pointCount; }
    int PolylineCount() const { return m_polylineCount; }
    int PolygonCount() const { return m_polygonCount; }
    vtkPolyDataMapper* Mapper() const { return m_mapper; }
    double ExtentDiagonal() const { return m_extentDiagonal; }
    vtkTexture* SymbolTexture(int index) const;
    XMapItem* Item() const { return m_item; }

    // Label placement limits: "When Zoomed In" draws labels only up to this
    // many map units per pixel.
    static constexpr double kPointLineLabelLimit = 20;
    static constexpr double kPolygonLabelLimit = 40;

private:
    struct View
    {
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        bool Outside(double x, double y) const { return x > xmax || y > ymax || xmin > x || ymin > y; }
        bool BoxOutside(double bxmin, double bymin, double bxmax, double bymax) const
        {
            return bxmin > xmax || bymin > ymax || xmin > bxmax || ymin > bymax;
        }
    };

    void Clear();
    View TakeView();
    double Depth() const;
    double HalfSide(double u) const;
    bool BuildPoints(const Classes& classes);
    bool BuildPolygons(const Classes& classes);
    bool BuildPolylines(const Classes& classes);
    // Whether labels are drawn at this scale, and the label scale s.
    bool LabelsShown(double limit, double* u, double* s);
    QString LabelText(int record) const;
    void AddPointLabels();
    void AddPolygonLabels(const Classes& classes);
    void AddPolylineLabels(const Classes& classes);
    void AddLabelActor(bool rotated, double s);
    // The geometry actor and its mapper.
    void AddGeometryActor(vtkPolyData* polyData, double lineWidth, vtkTexture* texture);
    void ReleaseMapper();

    XMapItem* m_item;
    ZShapeData* m_shapes;
    QString m_shapePath;
    QString m_attributePath;
    int m_polylineCount = 0;
    int m_polygonCount = 0;
    int m_pointCount = 0;
    std::vector<Range> m_ranges;
    vtkPolyDataMapper* m_mapper = nullptr; // one reference, ours
    vtkSmartPointer<vtkTexture> m_textures[11];
    double m_extentDiagonal = 0;
    QVector<Label> m_labels;
    View m_view;
};
