#pragma once
// The checks of the T-SQL bridge's table tests: a row's "tsql" runs through
// the bridge and must answer its "rows" (columns joined by "|", rows by a line
// break, "(none)" for no rows) or fail with an error containing its "named".

#include "tsql/tsqlbridge.h"

#include <QString>
#include <QStringList>
#include <QtTest>

namespace tsqlcheck {

inline QStringList Rows(const QString& joined)
{
    if (joined == QLatin1String("(none)"))
        return {};
    QStringList rows = joined.split(QLatin1Char('\n'));
    for (QString& r : rows)
        r.replace(QLatin1Char('|'), QLatin1Char('\t'));
    return rows;
}

inline void ExpectRows(TsqlBridge& bridge, const QString& database)
{
    QFETCH(QString, tsql);
    QFETCH(QString, rows);
    const TsqlBridge::Result r = bridge.Query(database, tsql);
    QVERIFY2(r.ok, qPrintable(r.error + QStringLiteral("\n") + bridge.Translate(database, tsql)));
    QCOMPARE(r.rows, Rows(rows));
}

inline void ExpectError(TsqlBridge& bridge, const QString& database)
{
    QFETCH(QString, tsql);
    QFETCH(QString, named);
    const TsqlBridge::Result r = bridge.Query(database, tsql);
    QVERIFY2(!r.ok, qPrintable(r.rows.join(QLatin1Char('\n'))));
    QVERIFY2(r.error.contains(named, Qt::CaseInsensitive), qPrintable(r.error));
    QVERIFY(r.rows.isEmpty());
}
} // namespace tsqlcheck
