#pragma once
// The map visual of a data map: every site of the ZDM a square textured with
// the map's symbol, coloured through a lookup table by the class of its
// value (a site shows its class's lower bound's colour) and sized by the
// value between the classification's minimum and maximum symbol sizes; all
// squares one pickable actor, all labels one more. Each build writes the
// three flags of every record (outside the view, drawn, in a visible class)
// that the attribute table and the pick read. Nothing is drawn at
// 150 map units a pixel or more; a pick this layer holds is cleared then.
//
// Depths, with L the layer: symbols and labels at -20 L, the pick highlight
// and the hover label at -20 (L - 50), in front of them.
//
// Library quillmere_datamaps; labels and the pick marker through
// XDataMapsState.

#include "map/vsitevisual.h"
#include "map/zpoint3d.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vtkSmartPointer.h>

class XMapItem;
class ZDM;
class vtkLookupTable;
class vtkTexture;

class VDM : public VSiteVisual
{
public:
    static constexpr int kSymbolCount = 10;
    static constexpr double kDrawingLimit = 150;
    static constexpr double kZoomedInLabels = 8;

    // The sizes of a build at u map units a pixel: a and b the squared
    // half-sides of the smallest and largest value, m the label offset
    // (also the label scale), s the slope of the squared half-side over the
    // value.
    struct Sizes
    {
        double a = 2, b = 2, m = 1, s = 0, lo = 0, hi = 0;
        double HalfSide(double value) const;
    };

    VDM(XMapItem* item, ZDM* data);
    ~VDM() override;

    // The ten symbol textures (triangle .. star) made from the shapefile
    // symbol pictures, without a colour key; other point maps of per-site
    // values draw with the same ones.
    static void CreateSymbolTextures(vtkSmartPointer<vtkTexture> (&textures)[kSymbolCount]);
    vtkTexture* SymbolTexture(int index) const;

    bool Refresh(bool render) override;
    // The lookup table of the active classification: one entry per class
    // value, ascending, range 0 .. count - 1.
    vtkSmartPointer<vtkLookupTable> BuildLookupTable() const;
    // The symbols and labels of the current view (the flags too); nothing
    // with fewer than two class values.
    virtual void BuildSymbols();

    // The record (decimal) of the n-th drawn record; empty beyond the last.
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    void HighlightFeature(QString featureId, bool render) override;
    bool ShowFeatureLabel(QString featureId) override;
    // The label of a record by the label content: 1 the site id, 2 the
    // average, 3 the minimum, 4 the maximum (6 significant digits); empty
    // otherwise.
    QString LabelText(int record) const;
    QString GetClassName() override { return QStringLiteral("VDM"); }

    // The sizes of the active classification at u map units a pixel
    // (squared sizes at least 2).
    Sizes SizesAt(double u) const;

    // What the last build drew: the records, their half-sides, the label
    // texts and where they stand.
    const QList<int>& DrawnRecords() const { return m_drawn; }
    const QList<double>& HalfSides() const { return m_halfSides; }
    const QStringList& LabelTexts() const { return m_labelTexts; }
    const QList<ZPoint3D>& LabelPlaces() const { return m_labelPlaces; }
    // The last highlight's half-side and the hover label's anchor.
    double HighlightHalfSide() const { return m_highlightHalfSide; }
    const ZPoint3D& HoverAnchor() const { return m_hoverAnchor; }

    double Depth() const;
    double FrontDepth() const;

protected:
    // The view's corners as the map gives them, clamped (tests inject theirs).
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override;

private:
    ZDM* m_map;
    vtkSmartPointer<vtkTexture> m_textures[kSymbolCount];
    vtkSmartPointer<vtkLookupTable> m_lookupTable;
    QList<int> m_drawn;
    QList<double> m_halfSides;
    QStringList m_labelTexts;
    QList<ZPoint3D> m_labelPlaces;
    double m_highlightHalfSide = 0;
    ZPoint3D m_hoverAnchor;
};
