#pragma once
// What the map visuals of the classed point maps share (the data maps and
// the Portal scatter maps): every record a square textured with the map's
// symbol, coloured through a lookup table by the class of its value and
// sized by the value; all squares one pickable actor, all labels one more.
// Each build writes the flags of every record (outside the view, drawn, in a
// shown class) that the feature ids, the attribute table and the pick read.
// Nothing is drawn at 150 map units a pixel or more; a pick this layer holds
// is cleared then. A map kind gives its records, its classification, its
// labels and how the squares grow with the value.
//
// Depths, with L the layer: symbols and labels at -20 L, the pick highlight
// and the hover label at -20 (L - 50), in front of them.
//
// Library quillmere_datamaps.

#include "map/vsitevisual.h"
#include "map/zpoint3d.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vtkSmartPointer.h>

class ClassificationParameters;
class DataMappingRecord;
class XMapItem;
class XSiteCollectionState;
class vtkLookupTable;
class vtkTexture;

class VClassMapVisual : public VSiteVisual
{
public:
    static constexpr int kSymbolCount = 10;
    static constexpr double kDrawingLimit = 150;
    static constexpr double kZoomedInLabels = 8;

    // How the squares of one build grow with the value: the half-side is
    // base + (value - lo) * slope, or its square root (at least 0 under it)
    // where squared; labels stand labelScale beyond a square, drawn at that
    // scale.
    struct SquareRule
    {
        double lo = 0, slope = 0, base = 3, labelScale = 1;
        bool squared = false;
        double HalfSide(double value) const;
    };

    VClassMapVisual(XMapItem* item, ZObjectData* data);
    ~VClassMapVisual() override;

    // The ten symbol textures (triangle .. star) made from the shapefile
    // symbol pictures, without a colour key.
    static void CreateSymbolTextures(vtkSmartPointer<vtkTexture> (&textures)[kSymbolCount]);
    vtkTexture* SymbolTexture(int index) const;

    bool Refresh(bool render) override;
    // The lookup table of the shown classification: one entry per class
    // value, ascending, range 0 .. count - 1.
    vtkSmartPointer<vtkLookupTable> BuildLookupTable() const;
    vtkLookupTable* LookupTable() const;
    // The symbols and labels of the current view (the flags too); nothing
    // with fewer than two class values.
    virtual void BuildSymbols();

    // The record (decimal) of the n-th drawn record; empty beyond the last.
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    void HighlightFeature(QString featureId, bool render) override;
    bool ShowFeatureLabel(QString featureId) override;

    // What the last build drew: the records, their half-sides, the label
    // texts and where they stand; the last highlight's half-side and the
    // hover label's anchor.
    const QList<int>& DrawnRecords() const { return m_drawn; }
    const QList<double>& HalfSides() const { return m_halfSides; }
    const QStringList& LabelTexts() const { return m_labelTexts; }
    const QList<ZPoint3D>& LabelPlaces() const { return m_labelPlaces; }
    double HighlightHalfSide() const { return m_highlightHalfSide; }
    const ZPoint3D& HoverAnchor() const { return m_hoverAnchor; }

    double Depth() const;
    double FrontDepth() const;

protected:
    // The map kind's data (null records: nothing to draw).
    virtual QList<DataMappingRecord>* Records() const = 0;
    virtual const ClassificationParameters& Classes() const = 0;
    virtual int Layer() const = 0;
    virtual int LabelContent() const = 0;
    virtual int LabelMode() const = 0;
    virtual double Value(int record) const = 0;
    // The shown class of a value, -1 for none.
    virtual int ClassOf(double value) const = 0;
    virtual QString RecordLabel(int record) const = 0;
    virtual const XSiteCollectionState& LabelState() const = 0;
    // The squares at u map units a pixel.
    virtual SquareRule SquaresAt(double u) const = 0;
    // The hover label of a value at u map units a pixel: the half-side it
    // stands beyond, and its scale (also its offset).
    struct Hover
    {
        double halfSide = 0, scale = 1;
    };
    virtual Hover HoverAt(double value, double u) const = 0;
    // After a build that drew (the kind's captions).
    virtual void SymbolsBuilt(bool /*render*/) {}

    // The view's corners as the map gives them, clamped (tests inject theirs).
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override;

    // A record of a class switched off gets no highlight.
    bool m_highlightShownOnly = false;

private:
    vtkSmartPointer<vtkTexture> m_textures[kSymbolCount];
    vtkSmartPointer<vtkLookupTable> m_lookupTable;
    QList<int> m_drawn;
    QList<double> m_halfSides;
    QStringList m_labelTexts;
    QList<ZPoint3D> m_labelPlaces;
    double m_highlightHalfSide = 0;
    ZPoint3D m_hoverAnchor;
};
