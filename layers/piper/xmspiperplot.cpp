/*
 * Feeds the shared sites plot from a station collection through three callbacks, which read the
 * records and options from the collection and the samples from the dialog around the plot.
 */
#include "layers/piper/xmspiperplot.h"

#include "layers/piper/xpipersitesdialog.h"
#include "layers/surfacewater/zswstationdata.h"

XMsPiperPlot::XMsPiperPlot(QWidget* parent, ZSWStationData* data)
    : XPiperSitesPlot(parent, QStringLiteral("Station")), m_data(data)
{
    m_sites.records = [this]() -> const QMap<QString, SWStationData>* { return m_data ? &m_data->stations : nullptr; };
    m_sites.options = [this]() -> const PiperOptions* { return m_data ? &m_data->multiStationPiperOptions : nullptr; };
    m_sites.keptSamples = [this](const QString& id) { return XPiperDialogFrame::KeptSamplesOf(this, id); };
    // Passes the address of a member, so the source needs no separate deletion.
    SetSource(&m_sites);
}

XMsPiperPlot::~XMsPiperPlot() = default;
