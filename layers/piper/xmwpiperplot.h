#pragma once
// The multi-well Piper diagram of a well collection: the collection's
// selected, shown and switched-on wells in ascending order of their id
// texts, with the samples that the collection's multi-well Piper dialog has
// fetched.

#include "layers/piper/xpipersitesplot.h"
#include "service/welldata.h"

#include <QPointer>

#include "layers/wells/xstationitem.h"

class XMwPiperPlot : public XPiperSitesPlot
{
    Q_OBJECT
public:
    XMwPiperPlot(QWidget* parent, XStationItem* owner);
    ~XMwPiperPlot() override;

    XStationItem* Owner() const { return m_owner; }

private:
    QPointer<XStationItem> m_owner;
    XPiperRecordSites<WellData> m_sites;
};
