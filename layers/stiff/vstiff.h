#pragma once
// The map visual of a Stiff pattern map: per well or station in view the
// Stiff polygon of its first sample that passes the switched-on balance
// checks, all polygons one actor, all labels one actor, the centre axes,
// the pick outline and the hover label. Pattern sizes follow the zoom at
// build time (h pixels high whatever the zoom); nothing is drawn at 150 or
// more map units per pixel. A pick is answered from the table of drawn
// samples made at the build.

#include "map/vsitevisual.h"

#include <QString>
#include <QVector>

class SampleResultForStiffDiagram;
class XStiffItem;
class ZStiff;
class vtkPolyDataMapper;

class VStiff : public VSiteVisual
{
public:
    static constexpr double kNothingFrom = 150.0;
    static constexpr double kZoomedIn = 8.0;

    // The size of a pattern at a zoom: t map units per pixel (at least 0.1),
    // half its height and the map units per meq/L.
    struct Scale
    {
        double t = 0.1;
        double halfHeight = 0;
        double perMeq = 0;
    };
    static Scale ScaleAt(double unitsPerPixel, int sizeIndex, int shapeIndex, double minimum = 0.1);
    // The six vertices (x, y pairs) of a sample's polygon: Cl upper right,
    // HCO3 middle right, SO4 lower right, Mg lower left, Ca middle left,
    // Na + K upper left.
    static void Vertices(const SampleResultForStiffDiagram& sample, const Scale& scale, double xy[12]);

    // The depths of the polygons (and permanent labels), the centre axis,
    // the pick outline and the hover label.
    static double PatternDepth(int layer) { return -20.0 * layer; }
    static double AxisDepth(int layer) { return -20.0 * (layer - 1); }
    static double OutlineDepth(int layer) { return -20.0 * (layer + 20); }
    static double HoverDepth(int layer) { return double(float(-20.0 * (layer - 50))); }

    VStiff(XStiffItem* item, ZStiff* data);
    ~VStiff() override;

    // Rebuilds every prop for the current view (the caller adds them to the
    // renderer); true.
    bool Refresh(bool render);
    void BuildPatterns();
    void BuildCenterAxis();
    // The sample index (decimal) of a picked cell of the polygon actor;
    // empty when none.
    QString FeatureIdOfCell(int cellId) const;
    QString LabelText(int index) const;
    // The samples drawn by the last build, in drawing order.
    const QVector<int>& DrawnSamples() const { return m_drawn; }
    // The triangulated patterns of the last build (null when none).
    vtkPolyDataMapper* PatternMapper() const { return m_patternMapper; }

    bool Rebuild() override { return Refresh(false); }
    bool Create(bool render, int reserved) override;
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    // The pick outline of a drawn sample as the map's highlight actor.
    void HighlightFeature(QString featureId, bool render) override;
    void MarkFeature(QString featureId, bool render) override { HighlightFeature(featureId, render); }
    bool ShowFeatureLabel(QString featureId) override;
    // The view's corners as the map gives them (not widened).
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override;

private:
    void ReleaseMapper();
    // The sample of a feature id that the last build drew; -1 when none.
    int DrawnIndex(const QString& featureId) const;

    XStiffItem* m_item;
    ZStiff* m_stiff;
    vtkPolyDataMapper* m_patternMapper = nullptr;
    QVector<int> m_drawn;
};
