/*
 * Streams a sample symbol as its colour followed by two integers, in the same order both ways.
 */
#include "app/sampleobsolete.h"

#include "data/xstreamlists.h"

#include <QDataStream>

QDataStream& operator>>(QDataStream& in, SampleObsolete& sample)
{
    // Going through qint32 fixes the stored width at 32 bits.
    qint32 a = sample.value1;
    qint32 b = sample.value2;
    XStreamLists::ReadColor(in, sample.color);
    in >> a >> b;
    sample.value1 = a;
    sample.value2 = b;
    return in;
}

QDataStream& operator<<(QDataStream& out, const SampleObsolete& sample)
{
    return out << sample.color << qint32(sample.value1) << qint32(sample.value2);
}
