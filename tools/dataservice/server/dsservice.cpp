/*
 * Answers the SOAP operations of the data service: decides whether the caller may ask, runs the
 * query or file operation, and builds the reply in the soap context's own memory. dispatch() leads
 * to the operation's method, where admission comes before any work, because Admit() leaves in
 * m_userId and m_sessionUsers the identity by which Query(), VisibleRows() and the report folder
 * rules judge rights. Most helpers return SOAP_OK or the code of a fault already raised, which
 * callers pass up as it is; results, "not allowed" among them, travel in out parameters. Database
 * rows are copied by column position into reply structures, or packed as gzipped binary records.
 * Reports are written into a folder per user and database, then fetched in chunks and removed
 * under the path rules at the end.
 */
#include "dsservice.h"

#include "dsrecordpayload.h"
#include "dsreferencefilefilter.h"

#include "dspasswordhash.h"
#include "dsreports.h"
#include "dsstore.h"
#include "dsstationaccess.h"
#include "dswellaccess.h"

#include "data/xgzipcodec.h"
#include "data/xscramblecodec.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QUuid>

#include <cstdio>
#include <limits>
#include <memory>
#include <new>

#include <libdeflate.h>

namespace {

// A file chunk of a download is at most this large.
constexpr int MaxFileChunk = 8 * 1024 * 1024;

// A null pointer becomes a null QString, which isEmpty() treats like an empty text, so callers
// need no null test of their own before they trim, compare or bind it.
QString FromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Copies the bytes, so the array stays valid whatever becomes of the request's memory. A null
// element, a null pointer and a size of zero or less all give an empty array.
QByteArray ContentBytes(const xsd__base64Binary* content)
{
    if (!content || !content->__ptr || content->__size <= 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(content->__ptr), content->__size);
}

// The records of the list payloads: a 4-byte little-endian length, then the
// bytes; all bits set for an empty field.
void AppendField(QByteArray& out, const QByteArray& field)
{
    // A field of 300 bytes has n = 0x012C and begins 2C 01 00 00; the text "ab" becomes 02 00 00
    // 00 61 62. An empty field is FF FF FF FF with nothing after it, so a length of 0 is never
    // written and null and empty look the same to the reader.
    const quint32 n = field.isEmpty() ? 0xFFFFFFFFu : quint32(field.size());
    const char le[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char((n >> 24) & 0xFF)};
    out.append(le, 4);
    out.append(field);
}

// Milliseconds since 1900-01-01 00:00 of a stored date (wall-clock
// arithmetic, see DsRecordPayload::Origin).
double MsSince1900(const QVariant& stored)
{
    return DsRecordPayload::Milliseconds(stored);
}

// One line per request; a single write to a file opened for appending, so
// lines of requests served at once by several workers never interleave.
void AppendOperationLine(const QString& file, const QString& operation)
{
    // The file is opened anew for each line, and a log that cannot be opened is passed over: the
    // request is still answered.
    QFile log(file);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        log.write((operation + QLatin1Char('\n')).toUtf8());
}

} // namespace

DsService::DsService(const DsServiceConfig& config, soap_mode mode)
    : DataService2SoapService(mode), m_config(config)
{
}

// The copy works with the same configuration and store. The identity of the request being served
// (m_userId, m_sessionUsers) is not carried over, since Admit() sets it for each request.
DsService::DsService(const DsService& other)
    : DataService2SoapService(other), m_config(other.m_config), m_store(other.m_store)
{
}

DataService2SoapService* DsService::copy()
{
    return new DsService(*this);
}

int DsService::dispatch()
{
    // The body's element is the operation; the runtime's own fault would
    // name whatever element it read last.
    (void)soap_peek_element(this);
    // A tag such as "ns1:getContent" gives "getContent"; one without a prefix is taken whole. The
    // name is copied out before the base dispatch runs, because reading the body overwrites tag
    // with the elements that follow.
    const QString name = QString::fromUtf8(tag).section(QLatin1Char(':'), -1);
    if (!m_config.operationLog.isEmpty())
        AppendOperationLine(m_config.operationLog, name);
    // SOAP_NO_METHOD alone is turned into a refusal that names the operation. Every other code,
    // success or a fault an operation raised itself, goes back unchanged.
    const int rc = DataService2SoapService::dispatch();
    if (rc != SOAP_NO_METHOD)
        return rc;
    return Refuse(QStringLiteral("the service does not implement the operation %1").arg(name));
}

// Checks the service account that a request names, which is the program's account and not the
// user's. With a guard, a name and password it already knows pass at once, without the store and
// without the wait for failed checks. Otherwise the peer must be let through by MayCheck(), and
// each check let through ends in either Record() or Abandon(); a new way out between them has to
// keep that pairing. Without a guard each request asks the store.
int DsService::CheckAccount(const char* name, const char* password)
{
    DsAccountGuard* guard = m_config.accounts;
    const QByteArray key = DsAccountGuard::Key(name, password);
    if (guard && guard->Known(key))
        return SOAP_OK;
    const QString peer = QString::fromLatin1(host);
    std::chrono::milliseconds wait{0};
    if (guard && !guard->MayCheck(peer, &wait))
        return Refuse(QStringLiteral("too many failed service-account checks from %1; try again in %2 ms")
                          .arg(peer)
                          .arg(wait.count()));
    QString error;
    const bool right = m_store->CheckServiceAccount(name, password, &error);
    // An error means the store gave no answer, which is neither a right nor a wrong password. So
    // the check is abandoned instead of recorded, and the client gets a receiver fault, not
    // "unknown service account".
    if (!error.isEmpty()) {
        if (guard)
            guard->Abandon(peer);
        return CouldNotLook(QStringLiteral("the service account"), error);
    }
    if (guard)
        guard->Record(peer, key, right);
    return right ? int(SOAP_OK) : Refuse(QStringLiteral("unknown service account"));
}

// Raises a sender fault, which in SOAP says that the request itself is at fault; Fail() is the
// counterpart for the receiver's side. The same text goes to stderr and to the client, so it must
// hold only what the client may read. The returned code is not zero, which is what lets callers
// write "if (int rc = ...) return rc".
int DsService::Refuse(const QString& why)
{
    std::fprintf(stderr, "quillmere-dataservice: refused: %s\n", why.toUtf8().constData());
    return soap_senderfault(why.toUtf8().constData(), nullptr);
}

// Judges a reply's size before it is built; a size equal to the limit still passes. A negative
// size stands for one without bound and is refused as "unbounded". With a limit of 104857600
// bytes, a reply of 157286400 is refused as 150.0 MiB against 100.0 MiB.
int DsService::WithinReplyLimit(qint64 bytes, const QString& what)
{
    if (bytes >= 0 && bytes <= m_config.maxReplyBytes)
        return SOAP_OK;
    const auto mib = [](qint64 n) { return QString::number(double(n) / (1 << 20), 'f', 1); };
    return Refuse(QStringLiteral("%1 would take %2 MiB, more than the limit of %3 MiB a reply may take "
                                 "(--max-reply-mb); ask for fewer cells or a shorter period")
                      .arg(what, bytes < 0 ? QStringLiteral("unbounded") : mib(bytes), mib(m_config.maxReplyBytes)));
}

int DsService::Fail(const QString& why)
{
    std::fprintf(stderr, "quillmere-dataservice: failed: %s\n", why.toUtf8().constData());
    return soap_receiverfault(why.toUtf8().constData(), nullptr);
}

int DsService::CouldNotLook(const QString& what, const QString& error)
{
    return Fail(QStringLiteral("%1 could not be read: %2").arg(what, error));
}

// Finding no rows is a success: callers that need a row test for it themselves. On an error the
// database's own text goes into the fault. The rows are assigned before the error is looked at, so
// they mean something only when SOAP_OK comes back.
int DsService::Lookup(const QString& sql, const QVariantList& values, QList<QVariantList>* rows)
{
    QString error;
    *rows = m_store->Select(sql, values, &error);
    return error.isEmpty() ? int(SOAP_OK) : CouldNotLook(QStringLiteral("the database"), error);
}

// Takes the first column of the first row; no row, or a value that is no number, counts as 0. When
// the query fails the count is left as it was.
int DsService::Count(const QString& sql, const QVariantList& values, int* count)
{
    QList<QVariantList> found;
    if (int rc = Lookup(sql, values, &found))
        return rc;
    *count = found.isEmpty() ? 0 : found[0].value(0).toInt();
    return SOAP_OK;
}

// Works as Lookup() does, but the fault names only what was being read and leaves out the
// database's error text, in the reply and on stderr alike.
int DsService::Read(const QString& sql, const QVariantList& values, QList<QVariantList>* rows, const QString& what)
{
    QString error;
    *rows = m_store->Select(sql, values, &error);
    return error.isEmpty() ? int(SOAP_OK) : Fail(QStringLiteral("%1 could not be read").arg(what));
}

// The count is written before its success is known, so use it only when SOAP_OK comes back.
int DsService::Counted(const QString& sql, const QVariantList& values, int* count, const QString& what)
{
    bool ok = false;
    *count = DsRecordPayload::Count(m_store, sql, values, &ok);
    return ok ? int(SOAP_OK) : Fail(QStringLiteral("%1 could not be counted").arg(what));
}

