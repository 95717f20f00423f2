/*
 * Supplies the shared samples plot with its station-specific sources as callbacks: options and
 * symbols come from the collection's data, the sample count from the dialog. The data is captured
 * as a plain pointer and must therefore outlive the plot.
 */
#include "layers/piper/xsspiperplot.h"

#include "layers/piper/xsspiperdiagramdialog.h"
#include "layers/surfacewater/zswstationdata.h"

#include <QPointer>

namespace {
XPiperSamplesPlot::Owner StationOwner(ZSWStationData* data, XSsPiperDiagramDialog* dialog)
{
    // Becomes null when the dialog is destroyed, so a later count request returns 0 instead of
    // reaching a dead object.
    QPointer<XSsPiperDiagramDialog> holder(dialog);
    XPiperSamplesPlot::Owner o;
    o.options = [data]() -> const PiperOptions* { return data ? &data->singleStationPiperOptions : nullptr; };
    o.symbols = [data]() { return data ? &data->piperSymbols : nullptr; };
    o.sampleCount = [holder](const QString& id) { return holder ? holder->SampleCount(id) : 0; };
    return o;
}
} // namespace

XSsPiperPlot::XSsPiperPlot(QWidget* parent, ZSWStationData* data, XSsPiperDiagramDialog* dialog)
    : XPiperSamplesPlot(parent, QStringLiteral("Station"), false, StationOwner(data, dialog))
{
}

XSsPiperPlot::~XSsPiperPlot() = default;
