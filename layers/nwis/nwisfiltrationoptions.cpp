#include "layers/nwis/nwisfiltrationoptions.h"

#include "data/xstreamlists.h"
#include "data/zobjectdata.h"

#include <QDataStream>
#include <QMap>

namespace NWISSiteList {

template <typename Map>
void Write(QDataStream& out, const Map& sites)
{
    qint32 n = 0;
    for (const NWISSite& site : sites)
        n += site.SiteID.isEmpty() ? 0 : 1;
    out << n;
    for (const NWISSite& site : sites)
        if (!site.SiteID.isEmpty())
            site.Write(out);
}

template void Write(QDataStream&, const QMap<QString, NWISSite>&);
template void Write(QDataStream&, const QMultiMap<QString, NWISSite>&);

bool Read(QDataStream& in, QList<NWISSite>* sites)
{
    sites->clear();
    quint32 n = 0;
    if (!XStreamLists::ReadCount(in, n, NWISSite::kMinStoredBytes))
        return false;
    for (quint32 i = 0; i < n; ++i) {
        NWISSite site;
        site.Read(in);
        if (in.status() != QDataStream::Ok) {
            sites->clear();
            return false;
        }
        sites->append(site);
    }
    return true;
}

} // namespace NWISSiteList

NWISFiltrationOptions::NWISFiltrationOptions() = default;

NWISFiltrationOptions::~NWISFiltrationOptions() = default;

void NWISFiltrationOptions::Write(QDataStream& out)
{
    Version = QStringLiteral("1.01");
    out << Version << AreaActive << Area << AutoApply << true << true << DataAvailability;
    NWISSiteList::Write(out, Sites);
}

void NWISFiltrationOptions::Read(QDataStream& in)
{
    // Read aside first: a damaged record changes nothing.
    NWISFiltrationOptions read;
    in >> read.Version;
    read.AreaActive = XStreamLists::ReadFlag(in);
    in >> read.Area >> read.AutoApply;
    XStreamLists::ReadFlag(in);
    XStreamLists::ReadFlag(in);
    if (XStreamLists::AtLeast(ZObjectData::VersionNumber(read.Version), 1.01))
        in >> read.DataAvailability;
    QList<NWISSite> sites;
    if (in.status() != QDataStream::Ok || !NWISSiteList::Read(in, &sites))
        return;
    // The map puts a key's newest value first and writes in its order: the
    // sites go in from the last, so a number stored twice keeps its stored
    // order through every save.
    for (auto it = sites.crbegin(); it != sites.crend(); ++it)
        read.Sites.insert(it->SiteID, *it);
    *this = read;
}