// The callback writes the record's fields to a little-endian stream, and the finished bytes are
// gzipped into the reply. A null result from Gzipped() becomes the fault here, so callers need
// only pass the code on.
int DsService::Packed(xsd__base64Binary** result, const QString& what, const std::function<void(QDataStream&)>& write)
{
    *result = Gzipped(DsRecordPayload::LittleEndian(write));
    return *result ? int(SOAP_OK) : Fail(QStringLiteral("%1 could not be packed").arg(what));
}

// Makes a UTF-8 copy in the soap context's memory, which is released with the context and must not
// be freed by the caller. An empty text gives a string of just the closing zero, not a null
// pointer.
char* DsService::Text(const QString& text)
{
    // Plain ASCII (most rows) goes straight into the answer's memory.
    const int n = text.size();
    const QChar* in = text.constData();
    int ascii = 0;
    while (ascii < n && in[ascii].unicode() < 0x80 && in[ascii].unicode() != 0)
        ++ascii;
    // The count above stopped early, at a character beyond ASCII or at an embedded zero. Both need
    // the slower way: "né" stops at 1 of 2 and is encoded as UTF-8, while a zero inside the text
    // ends the copied string there, since the copy is made up to the first zero.
    if (ascii < n)
        return soap_strdup(this, text.toUtf8().constData());
    char* out = static_cast<char*>(soap_malloc(this, size_t(n) + 1));
    if (!out)
        return nullptr;
    for (int i = 0; i < n; ++i)
        out[i] = char(in[i].unicode());
    out[n] = '\0';
    return out;
}

// The packed bytes are copied into the soap context's memory, so they live as long as the reply
// needs them although the local array is gone. Null means that the packing failed; each caller
// turns that into a fault.
xsd__base64Binary* DsService::Gzipped(const QByteArray& bytes)
{
    QByteArray packed;
    if (!XGzipCodec::Deflate(bytes, &packed))
        return nullptr;
    auto* result = soap_new_xsd__base64Binary(this);
    result->__size = packed.size();
    result->__ptr = static_cast<unsigned char*>(soap_malloc(this, size_t(qMax(1, packed.size()))));
    memcpy(result->__ptr, packed.constData(), size_t(packed.size()));
    return result;
}

// One gzip member of the bytes at libdeflate's fastest level (a chunk of
// grid steps packs in a fraction of the time zlib's default level takes);
// empty when it cannot be packed.
std::vector<unsigned char> DsService::GzipMember(const std::vector<unsigned char>& bytes)
{
    return GzipMember(bytes.data(), bytes.size());
}

std::vector<unsigned char> DsService::GzipMember(const unsigned char* bytes, size_t size)
{
    // One compressor is kept for each thread, because a libdeflate compressor may not be used by
    // two threads at once and is costly to set up for every chunk. It is made at the thread's
    // first call and freed when the thread ends. If making it failed, every later call on that
    // thread gives an empty result too.
    struct Compressor
    {
        libdeflate_compressor* c = libdeflate_alloc_compressor(1);
        ~Compressor()
        {
            if (c)
                libdeflate_free_compressor(c);
        }
    };
    thread_local Compressor compressor;
    if (!compressor.c)
        return {};
    // The bound is the largest size that so many bytes can pack to, so the output fits and no
    // second try is needed. Lack of room gives an empty result through nothrow instead of an
    // exception. Only the bytes really used are copied into the vector.
    const size_t bound = libdeflate_gzip_compress_bound(compressor.c, size);
    std::unique_ptr<unsigned char[]> room(new (std::nothrow) unsigned char[bound]);
    if (!room)
        return {};
    const size_t packed = libdeflate_gzip_compress(compressor.c, bytes, size, room.get(), bound);
    return std::vector<unsigned char>(room.get(), room.get() + packed);
}

// Joins members end to end without unpacking them: gzip allows several members in one stream, and
// a reader gets their contents one after the other. Members can therefore be packed apart and put
// together here. No members at all give a result of size 0.
xsd__base64Binary* DsService::GzipMembers(const std::vector<std::vector<unsigned char>>& members)
{
    size_t total = 0;
    for (const auto& member : members) {
        // Even empty input packs to a gzip header and trailer, so an empty member can only mean
        // that its packing failed. The whole reply is given up, because leaving the member out
        // would silently drop its part of the data.
        if (member.empty())
            return nullptr;
        total += member.size();
    }
    // The size field of the reply is an int, so a total above 2147483647 could not be stated. It
    // is tested before the memory is asked for.
    if (total > size_t(std::numeric_limits<int>::max()))
        return nullptr;
    auto* out = static_cast<unsigned char*>(soap_malloc(this, qMax<size_t>(1, total)));
    if (!out)
        return nullptr;
    size_t at = 0;
    for (const auto& member : members) {
        memcpy(out + at, member.data(), member.size());
        at += member.size();
    }
    auto* result = soap_new_xsd__base64Binary(this);
    result->__ptr = out;
    result->__size = int(total);
    return result;
}

// Admits a request in steps, each relying on the one before: the service account, the database,
// the session, and then the user in that database. Need::Account stops after the database.
// Otherwise a valid session is required, and a userId other than 0 must belong to it and still be
// authorised. Only when all of that holds is m_userId set, so everything that judges rights must
// run after this call.
int DsService::Admit(const char* userName, const char* password, int userId, const char* databaseName, Need need,
                     QString* database)
{
    if (!m_store)
        return Fail(QStringLiteral("the service is not ready"));
    if (int rc = CheckAccount(userName, password))
        return rc;
    *database = m_store->ResolveDatabase(FromUtf8(databaseName));
    if (database->isEmpty())
        return Refuse(QStringLiteral("unknown database"));
    // Cleared before the first way out that succeeds. One service object can serve several
    // requests, and without this a request that needs only the account would run with the user of
    // the one before it.
    m_sessionUsers.clear();
    m_userId = 0;
    if (need == Need::Account)
        return SOAP_OK;
    // Who asks is what the session proves, never what the request claims.
    if (!m_config.sessions || !m_config.sessions->Find(presentedSession, &m_sessionUsers))
        return Refuse(QStringLiteral("the request carries no valid sign-in; sign in first"));
    // User 0 stands for nobody in particular. The session must still be valid, but m_userId stays
    // 0, and rights are then worked out for user 0. Operations that need a real person ask for
    // Need::SignedIn and are refused here.
    if (userId == 0) {
        if (need == Need::SignedIn)
            return Refuse(QStringLiteral("the operation needs a signed-in user"));
        return SOAP_OK;
    }
    // The session keeps its users per database under the lower-case name, as ProveUser() enters
    // them, hence toLower(). The same number in two databases may be two people: a session that
    // proved user 7 in one is refused as user 7 in another.
    if (!m_sessionUsers.contains(database->toLower(), userId))
        return Refuse(QStringLiteral("user %1 has not signed in to database %2").arg(userId).arg(*database));
    // Still authorised: a user the service has since shut out is refused.
    QString error;
    switch (m_store->CheckUser(userId, *database, &error)) {
    case DsStore::UserCheck::SignedIn:
        m_userId = userId;
        return SOAP_OK;
    case DsStore::UserCheck::Failed:
        return CouldNotLook(QStringLiteral("the users"), error);
    case DsStore::UserCheck::NotSignedIn:
    case DsStore::UserCheck::Refused:
        break;
    }
    return Refuse(QStringLiteral("user %1 may not use database %2").arg(userId).arg(*database));
}

// Sends the SQL together with who is asking: the user and session that Admit() left in the
// members. It must therefore follow the admission of the same request; a failed query comes back
// in the result and raises no fault here.
TsqlBridge::Result DsService::Query(const QString& database, const QString& sql)
{
    DsStore::Viewer viewer;
    viewer.database = database;
    viewer.userId = m_userId;
    viewer.users = m_sessionUsers;
    return m_store->Query(database, sql, viewer);
}

