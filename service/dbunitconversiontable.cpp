#include "service/dbunitconversiontable.h"

#include "service/retrievercontext.h"

#include <QStringList>

DBUnitConversionTable::DBUnitConversionTable() = default;

DBUnitConversionTable::~DBUnitConversionTable() = default;

void DBUnitConversionTable::Load()
{
    const RetrieverContext context = RetrieverContext::Current();
    const QString key = QString::fromUtf8(context.databaseName) + QStringLiteral("_m_DBUnitConversionTable");
    if (key != cacheKey)
        factors.clear();
    cacheKey = key;
    const QStringList rows =
        context.Content(QStringLiteral("Select FromUnitID, ToUnitID, ConversionFactor from UnitConversion"), 3);
    for (const QString& row : rows) {
        const QStringList parts = row.split(QLatin1Char('\t'));
        factors.insert(qMakePair(qint32(parts.value(0).toInt()), qint32(parts.value(1).toInt())),
                       parts.value(2).toDouble());
    }
}

double DBUnitConversionTable::GetConversionFactor(int fromUnitID, int toUnitID) const
{
    return factors.value(qMakePair(qint32(fromUnitID), qint32(toUnitID)), -1.0);
}
