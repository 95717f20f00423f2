#pragma once
// The map visual of a Portal scatter map: one square per site record of its
// ZWQP_DM, textured with the map's symbol, coloured through a lookup table
// by the class of the site's statistic and sized linearly with the value
// between the smallest and largest symbol size (never below 3 map units);
// all squares one pickable actor, the labels one more. Each build writes the
// records' outside-view and shown flags; records of a class switched off or
// outside the view get no symbol and no feature id. Nothing is drawn at
// 150 map units a pixel or more (a pick this layer holds is cleared then).
// Depths, with L the layer: symbols and labels at -20 L, the pick highlight
// and the hover label at -20 (L - 50).
//
// Library quillmere_wqpmaps; the symbol textures are the data maps'.

#include "map/vsitevisual.h"
#include "map/zpoint3d.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vtkSmartPointer.h>

class XMapItem;
class ZWQP_DM;
class vtkLookupTable;
class vtkTexture;

class VWQP_DM : public VSiteVisual
{
public:
    static constexpr int kSymbolCount = 10;
    static constexpr double kDrawingLimit = 150;
    static constexpr double kZoomedInLabels = 8;

    // The half-sizes of a build at u map units a pixel: s0 at the first
    // class break, growing by slope per unit of value.
    struct Sizes
    {
        double s0 = 3, s1 = 3, first = 0, slope = 0;
        double HalfSize(double value) const { return (value - first) * slope + s0; }
    };

    VWQP_DM(XMapItem* item, ZWQP_DM* data);
    ~VWQP_DM() override;

    bool Refresh(bool render) override;
    vtkSmartPointer<vtkLookupTable> BuildLookupTable() const;
    void BuildSymbols();
    double GetValue(int record) const;
    // 1 the site's id, 2 the average, 3 the minimum, 4 the maximum (6
    // significant digits); empty otherwise.
    QString GetLabelText(int record) const;

    QString GetFeatureID(vtkProp* prop, int cellId) override;
    void HighlightFeature(QString featureId, bool render) override;
    bool ShowFeatureLabel(QString featureId) override;
    QString GetClassName() override { return QStringLiteral("VWQP_DM"); }

    // lowerBound: the half-sizes kept at 3 map units or more.
    Sizes SizesAt(double u, bool lowerBound = true) const;
    double Depth() const;
    double FrontDepth() const;

    // What the last build drew (for tests): the records, their half-sizes,
    // the labels and where they stand; the last highlight's half-size.
    const QList<int>& DrawnRecords() const { return m_drawn; }
    const QList<double>& HalfSizes() const { return m_halfSizes; }
    const QStringList& LabelTexts() const { return m_labelTexts; }
    const QList<ZPoint3D>& LabelPlaces() const { return m_labelPlaces; }
    double HighlightHalfSize() const { return m_highlightHalfSize; }
    vtkLookupTable* LookupTable() const;

protected:
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override;

private:
    ZWQP_DM* m_map;
    vtkSmartPointer<vtkTexture> m_textures[kSymbolCount];
    vtkSmartPointer<vtkLookupTable> m_lookupTable;
    QList<int> m_drawn;
    QList<double> m_halfSizes;
    QStringList m_labelTexts;
    QList<ZPoint3D> m_labelPlaces;
    double m_highlightHalfSize = 0;
};