// Looks the user's name and password up in every database, since one person may have a different
// ID in each. With ID 3 in "Main" and 12 in "North", proven holds main:3 and north:12, while found
// keeps the names as the store spells them. Expects the five parts checked by AdmitCredentials().
// A name that fits nowhere is SOAP_OK with proven empty, so each caller decides what that means.
int DsService::ProveUser(const QStringList& parts, DsSessions::Users* proven, QList<QPair<QString, int>>* found)
{
    // A wrong password costs a PBKDF2 check per database: a peer that keeps
    // sending them waits as one sending wrong account passwords does.
    DsAccountGuard* guard = m_config.userPasswords;
    const QByteArray name = parts[2].toUtf8(), password = parts[3].toUtf8();
    const QByteArray key = DsAccountGuard::Key(name.constData(), password.constData());
    const QString peer = QString::fromLatin1(host);
    // Unlike in CheckAccount(), a known key does not end the work: the databases are still asked,
    // because their user IDs are needed. It only spares the peer the wait and the bookkeeping.
    const bool known = guard && guard->Known(key);
    std::chrono::milliseconds wait{0};
    if (guard && !known && !guard->MayCheck(peer, &wait))
        return Refuse(QStringLiteral("too many failed sign-ins from %1; try again in %2 ms").arg(peer).arg(wait.count()));
    for (const QString& db : m_store->Databases()) {
        QString error;
        const int userId = m_store->FindUser(db, parts[2], parts[3], &error);
        if (!error.isEmpty()) {
            if (guard && !known)
                guard->Abandon(peer);
            return CouldNotLook(QStringLiteral("the users of %1").arg(db), error);
        }
        if (userId == 0)
            continue;
        proven->insert(db.toLower(), userId);
        if (found)
            found->append(qMakePair(db, userId));
    }
    // Recorded once for the whole round and not per database, so a user who exists in just one of
    // them counts as a successful sign-in.
    if (guard && !known)
        guard->Record(peer, key, !proven->isEmpty());
    if (proven->isEmpty())
        return SOAP_OK;
    // The proven users join the session the client presented, and grantedSession holds the
    // outcome. An empty one means that the session store refused, with the reason in refused. This
    // is reached only with at least one proven user, so a failed sign-in is given no session.
    if (m_config.sessions) {
        QString refused;
        grantedSession = m_config.sessions->Join(presentedSession, *proven, parts[2], peer, &refused);
        if (grantedSession.isEmpty())
            return Refuse(refused);
    }
    return SOAP_OK;
}

int DsService::AdmitCredentials(const xsd__base64Binary* content, QStringList* parts)
{
    if (!m_store)
        return Fail(QStringLiteral("the service is not ready"));
    *parts = XScrambleCodec::ReadScrambledContent(ContentBytes(content), m_config.passPhrase).split(QLatin1Char('\t'));
    // The parts are the account name, account password, user name, user password and new password,
    // divided by tabs. All five must be there even if the operation does not use the last one:
    // "a", "b", "c", "d" and a closing tab make five, without that tab they make four and are
    // refused. A tab inside a value makes six and is refused too.
    if (parts->size() != 5)
        return Refuse(QStringLiteral("malformed credential content"));
    const QByteArray name = parts->at(0).toUtf8(), password = parts->at(1).toUtf8();
    return CheckAccount(name.constData(), password.constData());
}

// -- sign-in, release and projects

int DsService::GetDatabases(_ns1__GetDatabases* request, _ns1__GetDatabasesResponse& response)
{
    QStringList parts;
    if (int rc = AdmitCredentials(request->content, &parts))
        return rc;
    // Made before the user is proven, so that an unknown user gets an empty list and not a missing
    // one or a fault.
    response.GetDatabasesResult = soap_new_ns1__ArrayOfString(this);
    // Unknown name or password: no databases and no session.
    DsSessions::Users proven;
    if (int rc = ProveUser(parts, &proven, nullptr))
        return rc;
    QList<QVariantList> listed;
    if (int rc = Lookup(QStringLiteral("SELECT DatabaseID, Name FROM \"Quillmere\".\"database\" WHERE IsActive = 1 "
                                       "ORDER BY DatabaseID"),
                        {}, &listed))
        return rc;
    for (const QVariantList& row : qAsConst(listed)) {
        const QString name = m_store->ResolveDatabase(row.value(1).toString());
        if (name.isEmpty() || !proven.contains(name.toLower())) // listed, yet no file beside the main one
            continue;
        // The list is flat, with ID and name taking turns: databases 1 "Main" and 4 "North" go out
        // as "1", "Main", "4", "North". The two calls must stay together and in this order.
        response.GetDatabasesResult->string.push_back(Text(QString::number(row.value(0).toLongLong())));
        response.GetDatabasesResult->string.push_back(Text(row.value(1).toString()));
    }
    return SOAP_OK;
}

int DsService::GetGeocodingAccountData(_ns1__GetGeocodingAccountData* request,
                                       _ns1__GetGeocodingAccountDataResponse& response)
{
    QStringList parts;
    if (int rc = AdmitCredentials(request->content, &parts))
        return rc;
    DsSessions::Users proven;
    if (int rc = ProveUser(parts, &proven, nullptr))
        return rc;
    // Here an unknown user is a fault, unlike in GetDatabases(): an empty list already means that
    // the service has no account of its own to send.
    if (proven.isEmpty())
        return Refuse(QStringLiteral("unknown user"));
    response.GetGeocodingAccountDataResult = soap_new_ns1__ArrayOfString(this);
    // Without an account of its own the service sends none, and the program
    // keeps its configured defaults.
    if (!m_config.geocodingHost.isEmpty() && !m_config.geocodingKey.isEmpty()) {
        response.GetGeocodingAccountDataResult->string.push_back(Text(m_config.geocodingHost));
        response.GetGeocodingAccountDataResult->string.push_back(Text(m_config.geocodingKey));
    }
    return SOAP_OK;
}

int DsService::SetAllPassword(_ns1__SetAllPassword* request, _ns1__SetAllPasswordResponse& response)
{
    QStringList parts;
    if (int rc = AdmitCredentials(request->content, &parts))
        return rc;
    response.SetAllPasswordResult = false;
    // Outer blanks are cut and inner runs shrink to one, so "  new   word " is stored as "new
    // word". If nothing remains, the answer is false, before the user's password is looked at.
    const QString newPassword = parts[4].simplified();
    if (newPassword.isEmpty())
        return SOAP_OK;
    DsSessions::Users proven;
    QList<QPair<QString, int>> found;
    if (int rc = ProveUser(parts, &proven, &found))
        return rc;
    // Changes the password in each database where the old one was right. The loop ends at the
    // first failure, and the fault names that database; those handled before it already have the
    // new password.
    for (const auto& user : qAsConst(found)) {
        QString error;
        if (!m_store->SetUserPassword(user.first, user.second, newPassword, &error))
            return Fail(QStringLiteral("the password could not be changed in %1: %2").arg(user.first, error));
    }
    response.SetAllPasswordResult = !found.isEmpty();
    return SOAP_OK;
}

