/*
 * Recognises, by regular expression, an update that sets one flag of one row to 0 or 1, and builds
 * the SQL that moves the last-update stamp of the well or station owning that row. Parse fills an
 * Edit with fixed spellings and the number of the right it needs; StationTouch then reads the
 * lower-case table name and picks the parent row to stamp. Both the table check and the id column
 * check rest on one shared lookup table. Nothing here runs a statement: the caller executes the
 * SQL and binds the record id.
 */
#include "dsflagedits.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// table (lower case) -> its id column (lower case)
const QHash<QString, QString>& IdColumns()
{
    // Keys and values must stay lower case, because lookups lower the incoming name first and
    // compare exactly. A table added here is at once open to IsDubious edits, but moves no stamp
    // until StationTouch has a branch for it.
    static const QHash<QString, QString> ids = {
        {QStringLiteral("groundwaterelevation"), QStringLiteral("groundwaterelevationid")},
        {QStringLiteral("wellproduction"), QStringLiteral("wellproductionid")},
        {QStringLiteral("sampleresult"), QStringLiteral("sampleresultid")},
        {QStringLiteral("wellefficiency"), QStringLiteral("wellefficiencyid")},
        {QStringLiteral("flow"), QStringLiteral("flowid")},
        {QStringLiteral("swsampleresult"), QStringLiteral("id")},
    };
    return ids;
}
} // namespace

// With the clock at 10:00:05, a stamp of 10:00:03 becomes 10:00:05, and one of 10:00:05 becomes
// 10:00:06. An empty (NULL) stamp fails the comparison and takes the current time from the ELSE
// branch. The column goes in as plain text, so pass only a fixed column name.
QString DsFlagEdits::StampMove(const QString& column)
{
    // Whole seconds, as the service answers its date-times: a stamp still
    // within this second (or ahead of the clock) moves one second on, so two
    // changes within one second leave two different stamps.
    return QStringLiteral("%1 = CASE WHEN datetime(%1) >= datetime('now') THEN datetime(%1, '+1 second') "
                          "ELSE datetime('now') END")
        .arg(column);
}

// The database name is spliced in between double quotes, so it must be a known name without a
// quote in it; only the record id is left as a parameter. An id that matches no record makes the
// subquery NULL, and the update then changes no row.
QString DsFlagEdits::StationTouch(const Edit& edit, const QString& database)
{
    // The site's last-update stamp moves on, so no cached copy of its
    // records serves the old flag afterwards.
    if (edit.table == QLatin1String("flow"))
        return QStringLiteral("UPDATE \"%1\".SWStation SET %2 "
                              "WHERE SWStationID = (SELECT SWStationID FROM \"%1\".Flow WHERE FlowID = ?1)")
            .arg(database, StampMove(QStringLiteral("LastUpdateFlow")));
    // A result row knows only its sample, so the station is reached through a join with the sample
    // table.
    if (edit.table == QLatin1String("swsampleresult"))
        return QStringLiteral("UPDATE \"%1\".SWStation SET %2 "
                              "WHERE SWStationID = (SELECT s.SWStationID FROM \"%1\".SWSample AS s JOIN \"%1\".SWSampleResult "
                              "AS r ON r.SWSampleID = s.ID WHERE r.ID = ?1)")
            .arg(database, StampMove(QStringLiteral("LastUpdateSWQ")));
    // A well's results likewise (their dubious and need-attention flags),
    // and its levels and production records.
    if (edit.table == QLatin1String("sampleresult"))
        return QStringLiteral("UPDATE \"%1\".Well SET %2 "
                              "WHERE WellID = (SELECT s.WellID FROM \"%1\".Sample AS s JOIN \"%1\".SampleResult AS r "
                              "ON r.SampleID = s.SampleID WHERE r.SampleResultID = ?1)")
            .arg(database, StampMove(QStringLiteral("LastUpdateGWQ")));
    // Levels and production records carry the WellID themselves, so one subquery without a join is
    // enough.
    if (edit.table == QLatin1String("groundwaterelevation"))
        return QStringLiteral("UPDATE \"%1\".Well SET %2 WHERE WellID = "
                              "(SELECT WellID FROM \"%1\".GroundwaterElevation WHERE GroundwaterElevationID = ?1)")
            .arg(database, StampMove(QStringLiteral("LastUpdateGWL")));
    if (edit.table == QLatin1String("wellproduction"))
        return QStringLiteral("UPDATE \"%1\".Well SET %2 WHERE WellID = "
                              "(SELECT WellID FROM \"%1\".WellProduction WHERE WellProductionID = ?1)")
            .arg(database, StampMove(QStringLiteral("LastUpdateGWP")));
    return QString();
}

