/*
 * Supplies the shared samples plot with its well-specific sources as callbacks, including a second
 * title line for the alias. Both the tree item and the dialog are held by guarded pointers, so
 * once either is gone its callbacks return null, 0 or an empty text.
 */
#include "layers/piper/xswpiperplot.h"

#include "layers/piper/xswpiperdiagramdialog.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"

#include <QPointer>

namespace {
XPiperSamplesPlot::Owner WellOwner(XStationItem* item, XSwPiperDiagramDialog* dialog)
{
    QPointer<XStationItem> owner(item);
    QPointer<XSwPiperDiagramDialog> holder(dialog);
    // Looks the data up anew on each call, so the callbacks follow the item's current data object.
    auto data = [owner]() { return owner ? owner->StationData() : nullptr; };
    XPiperSamplesPlot::Owner o;
    o.options = [data]() -> const PiperOptions* { return data() ? &data()->singleWellPiperOptions : nullptr; };
    o.symbols = [data]() { return data() ? &data()->piperSymbols : nullptr; };
    o.sampleCount = [holder](const QString& id) { return holder ? holder->SampleCount(id) : 0; };
    o.secondTitleLine = [data](const QString& id) {
        const ZStationData* d = data();
        // Simplifying makes an alias of blanks alone empty, and then no second line is given.
        const QString alias = d ? d->wellAliasList.idToName.value(id).simplified() : QString();
        if (alias.isEmpty())
            return QString();
        // A non-empty alias implies that d is not null. A source named "Local" and an alias "B 12"
        // give "Local = B 12".
        return XWellsState::Current().wellAliasSources.value(
                   QString::number(d->wellFiltrationOptionsData.SelectedWellAliasID)) +
               QStringLiteral(" = ") + alias;
    };
    return o;
}
} // namespace

XSwPiperPlot::XSwPiperPlot(QWidget* parent, XStationItem* owner, XSwPiperDiagramDialog* dialog)
    : XPiperSamplesPlot(parent, QStringLiteral("Well"), true, WellOwner(owner, dialog))
{
}

XSwPiperPlot::~XSwPiperPlot() = default;