int DsService::GetLastQuillGUIReleaseInfo(_ns1__GetLastQuillGUIReleaseInfo* request,
                                          _ns1__GetLastQuillGUIReleaseInfoResponse& response)
{
    // Asked before anyone signs in: the account is all there is to check.
    if (!m_store)
        return Fail(QStringLiteral("the service is not ready"));
    if (int rc = CheckAccount(request->UserName, request->Password))
        return rc;
    QList<QVariantList> rows;
    if (int rc =
            Lookup(QStringLiteral("SELECT QuillGUIID, MajorVersion, MinorVersion, Build, Revision, SetupFile, "
                                  "ReleaseDateTime, ReleaseMessage, "
                                  "UpgradeSetupFile FROM \"Quillmere\".QuillGUIRelease "
                                  "ORDER BY MajorVersion DESC, MinorVersion DESC, Build DESC, Revision DESC LIMIT 1"),
                   {}, &rows))
        return rc;
    // No release on record is no fault: the reply goes out without a release.
    if (rows.isEmpty())
        return SOAP_OK;
    const QVariantList& r = rows[0];
    auto* info = soap_new_ns1__QuillGUIReleaseInfo(this);
    info->QuillGUIID = r[0].toInt();
    info->MajorVersion = r[1].toInt();
    info->MinorVersion = r[2].toInt();
    info->Build = r[3].toInt();
    info->Revision = r[4].toInt();
    info->SetupFile = Text(r[5].toString());
    // The stored text carries no time zone, so it is read as local time of this machine and then
    // turned into seconds since 1970.
    info->ReleaseDateTime = time_t(QDateTime::fromString(r[6].toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                       .toSecsSinceEpoch());
    info->ReleaseMessage = Text(r[7].toString());
    info->UpgradeSetupFile = Text(r[8].toString());
    response.GetLastQuillGUIReleaseInfoResult = info;
    return SOAP_OK;
}

int DsService::GetNumberOfProjects(_ns1__GetNumberOfProjects* request, _ns1__GetNumberOfProjectsResponse& response)
{
    QMX_ADMIT(request)
    return Count(
        QStringLiteral("SELECT count(DISTINCT p.ProjectID) FROM \"%1\".Project AS p JOIN \"%1\".ProjectUser AS pu "
                       "ON pu.ProjectID = p.ProjectID WHERE pu.UserID = ?1")
            .arg(db),
        {request->UserID}, &response.GetNumberOfProjectsResult);
}

int DsService::GetProjects(_ns1__GetProjects* request, _ns1__GetProjectsResponse& response)
{
    QMX_ADMIT(request)
    QList<QVariantList> rows;
    if (int rc =
            Lookup(QStringLiteral(
                       "SELECT DISTINCT p.ProjectID, p.Name, p.nZoomSteps, p.IsActive, p.CoordinateSystemID, p.xmin, "
                       "p.ymin, p.xmax, p.ymax FROM \"%1\".Project AS p JOIN \"%1\".ProjectUser AS pu "
                       "ON pu.ProjectID = p.ProjectID WHERE pu.UserID = ?1 ORDER BY p.ProjectID")
                       .arg(db),
                   {request->UserID}, &rows))
        return rc;
    response.GetProjectsResult =
        ArrayOfRows(soap_new_ns1__ArrayOfProject, soap_new_ns1__Project, &ns1__ArrayOfProject::Project, rows,
                    [&](const QVariantList& r, ns1__Project* p) {
                        // Columns are read by their position in the SELECT above, here and in the
                        // other row callbacks. A column added in the middle of a query shifts
                        // every index after it.
                        p->ProjectID = r[0].toInt();
                        p->Name = Text(r[1].toString());
                        p->nZoomSteps = r[2].toInt();
                        p->isActive = r[3].toInt();
                        p->CoordinateSystemID = r[4].toInt();
                        p->xmin = r[5].toDouble();
                        p->ymin = r[6].toDouble();
                        p->xmax = r[7].toDouble();
                        p->ymax = r[8].toDouble();
                    });
    return SOAP_OK;
}

int DsService::GetProjectUsers(_ns1__GetProjectUsers* request, _ns1__GetProjectUsersResponse& response)
{
    QMX_ADMIT(request)
    // Members' names and addresses are for the project's own members.
    QList<QVariantList> member;
    if (int rc = Lookup(QStringLiteral("SELECT 1 FROM \"%1\".ProjectUser WHERE ProjectID = ?1 AND UserID = ?2").arg(db),
                        {request->ProjectID, request->UserID}, &member))
        return rc;
    if (member.isEmpty())
        return Refuse(QStringLiteral("user %1 is not a member of project %2").arg(request->UserID).arg(request->ProjectID));
    // The UserID is selected although it is not sent: with it, DISTINCT keeps two members of the
    // same name and address as two rows, while a member entered twice in the project still appears
    // once.
    QList<QVariantList> rows;
    if (int rc = Lookup(
            QStringLiteral("SELECT DISTINCT u.FirstName, u.LastName, u.Email, u.UserID FROM \"%1\".ProjectUser AS pu "
                           "JOIN \"%1\".\"User\" AS u ON u.UserID = pu.UserID WHERE pu.ProjectID = ?1 "
                           "AND u.IsAuthorized = 1 ORDER BY u.LastName, u.FirstName, u.UserID")
                .arg(db),
            {request->ProjectID}, &rows))
        return rc;
    response.GetProjectUsersResult =
        ArrayOfRows(soap_new_ns1__ArrayOfProjectUser, soap_new_ns1__ProjectUser, &ns1__ArrayOfProjectUser::ProjectUser,
                    rows, [&](const QVariantList& r, ns1__ProjectUser* u) {
                        u->FirstName = Text(r[0].toString());
                        u->LastName = Text(r[1].toString());
                        u->Email = Text(r[2].toString());
                    });
    return SOAP_OK;
}

// -- generic queries and lookup lists

int DsService::getContent(_ns1__getContent* request, _ns1__getContentResponse& response)
{
    // Wall-clock and CPU time are taken in pairs at the same points. From began to admitted covers
    // the admission and the unscrambling of the SQL; from admitted to queried covers the query,
    // whose finer split is read from the bridge directly afterwards. timed is set last, so a call
    // refused at admission does not set it, while a failed query does.
    stages.began = std::chrono::steady_clock::now();
    stages.beganCpu = TsqlBridge::ThreadCpuNs();
    QMX_ADMIT_SESSION(request)
    const QString sql = XScrambleCodec::ReadScrambledContent(ContentBytes(request->content), m_config.passPhrase);
    stages.admitted = std::chrono::steady_clock::now();
    stages.admittedCpu = TsqlBridge::ThreadCpuNs();
    const TsqlBridge::Result result = Query(db, sql);
    stages.queried = std::chrono::steady_clock::now();
    stages.queriedCpu = TsqlBridge::ThreadCpuNs();
    stages.bridge = m_store->Bridge().LastTimings();
    stages.timed = true;
    if (!result.ok)
        return Fail(result.error);
    response.getContentResult = soap_new_ns1__ArrayOfString(this);
    response.getContentResult->string.reserve(size_t(result.rows.size()));
    for (const QString& row : result.rows)
        response.getContentResult->string.push_back(Text(row));
    return SOAP_OK;
}

int DsService::getContentClearCode(_ns1__getContentClearCode* request, _ns1__getContentClearCodeResponse& response)
{
    QMX_ADMIT_SESSION(request)
    const QString sql = XScrambleCodec::ReadClearCodeContent(ContentBytes(request->content));
    const TsqlBridge::Result result = Query(db, sql);
    if (!result.ok)
        return Fail(result.error);
    response.getContentClearCodeResult = soap_new_ns1__ArrayOfString(this);
    for (const QString& row : result.rows)
        response.getContentClearCodeResult->string.push_back(Text(row));
    return SOAP_OK;
}

int DsService::ExecuteNonQuery3UTF(_ns1__ExecuteNonQuery3UTF* request, _ns1__ExecuteNonQuery3UTFResponse& response)
{
    QMX_ADMIT(request)
    const QString sql = XScrambleCodec::ReadScrambledUtf8Content(ContentBytes(request->content), m_config.passPhrase);
    DsStore::Viewer viewer;
    viewer.database = db;
    viewer.userId = m_userId;
    viewer.users = m_sessionUsers;
    const TsqlBridge::Result result = m_store->Execute(db, sql, viewer);
    // A statement that fails is no SOAP fault: the call returns SOAP_OK, and the client learns the
    // outcome from successful and errorMessage. Only a failed admission ends in a fault.
    auto* answer = soap_new_ns1__executionResult(this);
    answer->successful = result.ok;
    // The reply's field is an int, so a larger count is cut to its maximum: 3000000000 rows are
    // reported as 2147483647.
    answer->numberOfRowAffected = result.ok ? int(qMin<qint64>(result.affected, INT_MAX)) : 0;
    if (!result.ok) {
        answer->errorMessage = Text(result.error);
        std::fprintf(stderr, "quillmere-dataservice: statement refused: %s\n", result.error.toUtf8().constData());
    }
    response.ExecuteNonQuery3UTFResult = answer;
    return SOAP_OK;
}

// Runs the list's query and, if countSql holds one, a second query whose first field says how many
// of the rows to keep. A blank or null countSql keeps them all.
int DsService::ListRows(const QString& database, const char* sql, const char* countSql, QStringList* rows)
{
    const TsqlBridge::Result result = Query(database, FromUtf8(sql));
    if (!result.ok)
        return Fail(result.error);
    *rows = result.rows;
    const QString count = FromUtf8(countSql);
    if (!count.trimmed().isEmpty()) {
        const TsqlBridge::Result limit = Query(database, count);
        if (!limit.ok)
            return Fail(limit.error);
        bool ok = false;
        // With 5 rows and a first result row whose first field is "3", the last two rows are
        // dropped; 0 empties the list. No result row, a text that is no number, a negative number,
        // or one not below the row count leaves the list whole.
        const int n = limit.rows.value(0).section(QLatin1Char('\t'), 0, 0).trimmed().toInt(&ok);
        if (ok && n >= 0 && n < rows->size())
            rows->erase(rows->begin() + n, rows->end());
    }
    return SOAP_OK;
}

int DsService::MappedPayload(const QString& database, const QStringList& rows, bool symbols,
                             xsd__base64Binary** result)
{
    QByteArray payload;
    // Each row becomes two records, or three with symbols, with nothing to mark where a row ends;
    // the reader must know which form it asked for. The row "7", tab, "Benzene" gives a length of
    // 1 and "7", then a length of 7 and "Benzene". A column the row lacks is written as an empty
    // field, which keeps the following rows in step.
    for (const QString& row : rows) {
        const QStringList fields = row.split(QLatin1Char('\t'));
        AppendField(payload, fields.value(0).toUtf8());
        AppendField(payload, fields.value(1).toUtf8());
        if (symbols) {
            // Only a symbol's picture: a file a reference file of no well,
            // station or project names.
            QByteArray image;
            const QString path = m_config.files.Resolve(fields.value(2));
            bool symbol = false;
            if (!path.isEmpty()) {
                if (int rc = IsSymbolFile(database, path, &symbol))
                    return rc;
            }
            QFile file(path);
            if (symbol && file.open(QIODevice::ReadOnly))
                image = file.read(MaxFileChunk);
            // Written for every row, with or without a picture, because a row left at two records
            // would shift all that follow. A picture is read up to MaxFileChunk bytes.
            AppendField(payload, image);
        }
    }
    *result = Gzipped(payload);
    return *result ? SOAP_OK : Fail(QStringLiteral("could not compress the reply"));
}

int DsService::GetList(_ns1__GetList* request, _ns1__GetListResponse& response)
{
    QMX_ADMIT_SESSION(request)
    QStringList rows;
    if (int rc = ListRows(db, request->sql1, request->sql2, &rows))
        return rc;
    response.GetListResult = soap_new_ns1__ArrayOfString(this);
    for (const QString& row : rows)
        response.GetListResult->string.push_back(Text(row.section(QLatin1Char('\t'), 0, 0)));
    return SOAP_OK;
}

int DsService::GetMappedListGZip(_ns1__GetMappedListGZip* request, _ns1__GetMappedListGZipResponse& response)
{
    QMX_ADMIT_SESSION(request)
    QStringList rows;
    if (int rc = ListRows(db, request->sql1, request->sql2, &rows))
        return rc;
    return MappedPayload(db, rows, false, &response.GetMappedListGZipResult);
}

int DsService::GetMappedList2GZip(_ns1__GetMappedList2GZip* request, _ns1__GetMappedList2GZipResponse& response)
{
    QMX_ADMIT_SESSION(request)
    QStringList rows;
    if (int rc = ListRows(db, request->sql, nullptr, &rows))
        return rc;
    return MappedPayload(db, rows, false, &response.GetMappedList2GZipResult);
}

int DsService::GetMappedListwithSymbolGZip(_ns1__GetMappedListwithSymbolGZip* request,
                                           _ns1__GetMappedListwithSymbolGZipResponse& response)
{
    QMX_ADMIT_SESSION(request)
    QStringList rows;
    if (int rc = ListRows(db, request->sql, nullptr, &rows))
        return rc;
    return MappedPayload(db, rows, true, &response.GetMappedListwithSymbolGZipResult);
}

int DsService::getAnalyteGroups(_ns1__getAnalyteGroups* request, _ns1__getAnalyteGroupsResponse& response)
{
    QMX_ADMIT_ACCOUNT(request)
    QMX_WINDOW(request, limit)
    QList<QVariantList> rows;
    // The fixed order by a key is what makes paging work: LIMIT and OFFSET over unordered rows
    // could repeat a record on the next page or leave it out.
    if (int rc =
            Lookup(QStringLiteral(
                       "SELECT AnalyteGroupID, Name, GUID, Comments FROM \"%1\".AnalyteGroup ORDER BY AnalyteGroupID "
                       "LIMIT ?1 OFFSET ?2")
                       .arg(db),
                   {limit, request->startingRecord}, &rows))
        return rc;
    response.getAnalyteGroupsResult =
        ArrayOfRows(soap_new_ns1__ArrayOfAnalyteGroup, soap_new_ns1__AnalyteGroup,
                    &ns1__ArrayOfAnalyteGroup::AnalyteGroup, rows, [&](const QVariantList& r, ns1__AnalyteGroup* g) {
                        g->AnalyteGroupID = r[0].toInt();
                        g->Name = Text(r[1].toString());
                        g->GUID = Text(r[2].toString());
                        g->comments = Text(r[3].toString());
                    });
    return SOAP_OK;
}

int DsService::GetNumberofTimePeriods(_ns1__GetNumberofTimePeriods* request,
                                      _ns1__GetNumberofTimePeriodsResponse& response)
{
    QMX_ADMIT_MEMBER(request)
    return Count(QStringLiteral("SELECT count(*) FROM \"%1\".ProjectTimePeriod WHERE ProjectID = ?1").arg(db),
                 {request->ProjectID}, &response.GetNumberofTimePeriodsResult);
}

int DsService::GetTimePeriods(_ns1__GetTimePeriods* request, _ns1__GetTimePeriodsResponse& response)
{
    QMX_ADMIT_MEMBER(request)
    QMX_WINDOW(request, limit)
    QList<QVariantList> rows;
    // TimePeriodID settles the order of periods that start on the same date; by StartDate alone
    // they could change places between two pages.
    if (int rc =
            Lookup(QStringLiteral("SELECT t.TimePeriodID, t.Name, t.StartDate, t.EndDate FROM \"%1\".TimePeriod AS t "
                                  "JOIN \"%1\".ProjectTimePeriod AS pt ON pt.TimePeriodID = t.TimePeriodID "
                                  "WHERE pt.ProjectID = ?1 ORDER BY t.StartDate, t.TimePeriodID LIMIT ?2 OFFSET ?3")
                       .arg(db),
                   {request->ProjectID, limit, request->startingRecord}, &rows))
        return rc;
    response.GetTimePeriodsResult =
        ArrayOfRows(soap_new_ns1__ArrayOfTimePeriod, soap_new_ns1__TimePeriod, &ns1__ArrayOfTimePeriod::TimePeriod,
                    rows, [&](const QVariantList& r, ns1__TimePeriod* t) {
                        t->TimePeriodID = r[0].toInt();
                        t->Name = Text(r[1].toString());
                        t->StartDateTime = MsSince1900(r[2]);
                        t->EndDateTime = MsSince1900(r[3]);
                    });
    return SOAP_OK;
}

int DsService::GetNumberofCoordinateSystems(_ns1__GetNumberofCoordinateSystems* request,
                                            _ns1__GetNumberofCoordinateSystemsResponse& response)
{
    QMX_ADMIT_ACCOUNT(request)
    return Count(QStringLiteral("SELECT count(*) FROM \"%1\".CoordinateSystem").arg(db), {},
                 &response.GetNumberofCoordinateSystemsResult);
}

int DsService::getCoordinateSystems(_ns1__getCoordinateSystems* request, _ns1__getCoordinateSystemsResponse& response)
{
    QMX_ADMIT_ACCOUNT(request)
    QMX_WINDOW(request, limit)
    QList<QVariantList> rows;
    if (int rc = Lookup(
            QStringLiteral("SELECT CoordinateSystemID, ProjectionID, DatumID, ZoneNumber, FalseEasting, FalseNorthing, "
                           "Description, XYDatumID, ZDatumID, XYUnitID, ZUnitID, YShift, Projection, ProjectionZone, "
                           "Hemisphere FROM \"%1\".CoordinateSystem ORDER BY CoordinateSystemID LIMIT ?1 OFFSET ?2")
                .arg(db),
            {limit, request->startingRecord}, &rows))
        return rc;
    response.getCoordinateSystemsResult = ArrayOfRows(
        soap_new_ns1__ArrayOfCoordinateSystem, soap_new_ns1__CoordinateSystem,
        &ns1__ArrayOfCoordinateSystem::CoordinateSystem, rows, [&](const QVariantList& r, ns1__CoordinateSystem* c) {
            c->CoordinateSystemId = r[0].toInt();
            c->ProjectionID = r[1].toInt();
            c->DatumID = r[2].toInt();
            c->ZoneNumber = r[3].toInt();
            c->FalseEasting = r[4].toFloat();
            c->FalseNorthing = r[5].toFloat();
            c->Description = Text(r[6].toString());
            c->XYDatumID = r[7].toInt();
            c->ZDatumID = r[8].toInt();
            c->XYUnitID = r[9].toInt();
            c->ZUnitID = r[10].toInt();
            c->YShift = r[11].toFloat();
            c->Projection = Text(r[12].toString());
            c->ProjectionZone = Text(r[13].toString());
            c->Hemisphere = Text(r[14].toString());
        });
    return SOAP_OK;
}

// -- reference files, reports, file transfer and logging

int DsService::ReferenceFileSource(const QString& db, int fileTypeId, int objectId, int objectType,
                                   const QString& filters, QString* source, QVariantList* values)
{
    // A file reached through a link the user may see is one the user may
    // see: the files' own rule is needed only when no link is asked for.
    QString files = QStringLiteral("\"%1\".ReferenceFile").arg(db);
    // Builds the FROM and WHERE part used by both the count and the page query, so the two agree
    // on which files match. Without a link the rows come from the user's view of ReferenceFile;
    // with one, the plain table is enough, because the link table below is restricted instead.
    if (objectId <= 0 && objectType <= 0) {
        if (int rc = VisibleTable(db, QStringLiteral("ReferenceFile"), &files))
            return rc;
    }
    // The condition that always holds lets each one added below begin with AND, whichever of them
    // apply.
    QString where = QStringLiteral(" WHERE 1 = 1");
    // A value is appended first and the list's new size is then its placeholder number: file type
    // 4 and object 9 become ?1 and ?2. Appending and numbering must keep this order, or values
    // bind to the wrong conditions.
    if (fileTypeId > 0) {
        values->append(fileTypeId);
        where += QStringLiteral(" AND rf.FileTypeID = ?%1").arg(values->size());
    }
    // Well 1's files are not station 1's: each kind has its own links.
    struct Link { const char* table; const char* key; };
    // The index is the request's objectType: 0 for wells, 1 for stations, 2 for projects. The
    // range test below stands before the lookup, and its limit must grow with this table.
    static const Link links[] = {{"WellReferenceFile", "WellID"},
                                 {"SWStationReferenceFile", "SWStationID"},
                                 {"ProjectReferenceFile", "ProjectID"}};
    if (objectType < 0 || objectType > 2) {
        where += QStringLiteral(" AND 0");
    } else if (objectId > 0 || objectType > 0) {
        // With an object, only that object's files match. With a type but no object, every file
        // with a link of that kind that the user may see matches. Type 0 without an object never
        // gets here; it is the case of no link at all.
        const Link& link = links[objectType];
        QString linked;
        if (int rc = VisibleTable(db, QLatin1String(link.table), &linked))
            return rc;
        where += QStringLiteral(" AND rf.ReferenceFileID IN (SELECT ReferenceFileID FROM %1 AS l").arg(linked);
        if (objectId > 0) {
            values->append(objectId);
            where += QStringLiteral(" WHERE l.%1 = ?%2").arg(QLatin1String(link.key)).arg(values->size());
        }
        where += QLatin1Char(')');
    }
    QString conditions, why;
    // The client's filter text is not put into the SQL itself: the parser makes conditions of it
    // and adds their values to the same list, numbered after those above. What it does not accept
    // is refused with its reason.
    if (!DsReferenceFileFilter::Parse(filters, db, &conditions, values, &why))
        return Refuse(why);
    *source = QStringLiteral(" FROM %1 AS rf LEFT JOIN \"%2\".ReferenceFileType AS rft ON rft.FileTypeID = "
                             "rf.FileTypeID")
                  .arg(files, db)
              + where + conditions;
    return SOAP_OK;
}

int DsService::GetNumberofReferenceFiles4(_ns1__GetNumberofReferenceFiles4* request,
                                          _ns1__GetNumberofReferenceFiles4Response& response)
{
    QMX_ADMIT_SESSION(request)
    QVariantList values;
    QString source;
    if (int rc = ReferenceFileSource(db, request->FileTypeID, request->ObjectID, request->ObjectType,
                                     FromUtf8(request->matchPattern), &source, &values))
        return rc;
    return Count(QStringLiteral("SELECT count(*)") + source, values, &response.GetNumberofReferenceFiles4Result);
}

int DsService::GetReferenceFiles4(_ns1__GetReferenceFiles4* request, _ns1__GetReferenceFiles4Response& response)
{
    QMX_ADMIT_SESSION(request)
    QMX_WINDOW(request, limit)
    QVariantList values;
    QString source;
    if (int rc = ReferenceFileSource(db, request->FileTypeID, request->ObjectID, request->ObjectType,
                                     FromUtf8(request->matchPattern), &source, &values))
        return rc;
    // The page's limits go in after all the filter values, so their numbers are the last two: with
    // two filter values they are ?3 and ?4. They have to be added after ReferenceFileSource(),
    // which numbers from the list's size.
    values << limit << request->startingRecord;
    QList<QVariantList> rows;
    if (int rc = Lookup(QStringLiteral("SELECT rf.ReferenceFileID, rf.FileTypeID, rf.FileProviderID, "
                                       "coalesce(rft.Path, '') || coalesce(rf.StoredFileName, ''), rf.Description, "
                                       "rf.FileName, rf.FileSize")
                            + source
                            + QStringLiteral(" ORDER BY rf.ReferenceFileID LIMIT ?%1 OFFSET ?%2")
                                  .arg(values.size() - 1)
                                  .arg(values.size()),
                        values, &rows))
        return rc;
    response.GetReferenceFiles4Result = ArrayOfRows(
        soap_new_ns1__ArrayOfReferenceFile, soap_new_ns1__referenceFile, &ns1__ArrayOfReferenceFile::referenceFile,
        rows, [&](const QVariantList& r, ns1__referenceFile* f) {
            f->ReferenceFileID = r[0].toInt();
            f->FileTypeID = r[1].toInt();
            f->ProviderID = r[2].toInt();
            f->path = Text(r[3].toString());
            f->description = Text(r[4].toString());
            f->originalFilename = Text(r[5].toString());
            f->fileSize = r[6].toLongLong();
            f->thumbnailSize = 0;
            if (request->loadThumbnail) {
                // A picture is sent as a PNG thumbnail of the asked width (its
                // height in proportion); a file that is no picture has none.
                const QString file = m_config.files.Resolve(r[3].toString());
                QImageReader reader(file);
                // The size is asked for before the picture is decoded, so a file that is no
                // picture, or one of more than 67108864 pixels, is passed over without the cost of
                // reading it. Such a file is still listed, with a thumbnail size of 0.
                const QSize size = reader.size();
                // An asked width of 0 or less becomes 100, and 5000 becomes 1024.
                const int width = qBound(1, request->imageWidth > 0 ? request->imageWidth : 100, 1024);
                if (!file.isEmpty() && size.isValid() && size.width() > 0 &&
                    qint64(size.width()) * size.height() <= 64 * 1024 * 1024) {
                    // A picture of 4000 by 3000 at width 100 gets a height of 3000 * 100 / 4000 =
                    // 75. One of 10000 by 20 would come to 0, so the height is kept at 1 or more.
                    // The product is taken in 64 bits.
                    reader.setScaledSize(QSize(width, qMax(1, int(qint64(size.height()) * width / size.width()))));
                    const QImage thumbnail = reader.read();
                    QByteArray bytes;
                    QBuffer buffer(&bytes);
                    if (!thumbnail.isNull() && buffer.open(QIODevice::WriteOnly) && thumbnail.save(&buffer, "PNG")) {
                        f->imageContent = soap_new_xsd__base64Binary(this);
                        f->imageContent->__size = bytes.size();
                        f->imageContent->__ptr = static_cast<unsigned char*>(soap_malloc(this, size_t(bytes.size())));
                        memcpy(f->imageContent->__ptr, bytes.constData(), size_t(bytes.size()));
                        f->thumbnailSize = bytes.size();
                    }
                }
            }
        });
    return SOAP_OK;
}

int DsService::getReports(_ns1__getReports* request, _ns1__getReportsResponse& response)
{
    QMX_ADMIT_MEMBER(request)
    QMX_WINDOW(request, limit)
    QList<QVariantList> rows;
    if (int rc =
            Lookup(QStringLiteral(
                       "SELECT r.ReportID, r.GUID, r.Name, r.ReportPath, r.ReportType, r.NeedWells, r.NeedStations, "
                       "r.NeedDatetime, r.NeedAliasSourceID, r.NeedWellReferenceType, r.NeedAnalyteIDsGW, "
                       "r.NeedAnalyteIDsSW, r.Comments, r.OrderByFields FROM \"%1\".Report AS r "
                       "JOIN \"%1\".ProjectReport AS pr ON pr.ReportID = r.ReportID WHERE pr.ProjectID = ?1 "
                       "ORDER BY r.ReportID LIMIT ?2 OFFSET ?3")
                       .arg(db),
                   {request->ProjectID, limit, request->startingRecord}, &rows))
        return rc;
    response.getReportsResult =
        ArrayOfRows(soap_new_ns1__ArrayOfReport, soap_new_ns1__Report, &ns1__ArrayOfReport::Report, rows,
                    [&](const QVariantList& r, ns1__Report* p) {
                        p->ReportID = r[0].toInt();
                        p->GUID = Text(r[1].toString());
                        p->ReportName = Text(r[2].toString());
                        p->ReportPath = Text(r[3].toString());
                        p->ReportType = r[4].toInt();
                        p->NeedWells = r[5].toInt();
                        p->NeedStations = r[6].toInt();
                        p->NeedDatetime = r[7].toInt();
                        p->NeedAliasSourceID = r[8].toInt();
                        p->NeedWellReferenceType = r[9].toInt();
                        p->NeedAnalyteIDsGW = r[10].toInt();
                        p->NeedAnalyteIDsSW = r[11].toInt();
                        p->comments = Text(r[12].toString());
                        p->OrderByFields = Text(r[13].toString());
                    });
    return SOAP_OK;
}

int DsService::BuildReport(const QString& db, const char* reportPath, const char* parameterNames,
                           const char* parameterValues, const char* format, QString* relative, qint64* length)
{
    QList<QVariantList> report;
    // The path must be one listed in the Report table; its name and path then tell Compose() what
    // to build.
    if (int rc = Lookup(QStringLiteral("SELECT Name FROM \"%1\".Report WHERE ReportPath = ?1").arg(db),
                        {FromUtf8(reportPath)}, &report))
        return rc;
    if (report.isEmpty())
        return Fail(QStringLiteral("there is no report at %1").arg(FromUtf8(reportPath)));
    if (!m_config.files.IsSet())
        return Fail(QStringLiteral("the service keeps no files folder for reports"));
    // The format is tested before the data is gathered, so a format that cannot be written costs
    // no report queries.
    const QString suffix = DsReports::SuffixOf(FromUtf8(format));
    if (suffix.isEmpty())
        return Fail(QStringLiteral("the service cannot write reports as %1").arg(FromUtf8(format)));
    DsReports::Table table;
    QString error;
    const DsReports::Lookup lookup = [this](const QString& sql, const QVariantList& values, QList<QVariantList>* rows,
                                            QString* why) {
        *rows = m_store->Select(sql, values, why);
        return why->isEmpty();
    };
    // Compose() can only be told of a failure by text, but VisibleTable() has by then already
    // raised a SOAP fault. Its code is kept here and returned ahead of Compose()'s own error;
    // otherwise a second fault would replace the one that says what really failed.
    int rightsFault = SOAP_OK;
    const DsReports::VisibleTable visible = [&](const QString& name, QString* why) {
        QString source;
        rightsFault = VisibleTable(db, name, &source);
        if (rightsFault != SOAP_OK)
            *why = QStringLiteral("the user's rights could not be read");
        return source;
    };
    const bool composed = DsReports::Compose(lookup, report[0].value(0).toString(), FromUtf8(reportPath),
                                             FromUtf8(parameterNames), FromUtf8(parameterValues), visible, &table,
                                             &error);
    if (rightsFault != SOAP_OK)
        return rightsFault;
    if (!composed)
        return Fail(QStringLiteral("the report could not be built: %1").arg(error));
    // The service names the file, in a folder of the user's own; nothing of
    // the request reaches its path.
    PruneReports(db);
    // The result looks like "reports/main/7/" followed by a new UUID and the suffix, so two
    // reports never share a name. This relative path goes back to the client, and IsOwnReport()
    // must recognise it when the client fetches or removes the file; the folder is therefore made
    // by the same ReportFolder().
    const QString folder = ReportFolder(db, m_userId);
    *relative = QStringLiteral("%1/%2.%3").arg(folder, QUuid::createUuid().toString(QUuid::WithoutBraces), suffix);
    QDir(m_config.files.Root()).mkpath(folder);
    const QString path = m_config.files.Resolve(*relative);
    if (path.isEmpty() || !DsReports::Write(table, FromUtf8(format), path, &error))
        return Fail(QStringLiteral("the report could not be written: %1").arg(error));
    *length = QFileInfo(path).size();
    return SOAP_OK;
}

int DsService::createReportFile(_ns1__createReportFile* request, _ns1__createReportFileResponse& response)
{
    QMX_ADMIT(request)
    QString relative;
    qint64 length = 0;
    if (int rc = BuildReport(db, request->reportPath, request->parameterNames, request->parameterValues,
                             request->format, &relative, &length))
        return rc;
    auto* details = soap_new_ns1__fileDetails(this);
    response.createReportFileResult = details;
    details->fromPath = Text(relative);
    details->toPath = Text(QString());
    details->fileLength = length;
    details->chunkSize = 100000;
    // Rounds up: 250000 bytes give (250000 + 99999) / 100000 = 3 chunks, exactly 100000 give 1,
    // and an empty file gives 0. The numbers describe chunks of 100000 bytes, while
    // downloadFileGZip() counts by the size each request asks for.
    details->totalChunks = int((length + 99999) / 100000);
    details->chunkNumber = 0;
    return SOAP_OK;
}

int DsService::createReportFileforEmail(_ns1__createReportFileforEmail* request,
                                        _ns1__createReportFileforEmailResponse& response)
{
    QMX_ADMIT(request)
    response.createReportFileforEmailResult = false;
    const QString recipients = FromUtf8(request->recipients).trimmed();
    if (recipients.isEmpty() || recipients.size() > 1000)
        return Refuse(QStringLiteral("the recipients are missing or too long"));
    // Control characters include line feed, carriage return and tab, so the recorded recipients
    // stay one line. The test comes before the report is built, so a refused request leaves no
    // file behind.
    for (const QChar c : recipients) {
        if (c.category() == QChar::Other_Control)
            return Refuse(QStringLiteral("the recipients may not hold line breaks or control characters"));
    }
    QString relative;
    qint64 length = 0;
    if (int rc = BuildReport(db, request->reportPath, request->parameterNames, request->parameterValues,
                             request->format, &relative, &length))
        return rc;
    // No mail leaves this machine: the request is recorded with the file it
    // would have sent.
    QString error;
    if (!m_store->Run(QStringLiteral("INSERT INTO \"%1\".ReportEmail (RequestTime, UserID, ReportPath, Format, "
                                     "Recipients, FilePath, FileLength) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
                          .arg(db),
                      {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), request->UserID,
                       FromUtf8(request->reportPath), FromUtf8(request->format).toUpper(), recipients, relative, length},
                      &error, true))
        return CouldNotLook(QStringLiteral("the mail record"), error);
    response.createReportFileforEmailResult = true;
    return SOAP_OK;
}

int DsService::downloadFileGZip(_ns1__downloadFileGZip* request, _ns1__downloadFileGZipResponse& response)
{
    QMX_ADMIT(request)
    QString why;
    const QString path = m_config.files.Resolve(FromUtf8(request->fromPath), &why);
    if (path.isEmpty())
        return Refuse(why);
    // Permission is settled before the file is looked for, so someone who may not read a path
    // learns nothing about whether a file exists there.
    bool allowed = false;
    if (int rc = MayReadFile(db, path, &allowed))
        return rc;
    if (!allowed)
        return Refuse(QStringLiteral("the file is not the user's to read"));
    // The size limit also limits what one reply holds in memory, since a chunk is read whole. A
    // size of 0 has to be refused before the division below.
    if (request->requestedChunkSize <= 0 || request->requestedChunkSize > MaxFileChunk || request->chunkNumber < 0)
        return Refuse(QStringLiteral("chunk size or number out of range"));
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("no such file"));
    const qint64 length = file.size();
    const qint64 size = request->requestedChunkSize;
    // Rounds up: 250000 bytes in chunks of 100000 make 3, numbered 0 to 2. An empty file has a
    // total of 0, yet chunk 0 may be asked for and comes back empty, which the qMax() below
    // allows.
    const int total = int((length + size - 1) / size);
    if (request->chunkNumber >= qMax(total, 1))
        return Refuse(QStringLiteral("chunk number out of range"));
    file.seek(qint64(request->chunkNumber) * size);
    const QByteArray chunk = file.read(size);

    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The client reads these fields in this order and with these widths. QDataStream puts a 4-byte
    // length before each byte array, so the chunk's size stands both at the front and before its
    // bytes. A null path is replaced by an empty text, because a null array would be written with
    // the length 0xFFFFFFFF instead of 0.
    out << qint32(chunk.size()) << QByteArray(request->toPath ? request->toPath : "")
        << QByteArray(request->fromPath ? request->fromPath : "") << qint64(length) << qint32(total)
        << qint32(request->chunkNumber) << chunk;
    response.downloadFileGZipResult = Gzipped(record);
    return response.downloadFileGZipResult ? SOAP_OK : Fail(QStringLiteral("could not compress the reply"));
}

