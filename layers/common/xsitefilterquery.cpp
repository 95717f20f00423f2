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
    auto n = [](double v) { return QString::number(v, 'f', 9); };
    return QStringLiteral(" and ") + alias + QStringLiteral(".Longitude >= ") + n(minLongitude) + QStringLiteral(" ")
           + QStringLiteral(" and ") + alias + QStringLiteral(".Longitude <= ") + n(maxLongitude) + QStringLiteral(" ")
           + QStringLiteral(" and ") + alias + QStringLiteral(".Latitude >= ") + n(minLatitude) + QStringLiteral(" ")
           + QStringLiteral(" and ") + alias + QStringLiteral(".Latitude <= ") + n(maxLatitude) + QStringLiteral(" ");
}

QString PeriodText(const QDateTime& time)
{
    return time.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

QStringList PatternParts(const QString& pattern)
{
    QString text = pattern.simplified();
    text.replace(QLatin1Char('*'), QLatin1Char('%'));
    text = text.simplified();
    static const QRegularExpression separators(QStringLiteral("[,\\s]"));
    return text.split(separators, Qt::KeepEmptyParts);
}

QString LikeAny(const QString& column, const QString& pattern, const QString& like)
{
    QStringList alternatives;
    for (const QString& part : PatternParts(pattern))
        alternatives << column + like + XUtility::QuotedLiteral(part);
    return QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString PatternCondition(const QString& column, const QString& pattern, const QString& like)
{
    return QStringLiteral(" and ") + LikeAny(column, pattern, like) + QLatin1Char(' ');
}

QString PageRowsSql(int rows)
{
    return QStringLiteral("SELECT ") + QString::number(rows);
}

int PageCount(int count, int cap, int pageSize)
{
    if (count <= 0 || pageSize <= 0)
        return 0;
    const int listed = qMin(count, cap);
    return (listed + pageSize - 1) / pageSize;
}

} // namespace XSiteFilterQuery
