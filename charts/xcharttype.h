#pragma once
// The kinds of chart, readable by name at run time ("ctGWQ") through the
// meta-object system: the data table of each kind keeps its own settings
// under that name.

#include <QObject>

class XChartType
{
    Q_GADGET
public:
    enum ChartType {
        ctGWL = 0,
        ctGWQ = 1,
        ctGWP = 2,
        ctWellEfficiency = 3,
        ctSWQ = 4,
        ctSWF = 5,
        ctEffluent = 6,
        ctCustom = 7
    };
    Q_ENUM(ChartType)
    static constexpr int Count = 8;
};