int DsService::removeFile(_ns1__removeFile* request, _ns1__removeFileResponse& response)
{
    QMX_ADMIT(request)
    QString why;
    const QString path = m_config.files.Resolve(FromUtf8(request->filePath), &why);
    if (path.isEmpty())
        return Refuse(why);
    // The program removes the report files it has fetched; nothing else of
    // the folder is a client's to remove.
    if (!IsOwnReport(db, path))
        return Refuse(QStringLiteral("only the user's own report files may be removed"));
    // False tells the client that there was no such file or that it could not be removed; neither
    // is a fault, so asking twice does no harm.
    response.removeFileResult = QFileInfo(path).isFile() && QFile::remove(path);
    return SOAP_OK;
}

int DsService::StoreRunTimeLog(_ns1__StoreRunTimeLog* request, _ns1__StoreRunTimeLogResponse&)
{
    QMX_ADMIT_SESSION(request)
    m_store->StoreLog(request->UserID, db, QString(), QString(), FromUtf8(request->logMessage));
    return SOAP_OK;
}

int DsService::StoreRunTimeLogEx(_ns1__StoreRunTimeLogEx* request, _ns1__StoreRunTimeLogExResponse&)
{
    QMX_ADMIT_SESSION(request)
    m_store->StoreLog(request->UserID, db, FromUtf8(request->clientComputerName), FromUtf8(request->clientComputerIP),
                      FromUtf8(request->logMessage));
    return SOAP_OK;
}

