/*
 * Saves and restores the filters of a site collection together with the sites found. The block is
 * a fixed sequence without field names: version, flags, area, auto apply, five string lists, then
 * the counted sites. Write and Read must therefore change together, field by field. Reading works
 * on a copy that replaces the object only once the whole block has come through.
 */
#include "layers/wqp/nwqmcfiltrationoptions.h"

#include "data/xstreamlists.h"

#include <QDataStream>

namespace NWQMCSiteList {

void Write(QDataStream& out, const QMap<QString, NWQMCSite>& sites)
{
    // The count precedes the blocks in the stream, so the sites are gone through twice with the
    // same test: of three sites with one empty id, 2 is written and then two blocks.
    qint32 n = 0;
    for (const NWQMCSite& site : sites)
        n += site.siteId.isEmpty() ? 0 : 1;
    out << n;
    for (const NWQMCSite& site : sites)
        if (!site.siteId.isEmpty())
            out << site;
}

bool Read(QDataStream& in, QList<NWQMCSite>* sites)
{
    sites->clear();
    quint32 n = 0;
    if (!XStreamLists::ReadCount(in, n, kMinStoredBytes))
        return false;
    for (quint32 i = 0; i < n; ++i) {
        NWQMCSite site;
        in >> site;
        // Checked after each site, so a cut block ends the loop at once and the sites already read
        // are dropped with it.
        if (in.status() != QDataStream::Ok) {
            sites->clear();
            return false;
        }
        sites->append(site);
    }
    return true;
}

} // namespace NWQMCSiteList

NWQMCFiltrationOptions::NWQMCFiltrationOptions() = default;

NWQMCFiltrationOptions::~NWQMCFiltrationOptions() = default;

void NWQMCFiltrationOptions::Clear()
{
    sites.clear();
    characteristicNames.clear();
    characteristicTypes.clear();
    siteTypes.clear();
    providers.clear();
    sampleMedia.clear();
}

void NWQMCFiltrationOptions::Write(QDataStream& out)
{
    version = QStringLiteral("1.00");
    out << version << useArea << useCharacteristicNames << useCharacteristicTypes << useSiteTypes << useProviders
        << useSampleMedia;
    out << area << autoApplyFilters;
    out << characteristicNames << characteristicTypes << siteTypes << providers << sampleMedia;
    NWQMCSiteList::Write(out, sites);
}

void NWQMCFiltrationOptions::Read(QDataStream& in)
{
    // Read aside: a damaged block changes nothing.
    NWQMCFiltrationOptions read = *this;
    // Without this the sites already held would stay in the copy and mix with those inserted
    // below.
    read.Clear();
    in >> read.version;
    read.useArea = XStreamLists::ReadFlag(in);
    read.useCharacteristicNames = XStreamLists::ReadFlag(in);
    read.useCharacteristicTypes = XStreamLists::ReadFlag(in);
    read.useSiteTypes = XStreamLists::ReadFlag(in);
    read.useProviders = XStreamLists::ReadFlag(in);
    read.useSampleMedia = XStreamLists::ReadFlag(in);
    in >> read.area >> read.autoApplyFilters;
    XStreamLists::ReadStrings(in, read.characteristicNames);
    XStreamLists::ReadStrings(in, read.characteristicTypes);
    XStreamLists::ReadStrings(in, read.siteTypes);
    XStreamLists::ReadStrings(in, read.providers);
    XStreamLists::ReadStrings(in, read.sampleMedia);
    QList<NWQMCSite> sites;
    // One check is enough for all the reads above, since QDataStream keeps its error status until
    // it is reset.
    if (in.status() != QDataStream::Ok || !NWQMCSiteList::Read(in, &sites))
        return;
    // Keyed by id, so of two blocks with the same id the later one wins.
    for (const NWQMCSite& site : qAsConst(sites))
        read.sites.insert(site.siteId, site);
    *this = read;
}
