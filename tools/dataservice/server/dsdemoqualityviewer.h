#pragma once
// The water-quality viewer's demo rows: results marked as needing
// attention, right 17 (marking them) for the first demo user only, and
// analytes of the units the viewer captions apart (degrees, soil
// concentrations, radioactivity, odour) with results under three methods,
// dubious ones and non-detects, one drawn with its larger values lower.

#include <QString>

class DsDemoQualityViewer
{
public:
    DsDemoQualityViewer() = delete;
    static bool Write(const QString& projectFile, QString* error);
};