// -- what of the files folder a user may have

int DsService::VisibleRows(const QString& db, const QString& table, QString* condition)
{
    // Works out the SQL condition that picks the rows of a table which m_userId may see. The
    // callbacks can only return text, so a failed rights lookup returns "0", which matches
    // nothing, and leaves its reason in why. A reason turns the whole call into a fault, so that
    // "0" is not taken for a real answer.
    QString why;
    *condition = DsWellAccess::RowCondition(
        db, table, m_userId,
        [&](const QString& column) {
            QString wells;
            if (!DsWellAccess::Condition(m_store, db, m_userId, column, &wells, &why))
                return QStringLiteral("0");
            return wells;
        },
        [&](const QString& column) {
            QString stations;
            if (!DsStationAccess::Condition(m_store, db, m_userId, column, &stations, &why))
                return QStringLiteral("0");
            return stations;
        },
        [&](const QString& sample, const QString& result) {
            QString modes;
            if (!DsStationAccess::SampleModes(m_store, db, m_userId, sample, result, &modes, &why))
                return QStringLiteral("0");
            return modes;
        });
    if (!why.isEmpty())
        return CouldNotLook(QStringLiteral("the user's well and station rights"), why);
    // No condition means no restriction; "1" keeps the text valid where callers put it after WHERE
    // or between brackets.
    if (condition->isEmpty())
        *condition = QStringLiteral("1");
    return SOAP_OK;
}

