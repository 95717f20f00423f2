/*
 * Builds text fragments that callers join into larger filter queries. The conditions from
 * InCondition and AreaCondition begin with " and ", so they need a condition in front of them,
 * while LikeTerms returns bare OR terms.
 */
#include "layers/common/xsitefilterquery.h"

#include "service/xutility_service.h"

#include <QRegularExpression>

namespace XSiteFilterQuery {

QString InCondition(const QString& fieldName, const QStringList& values)
{
    QStringList quoted;
    for (const QString& value : values)
        quoted << XUtility::QuotedLiteral(value);
    if (quoted.isEmpty())
        quoted << QStringLiteral("''");
    return QStringLiteral(" and ") + fieldName + QStringLiteral(" IN (") + quoted.join(QStringLiteral(", "))
           + QStringLiteral(") ");
}

QString AreaCondition(const QString& alias, double minLongitude, double minLatitude, double maxLongitude,
                      double maxLatitude)
{
    // Fixed notation keeps exponents out of the SQL, and QString::number writes a point whatever
    // the locale: 30.25 becomes 30.250000000.
    const auto bound = [&](const char* test, double v) {
        return QStringLiteral(" and ") + alias + QLatin1String(test) + QString::number(v, 'f', 9) + QLatin1Char(' ');
    };
    return bound(".Longitude >= ", minLongitude) + bound(".Longitude <= ", maxLongitude)
           + bound(".Latitude >= ", minLatitude) + bound(".Latitude <= ", maxLatitude);
}

QString PeriodText(const QDateTime& time)
{
    return time.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

// For example "ab*, c" becomes "ab%, c" and splits into "ab%", an empty part and "c", because the
// comma and the blank each separate.
QStringList PatternParts(const QString& pattern)
{
    QString text = pattern.simplified();
    text.replace(QLatin1Char('*'), QLatin1Char('%'));
    text = text.simplified();
    static const QRegularExpression separators(QStringLiteral("[,\\s]"));
    return text.split(separators, Qt::KeepEmptyParts);
}

// No brackets are put round the terms, so a caller that joins them to an AND condition must add
// its own.
QString LikeTerms(const QString& pattern, const QString& column, const QString& like, const QString& after)
{
    QStringList terms;
    for (const QString& part : PatternParts(pattern))
        terms << column + like + XUtility::QuotedLiteral(part) + after;
    return terms.join(QStringLiteral(" OR "));
}

QString PageRowsSql(int rows)
{
    return QStringLiteral("SELECT ") + QString::number(rows);
}

int PageCount(int count, int pageSize, int cap)
{
    if (count <= 0 || pageSize <= 0)
        return 0;
    const int listed = qMin(count, cap);
    return (listed + pageSize - 1) / pageSize;
}

} // namespace XSiteFilterQuery
