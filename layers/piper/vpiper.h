#pragma once
// The map visual of a Piper layer: one textured square per shown site in
// view, all wells one actor (green) and all stations one (blue), labels,
// selection marks, the spread of the sites crowding the picked one with its
// leader lines, and the pick marker and hover label. Nothing is drawn above
// 1000 / 7 map units per pixel. A pick is answered from the cell-to-site
// table each actor was built with.

#include "map/vsitevisual.h"

#include <QPointer>
#include <QString>

class XPropertyTableWidget;
class ZPiper;
class PiperSite;
class QObject;

class VPiper : public VSiteVisual
{
public:
    static constexpr double kNothingAbove = 1000.0 / 7.0;
    static constexpr double kZoomedIn = 7.0;

    explicit VPiper(ZPiper* data);
    ~VPiper() override;

    // Rebuilds every prop for the current view (the caller adds them to the
    // renderer); true.
    bool Refresh(bool render);
    void BuildSymbols(int type);
    void HighlightSelection();
    QString GetSiteLabel(const PiperSite& site) const;
    double Depth() const;

    bool Rebuild() override { return Refresh(false); }
    bool Create(bool render, int reserved) override;
    QString GetFeatureID(vtkProp* prop, int cellId) override { return SiteOfCell(prop, cellId); }
    void BringToFront() override { ReAddSymbols(); }
    void UpdateSelection(bool render) override;
    void MarkFeature(QString featureId, bool render) override;
    bool ShowFeatureLabel(QString featureId) override;
    void CreateSelectionSymbols() override { HighlightSelection(); }
    // The layer's property pane shows the picked site (none for an empty id).
    void ShowFeatureProperties(QString featureId) override;
    void SetPropertyPane(XPropertyTableWidget* pane);

private:
    // Gathers the shown sites around the picked one in one pass in key
    // order and places them on a circle; leader lines once per refresh.
    void SpreadAroundPick(double u);

    ZPiper* m_piper;
    double m_unitsPerPixel = 0.1;
    QPointer<XPropertyTableWidget> m_propertyPane;
};
