#pragma once
// What the QCustomPlot chart looks up in the application state: the measurement-method list,
// the grab cursor and the water-quality standard the user chose. The
// application installs its implementation; without one the selector stays
// empty, the cursor is Qt's closed hand and no threshold is looked up.

#include <QCursor>
#include <QMap>
#include <QString>

class XChartLookups
{
public:
    virtual ~XChartLookups();
    // Measurement-method names by id text, "0" for "All".
    virtual QMap<QString, QString> MeasurementMethods() const = 0;
    virtual QCursor GrabCursor() const = 0;
    // The upper limit of the analyte in the chosen standard, or -999999.
    virtual double WQStandardThreshold(int analyteId) const = 0;

    // The installed context, or null; Install returns the previous one.
    static XChartLookups* Instance();
    static XChartLookups* Install(XChartLookups* context);
};
