/*
 * Feeds a map layer's Piper data to the multi-site plot base class. The nested source reads the
 * data through the plot on each call and keeps no copy, so a missing owner or data object simply
 * gives no sites and no options. The static helpers turn a prefixed site id into display text
 * according to the site's type.
 */
#include "layers/piper/xpiperplot.h"

#include "layers/piper/xpiperdialogframe.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/zpiper.h"
#include "map/xutility_map.h"

class XPiperPlot::LayerSites : public XPiperSitesPlot::Source
{
public:
    explicit LayerSites(XPiperPlot* plot) : m_plot(plot) {}

    // True as soon as the layer holds a site, even if DrawnSites filters them all out.
    bool HasSites() const override
    {
        const ZPiper* data = m_plot->Data();
        return data && !data->sites.isEmpty();
    }
    QVector<XPiperSitesPlot::Site> DrawnSites() const override
    {
        QVector<XPiperSitesPlot::Site> drawn;
        const ZPiper* data = m_plot->Data();
        if (!data)
            return drawn;
        for (auto it = data->sites.constBegin(); it != data->sites.constEnd(); ++it)
            if (it->selected && it->shown && it->piperOn)
                drawn.push_back({it.key(), it->siteName, it->piperColor, it->piperHighlighted ? 1 : 0,
                                 it->piperSymbol, it->piperComments});
        return drawn;
    }
    const PiperOptions* Options() const override
    {
        const ZPiper* data = m_plot->Data();
        return data ? &data->multiSiteOptions : nullptr;
    }
    const DBPiperDiagramData* KeptSamples(const QString& id) const override
    {
        return XPiperDialogFrame::KeptSamplesOf(m_plot, id);
    }

private:
    XPiperPlot* m_plot;
};

XPiperPlot::XPiperPlot(QWidget* parent, XPiperItem* owner)
    : XPiperSitesPlot(parent, QStringLiteral("Site")), m_owner(owner), m_sites(std::make_unique<LayerSites>(this))
{
    SetLegendLayout(LegendLayout::Layer);
    SetLegendHeaderPointSize(25);
    // The base class gets a bare pointer; m_sites keeps the ownership.
    SetSource(m_sites.get());
}

// Defined here because unique_ptr needs the complete LayerSites type to delete it.
XPiperPlot::~XPiperPlot() = default;

ZPiper* XPiperPlot::Data() const
{
    // m_owner is a QPointer, so it reads null once the item is destroyed.
    return m_owner ? m_owner->PiperData() : nullptr;
}

void XPiperPlot::SaveImage()
{
    const QImage image = GrabImage();
    if (!image.isNull())
        XUtility::SaveImage(image);
}

QString XPiperPlot::SiteTitle(const ZPiper* data, const QString& id)
{
    // Null data counts as type 0, so "W12" then gives "Well ID = 12".
    const int type = data ? data->SiteTypeOf(id) : 0;
    if (type == 0)
        return QStringLiteral("Well ID = ") + id.mid(1);
    if (type == 1)
        return QStringLiteral("Station ID = ") + id.mid(1);
    return QString();
}

QString XPiperPlot::SiteLabel(const ZPiper* data, const QString& id, const QString& name)
{
    const int type = data ? data->SiteTypeOf(id) : 0;
    if (type != 0 && type != 1)
        return QStringLiteral("  ") + name;
    // Type 1, id "S7" and name "Mill" give "Station ID = [7]  Station Name = [Mill]".
    const QString word = type == 0 ? QStringLiteral("Well") : QStringLiteral("Station");
    return word + QStringLiteral(" ID = [") + id.mid(1) + QStringLiteral("]  ") + word + QStringLiteral(" Name = [") +
           name + QStringLiteral("]");
}

QString XPiperPlot::ReadOutSiteLine(const QString& id) const
{
    return SiteTitle(Data(), id);
}
