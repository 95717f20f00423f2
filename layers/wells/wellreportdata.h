#pragma once
// The options a report dialog keeps in a well collection: the report
// period (seconds since 1900-01-01 00:00), three option values whose meaning
// belongs to the dialog that owns the record, a list of names and a code.
// Streamed only inside the collection's document record.

#include <QString>
#include <QStringList>

class QDataStream;

class WellReportData
{
public:
    WellReportData() = default;
    WellReportData(const WellReportData&) = default;
    WellReportData& operator=(const WellReportData&) = default;
    virtual ~WellReportData();

    static QString CurrentVersion() { return QStringLiteral("1.02"); }
    // Sets version to "1.02" and writes the record.
    void write(QDataStream& out);
    // Reads a record of any version from 1.0; what it lacks keeps its value.
    void read(QDataStream& in);

    QString version; // as last read or written
    double periodStart = 0;
    double periodEnd = 0;
    qint32 firstOption = 1;
    qint32 secondOption = 0; // 1 once a dialog stored its period
    qint32 thirdOption = 1;
    QStringList names;
    QString code = QStringLiteral("-1");
    qint32 fourthOption = 0;
};
