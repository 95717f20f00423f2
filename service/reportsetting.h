#pragma once
// The last-used options of one server report, kept in every document.

#include <QDate>
#include <QString>

class QDataStream;

class ReportSetting
{
public:
    ReportSetting();
    ReportSetting(const ReportSetting&) = default;
    ReportSetting& operator=(const ReportSetting&) = default;
    virtual ~ReportSetting();

    QString version = QStringLiteral("1.00");
    QString text1;
    QString format = QStringLiteral("PDF");
    QString text2;
    QDate startDate{1755, 1, 1};
    QDate endDate{1755, 1, 1};
    QString wellCollection;
    QString gwOption1;
    QString gwOption2;
    QString gwOption3;
    int selectedOnly = 0;
    int gwOption4 = 0;
    QString gwGroup = QStringLiteral("-1");
    QString swStationCollection;
    QString swOption1;
    QString swOption2;
    int swOption3 = 1;
    int swOption4 = 0;
    int swOption5 = 0;
    QString swGroup = QStringLiteral("-1");
    QString text3;
    int choiceIndex = 0;
    QString spareText;
    int spareInt = 0;
    double spareReal = 0.0;
};

QDataStream& operator<<(QDataStream& out, const ReportSetting& setting);
QDataStream& operator>>(QDataStream& in, ReportSetting& setting);
