#pragma once
// The Water Quality Portal's five code lists (providers, sample media,
// characteristic names and types, site types) and one colour per site type.
// Read from the local cache at once, then asked of the Portal anew; a reply
// that parses to its end with at least one entry replaces its list and its
// cache row, anything else keeps both. Site types end with "All others".
//
// Library quillmere_wqp. Errors: none reported; a failed list keeps what it
// had.

#include "service/xwebclient.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ObjectStore;

class NWQMCLookup : public QObject
{
    Q_OBJECT
public:
    // The lists, in the request numbers' order.
    enum List { Providers, SampleMedia, CharacteristicNames, CharacteristicTypes, SiteTypes, ListCount };

    // Reads the cache (null: none) and, unless told not to, sends the five
    // requests to the Portal.
    explicit NWQMCLookup(ObjectStore* cache, bool request = true, QObject* parent = nullptr);
    ~NWQMCLookup() override;

    QStringList providers;
    QStringList sampleMediaCodes;
    QStringList characteristicNameCodes;
    QStringList characteristicTypeCodes;
    QStringList siteTypeCodes;
    QList<QColor> siteTypeColors;

    int SiteTypeIndex(const QString& siteType) const;
    bool IsReady() const;

    // The five requests ("WQP/Address" with the paths), in the lists' order.
    void Request();
    void ReadCache();
    void BuildSiteTypeColors();

    QStringList& Codes(List list);
    static QString CacheKey(List list);
    static QString Path(List list);
    // A code-list reply into *codes (distinct, sorted); false when it is not
    // well-formed XML to its end or lists no code.
    static bool ReadCodeList(const QByteArray& body, QStringList* codes);

    // The replies still out.
    int Pending() const { return m_pending; }

    // The reply of one list's request.
    void requestFinished(List list, const XWebClient::Result& reply);

signals:
    // A list was replaced (or a reply for it ended in vain).
    void listReplied(int list, bool replaced);

private:
    void WriteCache(List list);

    ObjectStore* m_cache = nullptr;
    XWebClient m_client;
    int m_pending = 0;
};
