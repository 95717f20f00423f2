#pragma once
// The map visual of a Portal scatter map: one square per site record of its
// ZWQP_DM, textured with the map's symbol, coloured through a lookup table
// by the class of the site's statistic and sized linearly with the value
// between the smallest and largest symbol size (never below 3 map units);
// all squares one pickable actor, the labels one more (VClassMapVisual
// draws them). Records of a class switched off or outside the view get no
// symbol and no feature id.
//
// Library quillmere_wqpmaps; the symbols are the data maps'.

#include "layers/shapefiles/vclassmapvisual.h"

class ZWQP_DM;

class VWQP_DM : public VClassMapVisual
{
public:
    // The half-sizes of a build at u map units a pixel: s0 at the first
    // class break, growing by slope per unit of value.
    struct Sizes
    {
        double s0 = 3, s1 = 3, first = 0, slope = 0;
        double HalfSize(double value) const { return (value - first) * slope + s0; }
    };

    VWQP_DM(XMapItem* item, ZWQP_DM* data);
    ~VWQP_DM() override;

    double GetValue(int record) const;
    // 1 the site's id, 2 the average, 3 the minimum, 4 the maximum (6
    // significant digits); empty otherwise.
    QString GetLabelText(int record) const;
    QString GetClassName() override { return QStringLiteral("VWQP_DM"); }

    // lowerBound: the half-sizes kept at 3 map units or more.
    Sizes SizesAt(double u, bool lowerBound = true) const;

    // What the last build drew (for tests): the half-sizes; the last
    // highlight's half-size.
    const QList<double>& HalfSizes() const { return HalfSides(); }
    double HighlightHalfSize() const { return HighlightHalfSide(); }

protected:
    QList<DataMappingRecord>* Records() const override;
    const ClassificationParameters& Classes() const override;
    int Layer() const override;
    int LabelContent() const override;
    int LabelMode() const override;
    double Value(int record) const override { return GetValue(record); }
    int ClassOf(double value) const override;
    QString RecordLabel(int record) const override { return GetLabelText(record); }
    const XSiteCollectionState& LabelState() const override;
    SquareRule SquaresAt(double u) const override;
    Hover HoverAt(double value, double u) const override;

private:
    ZWQP_DM* m_map;
};
