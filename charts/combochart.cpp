#include "charts/combochart.h"

#include "data/xstreamlists.h"

#include <QDataStream>
#include <QIODevice>

ComboChart::~ComboChart() = default;

bool ComboChart::operator==(const ComboChart& o) const
{
    return version == o.version && height == o.height && name == o.name && name.isNull() == o.name.isNull()
           && chartType == o.chartType && analyte == o.analyte && interval == o.interval && xLower == o.xLower
           && yLower == o.yLower && xUpper == o.xUpper && yUpper == o.yUpper
           && tableGeometryPresent == o.tableGeometryPresent && tableGeometry == o.tableGeometry
           && xScaleType == o.xScaleType && yScaleType == o.yScaleType && legendShown == o.legendShown
           && reserved == o.reserved && measurementMethod == o.measurementMethod;
}

QDataStream& operator<<(QDataStream& out, const QList<ComboChart>& charts)
{
    out << quint32(charts.size());
    for (const ComboChart& c : charts) {
        out << c.version << c.height << c.name << c.chartType << c.analyte << c.interval << c.xLower << c.yLower
            << c.xUpper << c.yUpper << c.tableGeometryPresent << c.tableGeometry << c.xScaleType << c.yScaleType
            << c.legendShown << c.reserved << c.measurementMethod;
    }
    return out;
}

QDataStream& operator>>(QDataStream& in, ComboChart& c)
{
    in >> c.version >> c.height >> c.name >> c.chartType >> c.analyte >> c.interval >> c.xLower >> c.yLower
        >> c.xUpper >> c.yUpper >> c.tableGeometryPresent >> c.tableGeometry >> c.xScaleType >> c.yScaleType
        >> c.legendShown >> c.reserved;
    if (c.version > 1)
        in >> c.measurementMethod;
    c.version = 2;
    return in;
}

QDataStream& operator>>(QDataStream& in, QList<ComboChart>& charts)
{
    const QDataStream::Status before = in.status();
    // Inside a read transaction the caller's status is the transaction's.
    if (!in.device() || !in.device()->isTransactionStarted())
        in.resetStatus();
    // A version-1 element takes at least 74 bytes.
    XStreamLists::ReadList<ComboChart>(in, charts, 74, [](QDataStream& s, ComboChart& c) { s >> c; });
    if (before != QDataStream::Ok) {
        in.resetStatus();
        in.setStatus(before);
    }
    return in;
}
