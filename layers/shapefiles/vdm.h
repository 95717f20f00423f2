#pragma once
// The map visual of a data map: every site of the ZDM a square textured with
// the map's symbol, coloured through a lookup table by the class of its
// value (a site shows its class's lower bound's colour) and sized by the
// value between the classification's minimum and maximum symbol sizes (the
// squared half-side grows with the value); all squares one pickable actor,
// all labels one more (VClassMapVisual draws them).
//
// Library quillmere_datamaps; labels and the pick marker through
// XDataMapsState.

#include "layers/shapefiles/vclassmapvisual.h"

class ZDM;

class VDM : public VClassMapVisual
{
public:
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

    // The label of a record by the label content: 1 the site id, 2 the
    // average, 3 the minimum, 4 the maximum (6 significant digits); empty
    // otherwise.
    QString LabelText(int record) const;
    QString GetClassName() override { return QStringLiteral("VDM"); }

    // The sizes of the active classification at u map units a pixel
    // (squared sizes at least 2).
    Sizes SizesAt(double u) const;

protected:
    QList<DataMappingRecord>* Records() const override;
    const ClassificationParameters& Classes() const override;
    int Layer() const override;
    int LabelContent() const override;
    int LabelMode() const override;
    double Value(int record) const override;
    int ClassOf(double value) const override;
    QString RecordLabel(int record) const override { return LabelText(record); }
    const XSiteCollectionState& LabelState() const override;
    SquareRule SquaresAt(double u) const override;
    Hover HoverAt(double value, double u) const override;
    // The logo's date caption follows each build.
    void SymbolsBuilt(bool render) override;

private:
    ZDM* m_map;
};
