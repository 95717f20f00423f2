#include "charts/classificationparameters.h"

#include "charts/colorramps.h"
#include "data/xstreamlists.h"

#include <QDataStream>

#include <cmath>

ClassificationParameters::ClassificationParameters()
{
    for (int i = 0; i < NumberOfClasses; ++i)
        ClassVisible.append(true);
}

ClassificationParameters::~ClassificationParameters() = default;

void ClassificationParameters::ClassifyEqualInterval()
{
    // A ramp number outside the table has no stops to colour the classes
    // with: the classes stay as they are.
    const QList<QColor> stops = GetColorRamp(ColorRamp);
    if (stops.isEmpty())
        return;
    Classes.clear();
    ClassVisible.clear();
    const int n = NumberOfClasses;
    if (n <= 0)
        return;
    const QColor red(255, 0, 0);
    if (MinValue == MaxValue) {
        for (int i = 0; i < n; ++i) {
            Classes.insert(MinValue, red);
            ClassVisible.append(true);
        }
        return;
    }
    if (MinValue == kNoDataMinimum || MaxValue == -kNoDataMinimum) {
        for (int i = 0; i < n; ++i) {
            Classes.insert(0.0, red);
            ClassVisible.append(false);
        }
        return;
    }
    const bool logarithmic = UseLogScale && MinValue > 0 && MaxValue > 0;
    const double lo = logarithmic ? std::log10(MinValue) : MinValue;
    const double hi = logarithmic ? std::log10(MaxValue) : MaxValue;
    const double step = n >= 2 ? (hi - lo) / (n - 1) : 0.0;
    for (int i = 0; i < n; ++i) {
        double value;
        if (i == n - 1)
            value = MaxValue;
        else if (i == 0)
            value = MinValue;
        else
            value = logarithmic ? std::pow(10.0, lo + i * step) : lo + i * step;

        QColor color;
        if (n <= 2)
            color = stops.first();
        else if (i == n - 1)
            color = stops.last();
        else
            color = ColorAlongRamp(stops, float(i) / float(n - 2));
        Classes.insert(value, color);
        ClassVisible.append(true);
    }
}

void ClassificationParameters::Classify()
{
    if (Threshold <= kNoThreshold) {
        ClassifyEqualInterval();
        return;
    }
    Classes.clear();
    ClassVisible.clear();
    Classes.insert(0.0, QColor(255, 255, 255));
    ClassVisible.append(true);
    if (!(MaxValue > 0))
        return;
    const struct {
        double value;
        QColor color;
    } steps[] = {
        {0.5 * Threshold, QColor(0, 0, 255)},   {Threshold, QColor(0, 255, 0)},
        {2 * Threshold, QColor(255, 255, 0)},   {4 * Threshold, QColor(248, 156, 45)},
        {8 * Threshold, QColor(255, 0, 0)},     {16 * Threshold, QColor(128, 0, 0)},
        {MaxValue, QColor(0, 0, 0)},
    };
    double last = 0.0;
    for (const auto& s : steps) {
        if (!(last < MaxValue))
            break;
        Classes.insert(s.value, s.color);
        ClassVisible.append(true);
        last = s.value;
    }
}

void ClassificationParameters::GetClassRange(double& first, double& last) const
{
    if (Classes.isEmpty()) {
        first = last = 0.0;
        return;
    }
    first = Classes.firstKey();
    last = Classes.lastKey();
}

QDataStream& operator<<(QDataStream& out, const ClassificationParameters& p)
{
    out << QStringLiteral("1.00") << qint32(p.MinSymbolSize) << qint32(p.MaxSymbolSize) << qint32(p.SymbolType)
        << p.UseLogScale << qint32(p.ColorRamp) << qint32(p.NumberOfClasses) << p.MinValue << p.MaxValue
        << qint32(p.DefaultNumberOfClasses) << p.DefaultMinValue << p.DefaultMaxValue;
    // Qt's map form: the count, then the pairs from the largest value down.
    out << p.Classes;
    out << p.ClassVisible;
    return out;
}

QDataStream& operator>>(QDataStream& in, ClassificationParameters& p)
{
    qint32 minSize = 0, maxSize = 0, symbolType = 0, ramp = 0, classes = 0, defaultClasses = 0;
    in >> p.Version >> minSize >> maxSize >> symbolType >> p.UseLogScale >> ramp >> classes >> p.MinValue
        >> p.MaxValue >> defaultClasses >> p.DefaultMinValue >> p.DefaultMaxValue;
    p.MinSymbolSize = minSize;
    p.MaxSymbolSize = maxSize;
    p.SymbolType = symbolType;
    p.ColorRamp = ramp;
    p.NumberOfClasses = classes;
    p.DefaultNumberOfClasses = defaultClasses;
    // Counts read without trusting them: a damaged record must not ask for
    // more room than the rest of the stream could fill. A key and a colour
    // take 8 + 11 bytes, a flag one.
    p.Classes.clear();
    p.ClassVisible.clear();
    quint32 count = 0;
    if (!XStreamLists::ReadCount(in, count, 8 + 11))
        return in;
    for (quint32 i = 0; i < count; ++i) {
        double key = 0;
        QColor colour;
        in >> key;
        // A value that is no number has no place in an ordered table.
        if (std::isnan(key))
            in.setStatus(QDataStream::ReadCorruptData);
        XStreamLists::ReadColor(in, colour);
        if (in.status() != QDataStream::Ok) {
            p.Classes.clear();
            return in;
        }
        // Written from the largest value down; inserting each in front of
        // its equals keeps their order.
        p.Classes.insert(key, colour);
    }
    XStreamLists::ReadList<bool>(in, p.ClassVisible, 1, [](QDataStream& s, bool& v) { s >> v; });
    if (in.status() != QDataStream::Ok)
        p.Classes.clear();
    return in;
}
