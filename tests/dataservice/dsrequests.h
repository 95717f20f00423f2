#pragma once
// Request helpers of the tests that speak to the local data service through
// the program's own client: texts that live as long as the request, byte
// contents, the account from the settings, string lists of replies.

#include "data/xsettings.h"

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

} // namespace dstest
