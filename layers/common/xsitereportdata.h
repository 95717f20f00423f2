#pragma once
// The options a report dialog keeps in a site collection: the report period
// (seconds since 1900-01-01 00:00), three option values whose meaning
// belongs to the dialog that owns the record, a list of names and a code.
// Each kind streams the same fields; only its version text and the versions
// from which the later fields are stored differ.

#include <QString>
#include <QStringList>

class QDataStream;

class XSiteReportData
{
public:
    XSiteReportData() = default;
    XSiteReportData(const XSiteReportData&) = default;
    XSiteReportData& operator=(const XSiteReportData&) = default;
    virtual ~XSiteReportData();

    QString version; // as last read or written
    double periodStart = 0;
    double periodEnd = 0;
    qint32 firstOption = 1;
    qint32 secondOption = 0; // 1 once a dialog stored its period
    qint32 thirdOption = 1;
    QStringList names;
    QString code = QStringLiteral("-1");
    qint32 fourthOption = 0;

protected:
    // The versions from which the third option, and the code with the fourth
    // option, are stored.
    struct Gates
    {
        double thirdOption;
        double code;
    };
    // Sets version to current and writes the record.
    void WriteRecord(QDataStream& out, const QString& current);
    // Reads a record of any version; what it lacks keeps its value.
    void ReadRecord(QDataStream& in, Gates gates);
};
