#include "data/xutility.h"

#include "data/xmessagesink.h"
#include "service/xservicecall.h"
#include "data/xsettings.h"
#include "service/dataservice2soapproxy.h"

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

QStringList Rows(const ns1__ArrayOfString* result)
{
    QStringList rows;
    if (!result)
        return rows;
    rows.reserve(int(result->string.size()));
    for (const char* item : result->string)
        rows.append(QString::fromUtf8(item ? item : ""));
    return rows;
}

// Both query operations have the same request and reply members.
template <class Request, class Response, class Reply>
QStringList RunQuery(QByteArray content, int nValues,
                     int (DataService2SoapProxy::*operation)(Request*, Response&),
                     Reply* Response::*result)
{
    XServiceCall call;
    xsd__base64Binary binary;
    binary.__ptr = reinterpret_cast<unsigned char*>(content.data());
    binary.__size = content.size();
    Request request;
    request.content = &binary;
    request.nValues = nValues;
    request.UserName = call.UserName();
    request.Password = call.Password();
    request.UserID = call.UserID();
    request.databaseName = call.DatabaseName();

    QStringList rows;
    call.Run([&](int) {
        Response response;
        const int code = (call.Client()->*operation)(&request, response);
        if (code == SOAP_OK)
            rows = Rows(response.*result);
        call.EndTry();
        return XServiceCall::ReadOutcome(code);
    });
    return rows;
}

// A bare or bracketed name: the table and column of an update are the code's
// own, never text from outside.
bool IsPlainName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_]*|\\[[A-Za-z_][A-Za-z0-9_ ]*\\])$"));
    return pattern.match(name).hasMatch();
}

// Without its where clause an update would change every row of the table.
bool IsWhereClause(const QString& condition)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s+where\\s+\\S"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(condition).hasMatch();
}
} // namespace

QStringList XUtility::GetContent(const QString& sql, int nValues, bool clearCodeForLongText)
{
    if (clearCodeForLongText && sql.size() > kLongQueryLength)
        return GetContentClearCode(sql, nValues);
    if (IsBlank(sql))
        return {};
    return RunQuery(ScrambledContent(sql), nValues, &DataService2SoapProxy::getContent,
                    &_ns1__getContentResponse::getContentResult);
}

QStringList XUtility::GetContentClearCode(const QString& sql, int nValues)
{
    if (IsBlank(sql))
        return {};
    return RunQuery(ClearCodeContent(sql), nValues, &DataService2SoapProxy::getContentClearCode,
                    &_ns1__getContentClearCodeResponse::getContentClearCodeResult);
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
    if (text.isEmpty())
        return -1;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

int XUtility::ExecuteNonQuery(const QString& sql)
{
    if (IsBlank(sql))
        return 0;
    XServiceCall call;
    QByteArray content = ScrambledUtf8Content(sql);
    xsd__base64Binary binary;
    binary.__ptr = reinterpret_cast<unsigned char*>(content.data());
    binary.__size = content.size();
    _ns1__ExecuteNonQuery3UTF request;
    request.content = &binary;
    request.UserName = call.UserName();
    request.Password = call.Password();
    request.UserID = call.UserID();
    request.databaseName = call.DatabaseName();

    int rows = -1;
    const bool done = call.Run([&](int) {
        _ns1__ExecuteNonQuery3UTFResponse response;
        const int code = call.Client()->ExecuteNonQuery3UTF(&request, response);
        const ns1__executionResult* result = response.ExecuteNonQuery3UTFResult;
        XRetryPolicy::Outcome outcome;
        if (code != SOAP_OK) {
            outcome = XServiceCall::WriteFailure(code);
        } else if (!result) {
            // An answer without its result says nothing about what ran.
            outcome = XRetryPolicy::GiveUp;
        } else if (!result->successful) {
            // The service says it did not run it: safe to send again.
            outcome = XRetryPolicy::TryAgain;
        } else {
            rows = result->numberOfRowAffected;
            outcome = XRetryPolicy::Done;
        }
        call.EndTry();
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
        const QString assigned = value == QLatin1String("NULL") ? QStringLiteral("NULL")
                                                                 : QuotedLiteral(value);
        rows = ExecuteNonQuery(QStringLiteral("update ") + table + QStringLiteral(" set ") + column
                               + QStringLiteral(" = ") + assigned + condition);
        RestoreCursor(&shown);
    } else {
        qWarning("XUtility::UpdateRecord: refused an update without a plain table, column and "
                 "where clause");
    }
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
    QByteArray path = filePath.toUtf8();
    _ns1__removeFile request;
    request.filePath = path.data();
    request.UserName = call.UserName();
    request.Password = call.Password();
    request.UserID = call.UserID();
    request.databaseName = call.DatabaseName();
    // Removing a file twice does no harm, so every failure is tried again.
    return call.Run([&](int) {
        _ns1__removeFileResponse response;
        const int code = call.Client()->removeFile(&request, response);
        call.EndTry();
        return XServiceCall::ReadOutcome(code);
    });
}

QStringList XUtility::GetGeocodingAccountData(const QString& userName, const QString& password)
{
    XServiceCall call;
    const QString joined = QString::fromUtf8(call.Context().serviceUserName) + QLatin1Char('\t')
                           + QString::fromUtf8(call.Context().servicePassword) + QLatin1Char('\t')
                           + userName + QLatin1Char('\t') + password + QLatin1Char('\t')
                           + QStringLiteral("QMX");
    QByteArray content = ScrambledContent(joined);
    xsd__base64Binary binary;
    binary.__ptr = reinterpret_cast<unsigned char*>(content.data());
    binary.__size = content.size();
    _ns1__GetGeocodingAccountData request;
    request.content = &binary;

    QStringList account;
    _ns1__GetGeocodingAccountDataResponse response;
    if (call.Client()->GetGeocodingAccountData(&request, response) == SOAP_OK) {
        const QStringList values = Rows(response.GetGeocodingAccountDataResult);
        if (values.size() >= 2)
            account = values.mid(0, 2);
    }
    call.EndTry();
    if (account.isEmpty())
        account = QStringList{XSettings::Value(QStringLiteral("Geocoding/FallbackHost")).toString(),
                              XSettings::Value(QStringLiteral("Geocoding/FallbackKey")).toString()};
    return account;
}

QString XUtility::QuotedLiteral(const QString& value)
{
    QString quoted = value;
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
    return parsed ? QString::number(value) : QString();
}
