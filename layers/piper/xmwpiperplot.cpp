/*
 * Feeds the Piper plot from its owner's station data through three callbacks, which look up
 * records, options and samples at each call, so the plot holds no copy that could go stale.
 */
#include "layers/piper/xmwpiperplot.h"

#include "layers/piper/xpipersitesdialog.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"

XMwPiperPlot::XMwPiperPlot(QWidget* parent, XStationItem* owner) : XPiperSitesPlot(parent, QStringLiteral("Well")), m_owner(owner)
{
    // Null once the owner is deleted or has no station data.
    m_sites.records = [this]() -> const QMap<QString, WellData>* {
        ZStationData* data = m_owner ? m_owner->StationData() : nullptr;
        return data ? &data->wellDataMap : nullptr;
    };
    m_sites.options = [this]() -> const PiperOptions* {
        ZStationData* data = m_owner ? m_owner->StationData() : nullptr;
        return data ? &data->multiWellPiperOptions : nullptr;
    };
    m_sites.keptSamples = [this](const QString& id) { return XPiperDialogFrame::KeptSamplesOf(this, id); };
    SetSource(&m_sites);
}

XMwPiperPlot::~XMwPiperPlot() = default;
