#pragma once
// The map symbols of one NWIS collection: every in-view site one square of
// the well or the flow icon (all of them one pickable actor whose
// cell-to-site table is made at its build, so a pick names the site under
// the cursor whatever the camera did since), labels by field and mode, the
// selection squares of the selected sites whose class is shown, the pick
// marker, the yellow hover label and the fan-out of the sites crowding the
// picked one (found through the base's grid, so its cost follows the sites
// near the pick). Nothing is drawn at 1500 map units a pixel or more, and a
// pick the visual holds is then dropped. Depth -20 x Layer.
//
// Library quillmere_nwis.

#include "map/vsitevisual.h"

#include <QString>
#include <QStringList>
#include <QVector>

class XMapItem;
class ZNWISData;
class NWISSite;

class VNWIS : public VSiteVisual
{
public:
    VNWIS(XMapItem* item, ZNWISData* data);
    ~VNWIS() override;

    static constexpr double kDrawingLimit = 1500;
    static constexpr double kZoomedIn = 7;
    static constexpr double kIconHalf = 8;
    static constexpr double kMarkerHalf = 16;

    // Depth in single precision; the map units a pixel there and m, at
    // least 0.1.
    double Depth() const;
    double UnitsPerPixel();
    double Scale();

    bool Refresh(bool render) override;
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    void MarkFeature(QString featureId, bool render) override;
    bool ShowFeatureLabel(QString featureId) override;
    void UpdateSelection(bool render) override;
    void CreateSelectionSymbols() override { HighlightSelection(); }

    // The label of a site for the label field: its name or number, white
    // space simplified; empty for field 0.
    static QString LabelText(const NWISSite& site, int labelField);
    // Whether labels are drawn with the build at m map units a pixel.
    static bool BuildLabels(int labelField, int labelMode, double m);

    void BuildSymbols();
    void HighlightSelection();

private:
    // The fan-out around the pick over the sites in view (keys: their ids).
    void FanOut(double m, const QVector<NWISSite*>& shown, const QVector<const QString*>& keys);

    ZNWISData* m_data;
    // The ids of the sites the last build drew.
    QStringList m_shownIds;
};
