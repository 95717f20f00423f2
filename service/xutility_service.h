#pragma once
// The XUtility helpers of the service library: SQL through the data service,
// the only ways a value enters SQL text, and the run-time log. Defined in
// xutility_servicesql.cpp and xutility_runtimelog.cpp.

#include "data/xutility.h"

#include <QString>
#include <QStringList>

namespace XUtility {

// Queries and statements through the data service, with the account,
// user and database of XServiceContext::Current() and its retry rule.
// Rows come back as texts whose columns are TAB-separated; nValues is the
// number of columns of the SELECT. Blank SQL sends nothing. With
// clearCodeForLongText set, SQL of more than 100 characters goes as
// plain text through GetContentClearCode.
QStringList GetContent(const QString& sql, int nValues, bool clearCodeForLongText);
// The same, telling a failed query (*answered false) from one that found
// nothing.
QStringList GetContent(const QString& sql, int nValues, bool clearCodeForLongText, bool* answered);
QStringList GetContentClearCode(const QString& sql, int nValues);
// The first row of GetContent(sql, 1, true), or empty text.
QString GetStringValue(const QString& sql);
// -1 for blank SQL or no value; 0 for a value that is not an integer.
int GetIntValue(const QString& sql);
// Rows affected; 0 for blank SQL; -1 when the statement failed. A
// statement is tried again only when the service cannot have run it
// (no connection, or the service said it did not succeed): after a lost
// reply it may have, and running it twice could apply it twice.
int ExecuteNonQuery(const QString& sql);
// "update <table> set <column> = <value><condition>": the value quoted
// (exactly "NULL" stands for NULL), the condition " where ..." built by
// the caller from numeric keys. True when at least one row changed;
// otherwise false, with a message to the user when showError is set.
bool UpdateRecord(const QString& table, const QString& column, const QString& value,
                         const QString& condition, bool showError);
// Upper-limit threshold of an analyte in a water-quality standard;
// -999999 unless exactly one row matches.
double GetWQStandardThreshold(int analyteId, int standardId);
// Deletes a file on the server; true when the call went through.
bool RemoveServerFile(const QString& filePath);
// Host and access key of the web geocoder, from the service (one try) or
// the fallback settings "Geocoding/FallbackHost" and "Geocoding/FallbackKey".
QStringList GetGeocodingAccountData(const QString& userName, const QString& password);

// The only ways a value enters SQL text. A text value: every single quote
// doubled, the whole in single quotes (O'Brien -> 'O''Brien').
QString QuotedLiteral(const QString& value);
// A number: its decimal text.
QString IntegerLiteral(qint64 value);
// An id read from a document, a file or a reply: its decimal text when the
// text (blanks aside) is a decimal integer, otherwise empty with *ok false;
// such text must never be placed in SQL.
QString IntegerLiteral(const QString& text, bool* ok);

// --- Run-time log and error reports -------------------------------------
// One entry in the service's run-time log: "QMX: " and the message with
// its white space simplified, with this computer's name and address. The
// service account's and the user's passwords and the pass phrase are
// masked. Never fails the caller: an entry the service does not take is
// dropped, and the calls use the short time-out "Service/LogTimeout".
void WriteRunTimeLog(const QString& message);
// Shows the error (when showBox is set; bareMessage: the message alone,
// without the introductory sentence), then logs it like WriteRunTimeLog
// but through the plain log operation.
void ReportError(const QString& message, bool showBox, bool bareMessage);
// Sends what XRunTimeLogSink receives, on any thread, to WriteRunTimeLog
// on the application's thread.
void ForwardRunTimeLogSink();

} // namespace XUtility