// Gives a bracketed sub-select that stands in a query where the table's name would, so the rest of
// the query cannot reach hidden rows. Without restriction it ends in "WHERE 1". Queries that name
// its columns through an alias add that alias themselves, as in "AS rf".
int DsService::VisibleTable(const QString& db, const QString& table, QString* source)
{
    QString condition;
    if (int rc = VisibleRows(db, table, &condition))
        return rc;
    *source = QStringLiteral("(SELECT * FROM \"%1\".\"%2\" WHERE %3)").arg(db, table, condition);
    return SOAP_OK;
}

// The database's name is put in lower case so that different spellings of it lead to one folder:
// "Main" and user 7 give "reports/main/7".
QString DsService::ReportFolder(const QString& db, int userId)
{
    return QStringLiteral("reports/%1/%2").arg(db.toLower()).arg(userId);
}

// Expects a path already resolved under the files root. The closing slash in own matters: without
// it, the folder of user 71 would pass as that of user 7. A further slash after the prefix is
// refused, so only files directly in the folder count. User 0 owns none.
bool DsService::IsOwnReport(const QString& db, const QString& path) const
{
    if (m_userId == 0)
        return false;
    const QString own = m_config.files.Root() + QLatin1Char('/') + ReportFolder(db, m_userId) + QLatin1Char('/');
    return path.startsWith(own) && !path.mid(own.size()).contains(QLatin1Char('/'));
}

