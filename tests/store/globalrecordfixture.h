/*
 * Turns a set of field values into the byte stream of a global data record for the version it
 * names. Bytes() writes the members in a fixed order and leaves out the fields whose gate lies
 * above that version, so a test can change members, version included, and then call it. The stream
 * carries no field names: order and width are the format, and one value moved or given another
 * type shifts what follows.
 */
#pragma once
// Global data records built field by field as documents of each version hold
// them, independently of the writer. Every value is distinct and unlike the
// defaults, so that a field read into the wrong place shows up.

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>

namespace fixture {

// The small tolerance keeps a version equal to its gate from being shut out by rounding.
inline bool Gate(double v, double gate) { return v >= gate - 1e-9; }

// Gates of the 27 folder positions in the run of expanded flags.
inline double FolderGate(int position)
{
    // Indexed without a check, so position must be 0 to 26. The gates do not simply rise: position
    // 23 opens at 1.21 but position 24 at 1.20, so a record of 1.20 holds 24 flags, with position
    // 23 left out.
    static const double gates[27] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.09, 1.09,
                                     1.09, 1.10, 1.11, 1.14, 1.15, 1.16, 1.17, 1.18, 1.18, 1.21, 1.20, 1.23, 1.25};
    return gates[position];
}

struct GlobalRecord
{
    QString version = QStringLiteral("1.25");
    QString fileName = QStringLiteral("stored.quill");
    QString path = QStringLiteral("/elsewhere/stored.quill");
    qint32 userID = 17;
    QString fullName = QStringLiteral("Ann Other");
    qint32 projectID = 33;
    qint32 databaseID = 4;
    float factors[3] = {1.5f, 2.5f, 3.5f};
    qint32 imageFormat = 3;
    QDateTime spare1{QDate(2011, 1, 2), QTime(3, 4, 5)};
    QDateTime spare2{QDate(2012, 2, 3), QTime(4, 5, 6)};
    qint32 timePeriodID = 8;
    qint32 timeStep = 2;
    quint32 delay = 250;
    QDate periodStart{2015, 3, 1};
    QDate periodEnd{2016, 4, 30};
    qint32 showPeriod = 2;
    quint32 captionSize = 31;
    // Expanded and checked flags by stream position: alternate patterns.
    bool expanded(int position) const { return position % 2 == 0; }
    // Position 2 is expanded but not checked and position 3 the reverse, so reading one run for
    // the other shows.
    bool checked(int position) const { return position % 3 == 0; }
    qint32 stationLoadID = 6;
    qint32 spareInt = 123;
    double camera[14] = {500000, -3000000, 900, 500000, -3000000, 0, 0, 1, 0, 25, 0, 0, 1, 7500};
    qint32 findKind = 1;
    qint32 nonDetect = 2;
    qint32 wqStandard = 9;
    double findX = 11.5, findY = 22.5;
    qint32 choices[4] = {4, 5, 6, 7};
    qint32 zoom = 65;
    qint32 ruler[2] = {1, 2};
    qint32 radiusUnit = 0;
    double radius = 4.25;
    QString spareTexts[3] = {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")};
    // One report setting with a few fields; written in the record layout.
    QString reportName = QStringLiteral("GW Report");
    QString reportCollection = QStringLiteral("Wells A");
    qint32 reportChoice = 3;

    QByteArray Bytes(int streamVersion) const
    {
        // A blank version counts as 1.0, which leaves out the fields gated from 1.03 on; the
        // version text itself is written unchanged.
        const double v = version.trimmed().isEmpty() ? 1.0 : version.toDouble();
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The stream version decides how Qt encodes dates and floats, so a reader must use the
        // same one.
        out.setVersion(streamVersion);
        out << fileName << path << QStringLiteral("x") << version;
        if (Gate(v, 1.03))
            out << userID << fullName << projectID;
        if (Gate(v, 1.13))
            out << databaseID;
        // From stream version Qt_4_6 on, QDataStream writes a float as eight bytes by default, not
        // four.
        out << factors[0] << factors[1] << factors[2];
        if (Gate(v, 1.24))
            out << imageFormat;
        out << spare1 << spare2 << QDateTime(QDate(1990, 1, 1), QTime(0, 0)) << QDateTime();
        out << timePeriodID;
        if (Gate(v, 1.22))
            out << timeStep << delay << periodStart << periodEnd << showPeriod << captionSize;
        for (int i = 0; i < 27; ++i)
            if (Gate(v, FolderGate(i)))
                out << qint8(expanded(i) ? 1 : 0);
        // The checked run has the base maps (expanded position 7) before the
        // surface-water stations (expanded position 6).
        for (int i = 0; i < 27; ++i) {
            // Slot 5 carries folder 6 and slot 6 folder 5. With checked() these are 1 and 0, so a
            // reader that misses the swap gets them the wrong way round.
            const int folder = i == 5 ? 6 : i == 6 ? 5 : i;
            if (Gate(v, FolderGate(folder)))
                out << qint8(checked(folder) ? 1 : 0);
        }
        out << stationLoadID << spareInt;
        for (double d : camera)
            out << d;
        for (int i = 0; i < 4; ++i)
            out << QStringLiteral("y");
        // The 99 belongs to no member; the cast fixes its width at four bytes.
        out << findKind << nonDetect << wqStandard << qint32(99);
        out << findX << findY << 0.5 << 0.5;
        if (Gate(v, 1.05)) {
            for (qint32 c : choices)
                out << c;
            out << zoom;
        }
        if (Gate(v, 1.06))
            out << ruler[0] << ruler[1] << radiusUnit << radius;
        if (Gate(v, 1.07)) {
            out << spareTexts[0] << spareTexts[1] << spareTexts[2];
            // A count of one and then the key, the layout QDataStream uses for a QMap; the value's
            // fields follow.
            out << quint32(1) << reportName;
            // ReportSetting: version, text1, format, text2, start, end.
            out << QStringLiteral("1.00") << QString() << QStringLiteral("XLSX") << QString() << QDate(2001, 1, 1)
                << QDate(2002, 1, 1);
            for (int i = 0; i < 4; ++i) out << QString();
            // The types of the literals set the width: qint32(0) takes four bytes and 0.0 eight.
            for (int i = 0; i < 4; ++i) out << qint32(0);
            for (int i = 0; i < 4; ++i) out << 0.0;
            out << reportCollection << QString() << QString() << QString() << qint32(1) << qint32(0)
                << QStringLiteral("-1");
            for (int i = 0; i < 3; ++i) out << QString();
            for (int i = 0; i < 4; ++i) out << qint32(0);
            for (int i = 0; i < 4; ++i) out << 0.0;
            out << QString() << QString() << QString() << qint32(1) << qint32(0) << qint32(0)
                << QStringLiteral("-1");
            out << QString() << QString() << QString();
            out << reportChoice;
            for (int i = 0; i < 3; ++i) out << qint32(0);
            for (int i = 0; i < 4; ++i) out << 0.0;
        }
        return bytes;
    }
};

} // namespace fixture
