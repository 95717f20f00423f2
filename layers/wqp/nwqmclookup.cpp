/*
 * Fetches, caches and serves the code lists that the Portal's filters offer, and colours the site
 * types. The constructor fills the lists from the cache and then sends the requests; each reply
 * comes back through requestFinished, which parses it, swaps the list in, stores it and signals
 * the outcome. The List value ties the steps together, choosing the path, the cache key and the
 * member. siteTypeColors runs parallel to siteTypeCodes and has to be rebuilt whenever that list
 * changes.
 */
#include "layers/wqp/nwqmclookup.h"

#include "data/xstreamlists.h"
#include "layers/wqp/wqpservice.h"
#include "store/objectstore.h"

#include <QDataStream>
#include <QDateTime>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>

namespace {
const QString kTable = QStringLiteral("Objects");
const QString kAllOthers = QStringLiteral("All others");
} // namespace

NWQMCLookup::NWQMCLookup(ObjectStore* cache, bool request, QObject* parent)
    : QObject(parent), m_cache(cache), m_client(WQPService())
{
    ReadCache();
    if (request)
        Request();
}

NWQMCLookup::~NWQMCLookup()
{
    // The reply callbacks hold this object's pointer, so requests still out are aborted before its
    // members go.
    m_client.AbortAll();
}

QStringList& NWQMCLookup::Codes(List list)
{
    switch (list) {
    case Providers: return providers;
    case SampleMedia: return sampleMediaCodes;
    case CharacteristicNames: return characteristicNameCodes;
    case CharacteristicTypes: return characteristicTypeCodes;
    default: return siteTypeCodes;
    }
}

QString NWQMCLookup::CacheKey(List list)
{
    // Ordered as the List enum. A changed key would no longer find the rows stored under the old
    // one.
    static const char* const keys[ListCount] = {"MWQMC_provider", "MWQMC_SampleMedia", "MWQMC_analyteName",
                                                 "MWQMC_analyteType", "MWQMC_siteType"};
    return QString::fromLatin1(keys[list]);
}

QString NWQMCLookup::Path(List list)
{
    static const char* const paths[ListCount] = {
        "/Codes/providers?mimeType=xml", "/Codes/Samplemedia?mimeType=xml", "/Codes/Characteristicname?mimeType=xml",
        "/Codes/Characteristictype?mimeType=xml", "/Codes/Sitetype?mimeType=xml"};
    return QString::fromLatin1(paths[list]);
}

void NWQMCLookup::Request()
{
    const QString address = m_client.Address();
    for (int list = 0; list < ListCount; ++list) {
        const QUrl url = QUrl::fromEncoded((address + Path(List(list))).toLatin1(), QUrl::TolerantMode);
        // Counted before the request goes out, so the decrement in requestFinished always has its
        // match.
        ++m_pending;
        m_client.Get(url, [this, list](const XWebClient::Result& reply) { requestFinished(List(list), reply); });
    }
}

bool NWQMCLookup::ReadCodeList(const QByteArray& body, QStringList* codes)
{
    QStringList found;
    QXmlStreamReader xml(body);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement
            && xml.name().toString().toLower() == QLatin1String("code"))
            found << xml.attributes().value(QLatin1String("value")).toString();
    }
    // A body cut in the middle ends the loop with an error, and the codes gathered so far are
    // dropped; *codes is left as it was.
    if (xml.hasError())
        return false;
    // The set removes duplicates but loses the order, so the sort must follow: B, A, B becomes A,
    // B.
    found = QSet<QString>(found.begin(), found.end()).values();
    std::sort(found.begin(), found.end());
    if (found.isEmpty())
        return false;
    *codes = found;
    return true;
}

void NWQMCLookup::requestFinished(List list, const XWebClient::Result& reply)
{
    --m_pending;
    QStringList codes;
    const bool replaced = reply.ok && ReadCodeList(reply.body, &codes);
    if (replaced) {
        // Added after the sort so that it stays last, where SiteTypeIndex looks for its fallback.
        // It goes into the cache with the list, so ReadCache need not add it.
        if (list == SiteTypes)
            codes << kAllOthers;
        Codes(list) = codes;
        if (list == SiteTypes)
            BuildSiteTypeColors();
        WriteCache(list);
    }
    emit listReplied(list, replaced);
}

void NWQMCLookup::WriteCache(List list)
{
    if (!m_cache)
        return;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Must equal the version set in ReadCache, as it decides how the values are encoded.
    out.setVersion(12);
    out << QStringLiteral("1.0") << QDateTime::currentDateTime() << Codes(list);
    m_cache->WriteBlob(CacheKey(list), bytes, kTable);
}

void NWQMCLookup::ReadCache()
{
    if (!m_cache)
        return;
    for (int list = 0; list < ListCount; ++list) {
        QByteArray bytes;
        if (!m_cache->ReadBlob(bytes, CacheKey(List(list)), kTable) || bytes.isEmpty())
            continue;
        QDataStream in(bytes);
        in.setVersion(12);
        QString format;
        QDateTime written;
        QStringList codes;
        in >> format >> written;
        // The count is checked against the bytes left: a damaged row asks
        // for no more than it holds.
        XStreamLists::ReadStrings(in, codes);
        // A row that fails to read leaves its list untouched, and the other rows are still tried.
        if (in.status() != QDataStream::Ok)
            continue;
        Codes(List(list)) = codes;
    }
    BuildSiteTypeColors();
}

void NWQMCLookup::BuildSiteTypeColors()
{
    const QStringList names = QColor::colorNames();
    siteTypeColors.clear();
    // The same list gives the same colours on every rebuild.
    std::srand(32345);
    // Appends one colour per type, so both lists share their index. Only types without a fixed
    // colour draw a random number; a new one early in the list therefore shifts the colours of
    // those after it.
    for (const QString& type : qAsConst(siteTypeCodes)) {
        if (type == QLatin1String("Well"))
            siteTypeColors << QColor(0, 216, 0);
        else if (type == QLatin1String("Ocean"))
            siteTypeColors << QColor(255, 255, 64);
        else if (type == QLatin1String("Stream"))
            siteTypeColors << QColor(64, 64, 255);
        else if (type.contains(QLatin1String("Lake")))
            siteTypeColors << QColor(0, 255, 255);
        else
            siteTypeColors << QColor(names.at(std::rand() % names.size()));
    }
}

int NWQMCLookup::SiteTypeIndex(const QString& siteType) const
{
    if (siteTypeCodes.isEmpty())
        return -1;
    // Sites may carry "River/Stream" where the list has "Stream". With the codes Lake, Stream,
    // Well, All others, "River/Stream" gives 1 and an unlisted "Spring" gives 3, the last entry.
    // Callers must expect -1 while the list is empty.
    const QString type = siteType == QLatin1String("River/Stream") ? QStringLiteral("Stream") : siteType;
    const int index = siteTypeCodes.indexOf(type);
    return index >= 0 ? index : siteTypeCodes.size() - 1;
}

bool NWQMCLookup::IsReady() const
{
    // Asks only for content, from cache or reply, so it can be true while requests are still out.
    return !providers.isEmpty() && !sampleMediaCodes.isEmpty() && !characteristicNameCodes.isEmpty()
        && !characteristicTypeCodes.isEmpty() && !siteTypeCodes.isEmpty();
}
