#pragma once
// One saved chart of a multi-chart window: its height in the window's
// splitter, its kind and analyte, its axis ranges and scale types, legend and
// data-table window. The windows' collections keep lists of them in their
// document records, through the list operators below.

#include <QByteArray>
#include <QList>
#include <QString>

class QDataStream;

class ComboChart
{
public:
    ComboChart() = default;
    ComboChart(const ComboChart&) = default;
    ComboChart& operator=(const ComboChart&) = default;
    virtual ~ComboChart();

    bool operator==(const ComboChart& other) const;

    qint32 version = 2; // 1 for records without the measurement method
    qint32 height = 100;
    QString name;
    qint32 chartType = 0; // XEnum::ChartType
    QString analyte = QStringLiteral("&");
    qint32 interval = 3;
    double xLower = 0;
    double yLower = 0;
    double xUpper = 8640000;
    double yUpper = 8640000;
    bool tableGeometryPresent = false;
    QByteArray tableGeometry;
    qint32 xScaleType = 0;
    qint32 yScaleType = 0;
    bool legendShown = false;
    qint32 reserved = 0;
    qint32 measurementMethod = 0;
};

QDataStream& operator<<(QDataStream& out, const QList<ComboChart>& charts);
// Replaces the list's contents; a list that breaks off is left empty with
// the error on the stream, and an error from before the call stays on it.
QDataStream& operator>>(QDataStream& in, QList<ComboChart>& charts);
// One element, as the list reader reads it; the version ends as 2.
QDataStream& operator>>(QDataStream& in, ComboChart& chart);
