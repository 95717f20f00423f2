#include "service/reportsetting.h"

#include <QDataStream>

ReportSetting::ReportSetting() = default;

ReportSetting::~ReportSetting() = default;

namespace {
// The record keeps reserved slots so that later options fit without a new
// layout; they are all filled from, and read back into, one spare field.
void WriteReserved(QDataStream& out, const ReportSetting& s, int texts, int ints, int reals)
{
    for (int i = 0; i < texts; ++i)
        out << s.spareText;
    for (int i = 0; i < ints; ++i)
        out << qint32(s.spareInt);
    for (int i = 0; i < reals; ++i)
        out << s.spareReal;
}

void ReadReserved(QDataStream& in, ReportSetting& s, int texts, int ints, int reals)
{
    for (int i = 0; i < texts; ++i)
        in >> s.spareText;
    qint32 value = 0;
    for (int i = 0; i < ints; ++i) {
        in >> value;
        s.spareInt = value;
    }
    for (int i = 0; i < reals; ++i)
        in >> s.spareReal;
}

void ReadInt(QDataStream& in, int& target)
{
    qint32 value = target;
    in >> value;
    target = value;
}
} // namespace

QDataStream& operator<<(QDataStream& out, const ReportSetting& s)
{
    out << s.version << s.text1 << s.format << s.text2 << s.startDate << s.endDate;
    WriteReserved(out, s, 4, 4, 4);
    out << s.wellCollection << s.gwOption1 << s.gwOption2 << s.gwOption3 << qint32(s.selectedOnly)
        << qint32(s.gwOption4) << s.gwGroup;
    WriteReserved(out, s, 3, 4, 4);
    out << s.swStationCollection << s.swOption1 << s.swOption2 << qint32(s.swOption3) << qint32(s.swOption4)
        << qint32(s.swOption5) << s.swGroup;
    out << s.text3;
    WriteReserved(out, s, 2, 0, 0);
    out << qint32(s.choiceIndex);
    WriteReserved(out, s, 0, 3, 4);
    return out;
}

QDataStream& operator>>(QDataStream& in, ReportSetting& s)
{
    in >> s.version >> s.text1 >> s.format >> s.text2 >> s.startDate >> s.endDate;
    ReadReserved(in, s, 4, 4, 4);
    in >> s.wellCollection >> s.gwOption1 >> s.gwOption2 >> s.gwOption3;
    ReadInt(in, s.selectedOnly);
    ReadInt(in, s.gwOption4);
    in >> s.gwGroup;
    ReadReserved(in, s, 3, 4, 4);
    in >> s.swStationCollection >> s.swOption1 >> s.swOption2;
    ReadInt(in, s.swOption3);
    ReadInt(in, s.swOption4);
    ReadInt(in, s.swOption5);
    in >> s.swGroup;
    in >> s.text3;
    ReadReserved(in, s, 2, 0, 0);
    ReadInt(in, s.choiceIndex);
    ReadReserved(in, s, 0, 3, 4);
    return in;
}
