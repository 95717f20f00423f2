#pragma once
// The single-site Piper diagram of a Piper map layer: every sample of the
// shown site in the current time period, one symbol each, titled "Well ID
// = <n>" or "Station ID = <n>" by the site's type (a site the layer does
// not hold counts as a well), the legend from the layer's symbol map.

#include "layers/piper/xpipersamplesplot.h"
#include "layers/piper/xpiperitem.h"

#include <QPointer>

class XIndividualSitePiperDiagramDialog;

class XIndividualSitePiperPlot : public XPiperSamplesPlot
{
    Q_OBJECT
public:
    XIndividualSitePiperPlot(QWidget* parent, XPiperItem* owner, XIndividualSitePiperDiagramDialog* dialog);
    ~XIndividualSitePiperPlot() override;

    XPiperItem* Owner() const { return m_owner; }

    void DrawPickReadout(QPainter* painter) { DrawReadOut(painter); }
    QImage GrabImage() { return GetImage(); }

private:
    QPointer<XPiperItem> m_owner;
};
