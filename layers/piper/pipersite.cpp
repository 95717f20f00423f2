/*
 * Streams one site field by field and whole site maps around it. Write and Read must list the
 * fields in the same order, since nothing in the stream names them. The map functions add the
 * count and keys, and the reader replaces the caller's map only after everything was read without
 * error.
 */
#include "layers/piper/pipersite.h"

#include "data/xstreamlists.h"
#include "data/xutility.h"

#include <QDataStream>

#include <cstdlib>

namespace {
QColor RandomStandardColor()
{
    return XUtility::GetStandardColor(std::rand() % 16, QColor(Qt::blue));
}
} // namespace

PiperSite::PiperSite() : spareColor(RandomStandardColor()), piperColor(RandomStandardColor()) {}

PiperSite::~PiperSite() = default;

void PiperSite::Write(QDataStream& out) const
{
    out << 1.1 << siteId << siteName << piperComments << spareColor << spareInt1 << spareInt2 << siteType << x << y
        << selected << shown << piperOn << piperSymbol << piperColor << piperHighlighted << spareIndex << latitude
        << longitude;
}

void PiperSite::Read(QDataStream& in)
{
    in >> version >> siteId >> siteName >> piperComments;
    XStreamLists::ReadColor(in, spareColor);
    in >> spareInt1 >> spareInt2 >> siteType >> x >> y;
    selected = XStreamLists::ReadFlag(in);
    shown = XStreamLists::ReadFlag(in);
    piperOn = XStreamLists::ReadFlag(in);
    in >> piperSymbol;
    XStreamLists::ReadColor(in, piperColor);
    piperHighlighted = XStreamLists::ReadFlag(in);
    in >> spareIndex;
    // Must follow the reading of x and y, from which an older record's position is computed.
    if (XStreamLists::AtLeast(version, 1.1)) {
        in >> latitude >> longitude;
    } else {
        const QString datum = QStringLiteral("WGE");
        XUtility::MapToGeodetic(x, y, datum, latitude, longitude, datum);
    }
    displayX = x;
    displayY = y;
    version = 1.1;
}

void WritePiperSites(QDataStream& out, const QMap<QString, PiperSite>& sites)
{
    out << quint32(sites.size());
    // Going backwards keeps the order of equal keys: QMultiMap puts the latest insertion first, so
    // reading restores the original sequence.
    auto it = sites.constEnd();
    while (it != sites.constBegin()) {
        --it;
        out << it.key();
        it->Write(out);
    }
}

void ReadPiperSites(QDataStream& in, QMap<QString, PiperSite>& sites)
{
    // The earlier status is set aside so that the checks below see only this map's own failures.
    const QDataStream::Status before = in.status();
    in.resetStatus();
    sites.clear();
    QMultiMap<QString, PiperSite> read;
    quint32 count = 0;
    // A key and a site (without its position, as 1.0 wrote it) take at least 80 bytes.
    if (XStreamLists::ReadCount(in, count, 80)) {
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QString key;
            in >> key;
            PiperSite site;
            site.Read(in);
            if (in.status() == QDataStream::Ok)
                read.insert(key, site);
        }
    }
    if (in.status() == QDataStream::Ok)
        sites = read;
    // QDataStream ignores setStatus while an error is already set, hence the reset before the
    // earlier one is put back.
    if (before != QDataStream::Ok) {
        in.resetStatus();
        in.setStatus(before);
    }
}
