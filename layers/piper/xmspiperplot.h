#pragma once
// The multi-station Piper diagram of a surface-water station collection:
// the collection's selected, shown and switched-on stations in ascending
// order of their id texts, with the samples that the dialog holding the
// plot has fetched.

#include "layers/piper/xpipersitesplot.h"
#include "service/swstationdata.h"

class ZSWStationData;

class XMsPiperPlot : public XPiperSitesPlot
{
    Q_OBJECT
public:
    // The collection's data object; its tree item hands it over.
    XMsPiperPlot(QWidget* parent, ZSWStationData* data);
    ~XMsPiperPlot() override;

    ZSWStationData* StationData() const { return m_data; }

private:
    ZSWStationData* m_data;
    XPiperRecordSites<SWStationData> m_sites;
};
