#pragma once
// Request helpers of the tests that speak to the local data service through
// the program's own client: texts that live as long as the request, byte
// contents, the account from the settings, string lists of replies.

#include "data/xscramblecodec.h"
#include "data/xsettings.h"
#include "service/dataservice2soapproxy.h"

#include "soapH.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <list>

namespace dstest {

// Text fields of a request point at byte arrays that live as long as it.
class Texts
{
public:
    char* operator()(const QByteArray& text)
    {
        m_texts.push_back(text);
        return m_texts.back().data();
    }

private:
    std::list<QByteArray> m_texts;
};

inline QString PassPhrase()
{
    return XSettings::Value(QStringLiteral("Security/PassPhrase")).toString();
}

inline QByteArray ServiceUser()
{
    return XSettings::Value(QStringLiteral("Service/UserName")).toString().toUtf8();
}

inline QByteArray ServicePassword()
{
    return XSettings::Value(QStringLiteral("Service/Password")).toString().toUtf8();
}

struct Content
{
    explicit Content(const QByteArray& bytes) : data(bytes)
    {
        binary.__ptr = reinterpret_cast<unsigned char*>(data.data());
        binary.__size = data.size();
    }
    QByteArray data;
    xsd__base64Binary binary{};
};

inline QStringList Strings(const ns1__ArrayOfString* array)
{
    QStringList list;
    if (array)
        for (const char* s : array->string)
            list << QString::fromUtf8(s ? s : "");
    return list;
}

// The four fields almost every request carries: the account, the user, the
// database (none when null).
template <class Request>
void Carry(Request& request, Texts& t, int userId, const QByteArray& database = "Quillmere",
           const QByteArray& accountPassword = ServicePassword())
{
    request.UserName = t(ServiceUser());
    request.Password = t(accountPassword);
    request.UserID = userId;
    request.databaseName = database.isNull() ? nullptr : t(database);
}

// A scrambled query through getContent; the result code, the rows in *rows.
inline int Query(const QByteArray& endpoint, const QString& sql, QStringList* rows, int userId = 2,
                 const QByteArray& database = "Quillmere", const QByteArray& accountPassword = ServicePassword())
{
    DataService2SoapProxy proxy(endpoint.constData());
    Texts t;
    Content content(XScrambleCodec::ScrambledContent(sql, PassPhrase()));
    _ns1__getContent request;
    request.content = &content.binary;
    request.nValues = 1;
    Carry(request, t, userId, database, accountPassword);
    _ns1__getContentResponse response;
    const int rc = proxy.getContent(&request, response);
    if (rows)
        *rows = Strings(response.getContentResult);
    return rc;
}

// Whether the service answers a plain query right (the demo's two projects).
inline bool Serves(const QByteArray& endpoint)
{
    QStringList rows;
    return Query(endpoint, QStringLiteral("select count(*) from Project"), &rows) == 0
        && rows == QStringList{QStringLiteral("2")};
}

} // namespace dstest
