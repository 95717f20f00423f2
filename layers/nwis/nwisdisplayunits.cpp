/*
 * Picks the factor and unit text for a quantity from the current state's unit system. Unit system
 * 2 looks the factor up in the unit table; in any other system, or when the lookup fails, the
 * defaults stand: factor 1.0, not metric.
 */
#include "layers/nwis/nwisdisplayunits.h"

#include "data/xmessagesink.h"
#include "layers/nwis/xnwisstate.h"

NWISDisplayUnits NWISDisplayUnits::For(Quantity quantity, bool* told)
{
    NWISDisplayUnits u;
    const XNWISState& state = XNWISState::Current();
    if (state.UnitSystem() == 2) {
        const int from = quantity == Flow ? 16 : 85;
        const int to = quantity == Flow ? 81 : 86;
        double factor = 1.0;
        // A zero or negative factor counts as missing, since it would wipe out or flip the values.
        if (state.UnitFactor(from, to, &factor) && factor > 0) {
            u.factor = factor;
            u.metric = true;
        } else if (!told || !*told) {
            // Without a flag there is nothing to remember, so each failed call shows the message.
            if (told)
                *told = true;
            XMessageSink::Show(XMessageSink::Warning,
                               quantity == Flow
                                   ? QStringLiteral("The unit table holds no factor from cfs to m^3/s: flows are "
                                                    "shown in cfs.")
                                   : QStringLiteral("The unit table holds no factor from feet to metres: levels are "
                                                    "shown in feet."),
                               state.appTitle);
        }
    }
    // Taken from u.metric, not the unit system, so the text matches the factor after a failed
    // lookup.
    u.unit = UnitText(quantity, u.metric);
    return u;
}

QString NWISDisplayUnits::UnitText(Quantity quantity, bool metric)
{
    if (quantity == Flow)
        return metric ? QStringLiteral("[m^3/s]") : QStringLiteral("[cfs]");
    return metric ? QStringLiteral("[m]") : QStringLiteral("[ft]");
}

QString NWISDisplayUnits::Normalised(const QString& title)
{
    QString t = title;
    return t.replace(QStringLiteral("[m^3/sec]"), QStringLiteral("[m^3/s]"));
}
