#pragma once
// The single-well Piper diagram: titled "Well ID = <id>", with the well's
// alias under it when the collection holds one.

#include "layers/piper/xpipersamplesplot.h"

class XStationItem;
class XSwPiperDiagramDialog;

class XSwPiperPlot : public XPiperSamplesPlot
{
    Q_OBJECT
public:
    XSwPiperPlot(QWidget* parent, XStationItem* owner, XSwPiperDiagramDialog* dialog);
    ~XSwPiperPlot() override;
};