bool DsFlagEdits::IsFlagTable(const QString& table)
{
    // Expects the bare table name in any case; with brackets or a database prefix the lookup would
    // not find it.
    return IdColumns().contains(table.toLower());
}

namespace {
bool ParseNeedAttention(const QString& sql, DsFlagEdits::Edit* edit)
{
    // Captures are 1 the database, 2 the new value and 3 the record id. Eighteen digits at most
    // keep the id within a qint64, so its conversion cannot overflow.
    static const QRegularExpression shape(
        QStringLiteral("^\\s*use\\s+\\[?(\\w+)\\]?\\s*;\\s*update\\s+\\[?sampleresult\\]?\\s+set\\s+"
                       "\\[?needattention\\]?\\s*=\\s*'?([01])'?\\s+where\\s+\\[?sampleresultid\\]?\\s*=\\s*"
                       "(\\d{1,18})\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(sql);
    if (!m.hasMatch())
        return false;
    // Written only after a full match, so a false return leaves the Edit untouched for the second
    // shape Parse tries.
    edit->table = QStringLiteral("sampleresult");
    edit->column = QStringLiteral("NeedAttention");
    edit->idColumn = QStringLiteral("sampleresultid");
    edit->right = 17;
    edit->recordId = m.captured(3).toLongLong();
    edit->useDatabase = m.captured(1);
    return true;
}
} // namespace

bool DsFlagEdits::Parse(const QString& sql, Edit* edit)
{
    if (ParseNeedAttention(sql, edit))
        return true;
    // Unlike the need-attention shape, this one requires quotes around the 0 or 1. A statement
    // cannot fit both, since one begins with "use" and the other with "update".
    static const QRegularExpression shape(
        QStringLiteral("^\\s*update\\s+\\[?(\\w+)\\]?\\s+set\\s+\\[?(\\w+)\\]?\\s*=\\s*'([01])'\\s+where\\s+"
                       "\\[?(\\w+)\\]?\\s*=\\s*(\\d{1,18})\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(sql);
    if (!m.hasMatch())
        return false;
    const QString table = m.captured(1).toLower();
    const QString column = m.captured(2).toLower();
    // The where clause must name the table's own id column, so that the update can reach one
    // record only by its id; Flow with a condition on WellID is refused.
    if (!IdColumns().contains(table) || IdColumns().value(table) != m.captured(4).toLower())
        return false;
    if (column == QLatin1String("isdubious")) {
        edit->column = QStringLiteral("IsDubious");
        edit->right = 14;
    } else if (column == QLatin1String("isedd") && table == QLatin1String("groundwaterelevation")) {
        edit->column = QStringLiteral("IsEDD");
        edit->right = 15;
    } else {
        return false;
    }
    // "UPDATE Flow SET IsDubious='1' WHERE FlowID=42" ends as table flow, column IsDubious, right
    // 14, id column flowid and record 42. useDatabase is not written on this path, so pass a fresh
    // Edit for it to be empty.
    edit->table = table;
    edit->idColumn = IdColumns().value(table);
    edit->recordId = m.captured(5).toLongLong();
    return true;
}
