#pragma once
// The saved settings of one time-series chart: titles, the ranges and steps
// of the X axis and both Y axes, grid lines, background, symbol size, which
// extra curve the right axis shows, and a few flags and texts particular
// viewers keep here. Streamed inside the owners' document records; the
// writer always writes "1.09", the reader takes every version from 1.00.
// Times are seconds since 1900-01-01 00:00. Holds no widgets.

#include <QColor>
#include <QString>

#include <functional>

class QDataStream;

class chartOptions
{
public:
    chartOptions();
    chartOptions(const chartOptions&) = default;
    chartOptions& operator=(const chartOptions&) = default;
    virtual ~chartOptions();

    // Sets version to "1.09" and writes the 36 stored elements.
    void Serialize(QDataStream& out);
    // Reads a record of any version from 1.00 to 1.09 into this object; an
    // element the stored version lacks keeps its value. The caller judges the
    // stream's status.
    void Deserialize(QDataStream& in);
    // Unit tags of the titles for the unit system (2 metric, else feet).
    void SetUnitSystem(int unitSystem);

    // Start and end of the current project time period, in milliseconds
    // since 1900-01-01 00:00; false when there is none. The application
    // state installs the lookup; without one there is no period.
    using PeriodLookup = std::function<bool(double* startMs, double* endMs)>;
    // Installs a lookup (null removes it) and returns the previous one.
    static PeriodLookup SetPeriodLookup(PeriodLookup lookup);

    static QString CurrentVersion() { return QStringLiteral("1.09"); }

    bool showDubious = false;
    bool showEDDMarks = true;
    bool showDynamicWL = true;
    QString title = QStringLiteral("Groundwater Level Elevation");
    QString xTitle = QStringLiteral("Date");
    QString yTitle = QStringLiteral("Groundwater Level Elevation");
    qint32 xRangeMode = 1; // 0 time period, 1 automatic, 2 x0..x1 by xStep
    qint32 yRangeMode = 0; // 0 automatic, 1 y0..y1 by yStep
    QString yRightTitle1;
    QString yRightTitle2;
    qint32 yRightRangeMode = 0;
    double yRight0 = 0;
    double yRight1 = 100;
    double yRightStep = 10;
    double x0 = 0;
    double x1 = 0;
    double y0 = 0;
    double y1 = 100;
    bool majorVertical = true;
    bool minorVertical = false;
    bool majorHorizontal = true;
    bool minorHorizontal = false;
    double xStep = 0; // days
    double yStep = 10;
    qint32 majorLineStyle = 3; // Qt pen styles 1 solid .. 5 dash-dot-dot
    qint32 minorLineStyle = 3;
    qint32 symbolSize = 2; // index into "Bit" .. "Extra Large"
    QColor majorColor = QColor(0xC0, 0xC0, 0xC0);
    QColor minorColor = QColor(0xC0, 0xC0, 0xC0);
    QColor backgroundColor = QColor(Qt::white);
    QString propertyCode;
    QString version;
    bool displayWellProfile = true;
    QString unit = QStringLiteral("cfs");
    QString itemId = QStringLiteral("0");
    qint32 auxCurve = 0;

    // Transient: set by the viewers before the options dialog opens; never
    // streamed.
    double periodStart = 0;
    double periodEnd = 0;
    double periodY0 = 0, periodY1 = 0;
    double dataX0 = 0, dataX1 = 0;
    double dataY0 = 0, dataY1 = 0;
    double dataYRight0 = 0, dataYRight1 = 0;
};
