/*
 * Ties the shared samples plot to a Piper layer through four callbacks for options, symbols,
 * sample count and title. The layer's data object is looked up anew on each call, so the plot
 * holds no pointer into it.
 */
#include "layers/piper/xindividualsitepiperplot.h"

#include "layers/piper/xindividualsitepiperdiagramdialog.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpiperplot.h"
#include "layers/piper/zpiper.h"

namespace {
XPiperSamplesPlot::Owner LayerOwner(XPiperItem* item, XIndividualSitePiperDiagramDialog* dialog)
{
    // The callbacks outlive this function, so they capture these guarded pointers by value. Once
    // the layer item or the dialog is destroyed, the options and symbols read as null and the
    // sample count as 0.
    QPointer<XPiperItem> owner(item);
    QPointer<XIndividualSitePiperDiagramDialog> holder(dialog);
    auto data = [owner]() -> ZPiper* { return owner ? owner->PiperData() : nullptr; };
    XPiperSamplesPlot::Owner o;
    o.options = [data]() -> const PiperOptions* {
        ZPiper* piper = data();
        return piper ? &piper->singleSiteOptions : nullptr;
    };
    o.symbols = [data]() -> QMap<QString, PiperSymbol>* {
        ZPiper* piper = data();
        return piper ? &piper->symbols : nullptr;
    };
    o.sampleCount = [holder](const QString& id) { return holder ? holder->SampleCount(id) : 0; };
    o.title = [data](const QString& id) { return XPiperPlot::SiteTitle(data(), id); };
    return o;
}
} // namespace

XIndividualSitePiperPlot::XIndividualSitePiperPlot(QWidget* parent, XPiperItem* owner,
                                                   XIndividualSitePiperDiagramDialog* dialog)
    : XPiperSamplesPlot(parent, QStringLiteral("Well"), false, LayerOwner(owner, dialog)), m_owner(owner)
{
    SetLegendLayout(LegendLayout::Layer);
}

XIndividualSitePiperPlot::~XIndividualSitePiperPlot() = default;