// Counts the ReferenceFile rows that name the file at path, and how many of them also meet an SQL
// condition. The condition comes from a callback that runs only once the tables are known to
// exist. Both counts are 0 for a database without these tables, which is a success.
int DsService::ReferencesTo(const QString& db, const QString& path, const std::function<int(QString*)>& condition,
                            int* named, int* passing)
{
    *named = 0;
    *passing = 0;
    QList<QVariantList> tables;
    if (int rc = Lookup(QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master WHERE type = 'table' "
                                       "AND name IN ('ReferenceFile', 'ReferenceFileType', 'ProjectUser', 'Well', "
                                       "'WellSite', 'WellReferenceFile', 'SWStationReferenceFile', "
                                       "'ProjectReferenceFile')")
                            .arg(db),
                        {}, &tables))
        return rc;
    // The 8 is the number of table names listed in the query above; the two must change together.
    if (tables.value(0).value(0).toInt() < 8) // a database of no reference files
        return SOAP_OK;
    QString passes;
    if (int rc = condition(&passes))
        return rc;
    QList<QVariantList> rows;
    if (int rc = Lookup(QStringLiteral("SELECT coalesce(rft.Path, '') || coalesce(rf.StoredFileName, ''), (%2) "
                                       "FROM \"%1\".ReferenceFile AS rf LEFT JOIN \"%1\".ReferenceFileType AS rft "
                                       "ON rft.FileTypeID = rf.FileTypeID WHERE rf.StoredFileName = ?1")
                            .arg(db, passes),
                        {QFileInfo(path).fileName()}, &rows))
        return rc;
    // The query could only compare the bare file name, which two folders may share: "maps/a.jpg"
    // and "photos/a.jpg" are both found for "a.jpg". Resolving each row's full path and comparing
    // it with the wanted one leaves the rows that really mean this file.
    for (const QVariantList& row : qAsConst(rows)) {
        if (m_config.files.Resolve(row.value(0).toString()) != path)
            continue;
        ++*named;
        if (row.value(1).toInt() != 0)
            ++*passing;
    }
    return SOAP_OK;
}

int DsService::MayReadFile(const QString& database, const QString& path, bool* allowed)
{
    *allowed = false;
    // The top folder decides which rule applies, and the special folders return here even when the
    // answer is no. They must not fall through to the last rule, under which a file that no
    // reference row names is open to every signed-in user. SOAP_OK with allowed false is a plain
    // no; another code means that it could not be decided.
    const QString relative = m_config.files.RelativePath(path);
    if (relative.startsWith(QLatin1String("reports/"), Qt::CaseInsensitive)) {
        *allowed = IsOwnReport(database, path);
        return SOAP_OK;
    }
    // The rasters of grids and images are read by the service alone.
    if (relative.startsWith(QLatin1String("grids/"), Qt::CaseInsensitive)
        || relative.startsWith(QLatin1String("landsat/"), Qt::CaseInsensitive))
        return SOAP_OK;
    if (relative.startsWith(QLatin1String("shapefiles/"), Qt::CaseInsensitive))
        return IsMembersShapefile(database, path, allowed);
    // A reference file (of any database) is the user's only when one that
    // names it is visible; other files (aerial photos) are for every
    // signed-in user.
    int named = 0, visible = 0;
    for (const QString& db : m_store->Databases()) {
        const auto condition = [&](QString* passes) {
            // VisibleRows() reads the user from the member, so it is changed for the one call and
            // put back before any return, whether or not the call failed. User IDs belong to a
            // database: this user's number may be somebody else's in another one.
            const int saved = m_userId;
            if (db.compare(database, Qt::CaseInsensitive) != 0)
                m_userId = 0; // in another database, only what is open to all
            const int rc = VisibleRows(db, QStringLiteral("ReferenceFile"), passes);
            m_userId = saved;
            return rc;
        };
        int n = 0, v = 0;
        if (int rc = ReferencesTo(db, path, condition, &n, &v))
            return rc;
        // The sums run over all databases before the decision. A file named by two rows, neither
        // visible, is refused; if one of them is visible it is allowed; a file named by none is
        // allowed.
        named += n;
        visible += v;
    }
    *allowed = named == 0 || visible > 0;
    return SOAP_OK;
}

int DsService::IsMembersShapefile(const QString& db, const QString& path, bool* allowed)
{
    *allowed = false;
    if (m_userId <= 0)
        return SOAP_OK;
    QList<QVariantList> tables;
    if (int rc = Lookup(QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master WHERE type = 'table' "
                                       "AND name IN ('Shapefile', 'ProjectShapefile', 'ProjectUser')")
                            .arg(db),
                        {}, &tables))
        return rc;
    // Counts the three tables named above. Without them nothing can show that the user's projects
    // list the file, so it stays refused.
    if (tables.value(0).value(0).toInt() < 3)
        return SOAP_OK;
    // The shapefiles the user may see, by the one rule of every way in: a
    // project of the user's lists it.
    QString visible;
    if (int rc = VisibleRows(db, QStringLiteral("Shapefile"), &visible))
        return rc;
    QList<QVariantList> listed;
    if (int rc = Lookup(QStringLiteral("SELECT DISTINCT coalesce(Path, ''), coalesce(Subfolder, ''), "
                                       "coalesce(StoredFilename, '') FROM \"%1\".Shapefile WHERE %2")
                            .arg(db, visible),
                        {}, &listed))
        return rc;
    // A shapefile is its listed file and the files beside it of the same
    // name (".shx", ".dbf", ".prj" and the like).
    const QFileInfo wanted(path);
    for (const QVariantList& row : qAsConst(listed)) {
        const QString subfolder = row.value(1).toString().trimmed();
        // Path is used as it is stored, and only a subfolder gets a slash after it: "shapefiles/",
        // "north" and "wells.shp" resolve as "shapefiles/north/wells.shp".
        const QString file = m_config.files.Resolve(row.value(0).toString()
                                                    + (subfolder.isEmpty() ? QString() : subfolder + QLatin1Char('/'))
                                                    + row.value(2).toString());
        if (file.isEmpty())
            continue;
        const QFileInfo info(file);
        // The folder must be the same, and the name must begin with the listed base name and a
        // dot. For "wells.shp" that admits "wells.dbf" and "wells.shp.xml"; the dot keeps
        // "wells2.dbf" out.
        if (info.absolutePath() == wanted.absolutePath()
            && wanted.fileName().startsWith(info.completeBaseName() + QLatin1Char('.'))) {
            *allowed = true;
            return SOAP_OK;
        }
    }
    return SOAP_OK;
}

// A symbol needs at least one row that names the file and meets the condition of UnlinkedFile(). A
// file that no row names is therefore no symbol, the opposite of MayReadFile(), where such a file
// is open to signed-in users.
int DsService::IsSymbolFile(const QString& database, const QString& path, bool* symbol)
{
    int named = 0, passing = 0;
    const auto publicFile = [&database](QString* passes) {
        *passes = DsWellAccess::UnlinkedFile(database, QStringLiteral("rf.ReferenceFileID"));
        return int(SOAP_OK);
    };
    if (int rc = ReferencesTo(database, path, publicFile, &named, &passing))
        return rc;
    *symbol = passing > 0;
    return SOAP_OK;
}

void DsService::PruneReports(const QString& db)
{
    // The user's report files beyond the newest reportsPerUser - 1 (room for
    // the one being made) or older than the age limit go.
    const QString folder = m_config.files.Root() + QLatin1Char('/') + ReportFolder(db, m_userId);
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Time);
    // The hours are widened to 64 bits before they are multiplied, as an int would overflow from
    // 596524 hours on.
    const QDateTime oldest = QDateTime::currentDateTime().addSecs(-qint64(m_config.reportMaxAgeHours) * 3600);
    // QDir::Time lists the newest first, so the index is the file's rank by age. With
    // reportsPerUser at 20, ranks 0 to 18 stay unless they are too old, and the report about to be
    // written makes 20. A folder that does not exist yet gives an empty list.
    for (int i = 0; i < files.size(); ++i) {
        if (i >= m_config.reportsPerUser - 1 || files[i].lastModified() < oldest)
            QFile::remove(files[i].absoluteFilePath());
    }
}
