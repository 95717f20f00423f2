#pragma once
// The units the NWIS viewers show: groundwater levels in feet, stream flow
// in cubic feet per second, or, for a user of the metric unit system, in
// metres (unit 85 to 86) and cubic metres per second (unit 16 to 81) by the
// unit-conversion table's factor. A pair the table lacks is never
// multiplied in: the values stay in feet or cfs and say so in their titles.
//
// Library quillmere_nwis. Errors: nothing throws; a missing pair is told to
// the user through XMessageSink (once for each caller's flag).

#include <QString>

struct NWISDisplayUnits
{
    enum Quantity { Level = 0, Flow = 1 };

    double factor = 1.0;
    bool metric = false;
    // "[ft]", "[m]", "[cfs]" or "[m^3/s]".
    QString unit;

    // The units for the installed state's user. *told (when given) keeps
    // the missing-pair message to one per caller.
    static NWISDisplayUnits For(Quantity quantity, bool* told = nullptr);
    // The unit's text for the quantity and unit system.
    static QString UnitText(Quantity quantity, bool metric);
    // "[m^3/sec]", an older form of the metric flow unit, read as "[m^3/s]".
    static QString Normalised(const QString& title);
};
