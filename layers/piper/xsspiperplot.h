#pragma once
// The single-station Piper diagram: titled "Station ID = <id>".

#include "layers/piper/xpipersamplesplot.h"

class XSsPiperDiagramDialog;
class ZSWStationData;

class XSsPiperPlot : public XPiperSamplesPlot
{
    Q_OBJECT
public:
    XSsPiperPlot(QWidget* parent, ZSWStationData* data, XSsPiperDiagramDialog* dialog);
    ~XSsPiperPlot() override;
};
