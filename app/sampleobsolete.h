#pragma once
// Sample symbols of the oldest documents (version 1.01); read, never written.

#include <QColor>

class QDataStream;

class SampleObsolete
{
public:
    QColor color = Qt::blue;
    int value1 = 1;
    int value2 = 0;
};

QDataStream& operator>>(QDataStream& in, SampleObsolete& sample);
// Only so that the map of samples has a complete stream form; never called by
// the document writer.
QDataStream& operator<<(QDataStream& out, const SampleObsolete& sample);
