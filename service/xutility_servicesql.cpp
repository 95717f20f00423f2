/*
 * Runs SQL through the data service and builds the literals that go into it. Queries end in
 * RunQuery(), which retries by the read rule and keeps the rows of the successful try;
 * ExecuteNonQuery() follows the stricter write rule, and UpdateRecord() composes its statement
 * from checked names and a quoted value before passing it there. GetStringValue() and
 * GetIntValue() narrow a query down to its first row. Apart from the GetContent() overload with
 * answered, a failed query looks like one without rows.
 */
#include "service/xutility_service.h"

#include "data/xmessagesink.h"
#include "service/xservicecall.h"
#include "data/xsettings.h"

#include <QRegularExpression>

namespace {
// Past this many characters a query goes as plain text, which the service
// takes in any length.
constexpr int kLongQueryLength = 100;

// Result of GetWQStandardThreshold when no single threshold matches.
constexpr double kNoThreshold = -999999;

bool IsBlank(const QString& sql)
{
    return sql.simplified().isEmpty();
}

// Both query operations take the same values and bring the same rows.
QStringList RunQuery(const QByteArray& content, int nValues,
                     DataServiceClient::Outcome (DataServiceClient::*operation)(
                         const DataServiceAccount&, const QByteArray&, int, QStringList*),
                     bool* answered = nullptr)
{
    XServiceCall call;
    QStringList rows;
    bool ok = false;
    call.Run([&](int) {
        // Fresh for each try, so rows from a try that failed part way never reach the result.
        QStringList received;
        const DataServiceClient::Outcome outcome =
            (call.Client()->*operation)(call.Account(), content, nValues, &received);
        if (outcome == DataServiceClient::Outcome::Ok) {
            rows = received;
            ok = true;
        }
        return XServiceCall::ReadOutcome(outcome);
    });
    if (answered)
        *answered = ok;
    return rows;
}

// A bare or bracketed name: the table and column of an update are the code's
// own, never text from outside.
bool IsPlainName(const QString& name)
{
    // Site and [Site Name] pass; Site Name without brackets and dbo.Site do not, as a bare name
    // allows neither blank nor dot.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_]*|\\[[A-Za-z_][A-Za-z0-9_ ]*\\])$"));
    return pattern.match(name).hasMatch();
}

// Without its where clause an update would change every row of the table.
bool IsWhereClause(const QString& condition)
{
    // The leading blank is required because UpdateRecord() appends the condition straight after
    // the value: " where ID = 5" passes, "where ID = 5" does not, nor does a where with nothing
    // after it.
    static const QRegularExpression pattern(QStringLiteral("^\\s+where\\s+\\S"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(condition).hasMatch();
}
} // namespace

QStringList XUtility::GetContent(const QString& sql, int nValues, bool clearCodeForLongText, bool* answered)
{
    if (IsBlank(sql)) {
        *answered = true;
        return {};
    }
    // The limit itself still goes scrambled: 100 characters use getContent, 101 use
    // getContentClearCode. The length counts the text as given, blanks included.
    if (clearCodeForLongText && sql.size() > kLongQueryLength)
        return RunQuery(ClearCodeContent(sql), nValues, &DataServiceClient::getContentClearCode, answered);
    return RunQuery(ScrambledContent(sql), nValues, &DataServiceClient::getContent, answered);
}

QStringList XUtility::GetContent(const QString& sql, int nValues, bool clearCodeForLongText)
{
    // Blank text longer than the limit takes this way too; GetContentClearCode() makes its own
    // blank check and sends nothing.
    if (clearCodeForLongText && sql.size() > kLongQueryLength)
        return GetContentClearCode(sql, nValues);
    if (IsBlank(sql))
        return {};
    return RunQuery(ScrambledContent(sql), nValues, &DataServiceClient::getContent);
}

QStringList XUtility::GetContentClearCode(const QString& sql, int nValues)
{
    if (IsBlank(sql))
        return {};
    return RunQuery(ClearCodeContent(sql), nValues, &DataServiceClient::getContentClearCode);
}

QString XUtility::GetStringValue(const QString& sql)
{
    const QStringList rows = GetContent(sql, 1, true);
    return rows.isEmpty() ? QString() : rows.first();
}

int XUtility::GetIntValue(const QString& sql)
{
    if (IsBlank(sql))
        return -1;
    const QString text = GetStringValue(sql);
    // Empty text stands for no rows, an empty first value and a failed query alike, so -1 does not
    // tell them apart.
    if (text.isEmpty())
        return -1;
    bool ok = false;
    // " 42 " gives 42; "4.5" and "3000000000", which does not fit an int, both give 0.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

int XUtility::ExecuteNonQuery(const QString& sql)
{
    if (IsBlank(sql))
        return 0;
    XServiceCall call;
    const QByteArray content = ScrambledUtf8Content(sql);

    // Stays -1 unless a try reports success; a statement that ran but matched nothing gives 0.
    int rows = -1;
    const bool done = call.Run([&](int) {
        DataServiceClient::ExecutionResult result;
        const DataServiceClient::Outcome code =
            call.Client()->ExecuteNonQuery3UTF(call.Account(), content, &result);
        XRetryPolicy::Outcome outcome;
        if (code != DataServiceClient::Outcome::Ok) {
            outcome = XServiceCall::WriteFailure(code);
        } else if (!result.present) {
            // An answer without its result says nothing about what ran.
            outcome = XRetryPolicy::GiveUp;
        } else if (!result.successful) {
            // The service says it did not run it: its answer to the same
            // statement would be the same.
            outcome = XRetryPolicy::GiveUp;
        } else {
            rows = result.rowsAffected;
            outcome = XRetryPolicy::Done;
        }
        return outcome;
    });
    return done ? rows : -1;
}

bool XUtility::UpdateRecord(const QString& table, const QString& column, const QString& value,
                            const QString& condition, bool showError)
{
    int rows = -1;
    if (IsPlainName(table) && IsPlainName(column) && IsWhereClause(condition)) {
        bool shown = SetWaitCursor();
        // The comparison is case-sensitive: "null" is stored as the quoted text 'null', and the
        // text NULL itself cannot be stored this way.
        const QString assigned = value == QLatin1String("NULL") ? QStringLiteral("NULL")
                                                                 : QuotedLiteral(value);
        // With table Site, column Name, value O'Brien and condition " where ID = 7" this sends:
        // update Site set Name = 'O''Brien' where ID = 7.
        rows = ExecuteNonQuery(QStringLiteral("update ") + table + QStringLiteral(" set ") + column
                               + QStringLiteral(" = ") + assigned + condition);
        RestoreCursor(&shown);
    } else {
        qWarning("XUtility::UpdateRecord: refused an update without a plain table, column and "
                 "where clause");
    }
    // Both 0 (nothing matched) and -1 (failed or refused) count as failure.
    if (rows > 0)
        return true;
    if (showError)
        XMessageSink::Show(XMessageSink::Critical,
                           QStringLiteral("Failed to update a record of the ") + table
                               + QStringLiteral(" table"),
                           QStringLiteral("Quillmere Explorer"));
    return false;
}

double XUtility::GetWQStandardThreshold(int analyteId, int standardId)
{
    // %1 takes the standard and %2 the analyte, the reverse of the parameter order.
    const QString sql = QStringLiteral("Select ThresholdValue from WQStandardValue where "
                                       "WQStandardID = %1 and IsUpperLimit = 1 and AnalyteID = %2")
                            .arg(IntegerLiteral(standardId), IntegerLiteral(analyteId));
    const QStringList rows = GetContent(sql, 1, true);
    if (rows.size() != 1)
        return kNoThreshold;
    bool ok = false;
    const double value = rows.first().trimmed().toDouble(&ok);
    return ok ? value : 0;
}

bool XUtility::RemoveServerFile(const QString& filePath)
{
    XServiceCall call;
    // Removing a file twice does no harm, so every failure is tried again.
    return call.Run([&](int) {
        return XServiceCall::ReadOutcome(call.Client()->removeFile(call.Account(), filePath));
    });
}

QStringList XUtility::GetGeocodingAccountData(const QString& userName, const QString& password)
{
    XServiceCall call;
    const QString joined = QString::fromUtf8(call.Context().serviceUserName) + QLatin1Char('\t')
                           + QString::fromUtf8(call.Context().servicePassword) + QLatin1Char('\t')
                           + userName + QLatin1Char('\t') + password + QLatin1Char('\t')
                           + QStringLiteral("QMX");
    const QByteArray content = ScrambledContent(joined);

    QStringList account;
    QStringList values;
    // A reply with fewer than two values counts as a failure, so a lone host is not returned
    // without its key; values past the second are cut off.
    if (call.Client()->GetGeocodingAccountData(content, &values) == DataServiceClient::Outcome::Ok
        && values.size() >= 2)
        account = values.mid(0, 2);
    if (account.isEmpty())
        account = QStringList{XSettings::Value(QStringLiteral("Geocoding/FallbackHost")).toString(),
                              XSettings::Value(QStringLiteral("Geocoding/FallbackKey")).toString()};
    return account;
}

QString XUtility::QuotedLiteral(const QString& value)
{
    QString quoted = value;
    // Doubled before the outer quotes are added, which would otherwise be doubled too. Empty text
    // becomes ''.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString XUtility::IntegerLiteral(qint64 value)
{
    return QString::number(value);
}

QString XUtility::IntegerLiteral(const QString& text, bool* ok)
{
    bool parsed = false;
    const qint64 value = text.trimmed().toLongLong(&parsed, 10);
    if (ok)
        *ok = parsed;
    // The number is printed anew instead of passing the text through: " 007 " gives 7, while "7 or
    // 1=1" fails to parse and gives empty text.
    return parsed ? QString::number(value) : QString();
}
