/*
 * Reads a site's five numbers and then its seven length-prefixed texts; the order of the reads is
 * the reply's format and must not change.
 */
#include "layers/geotracker/gtsiterecord.h"

#include <QByteArray>
#include <QDataStream>

void GTSiteRecord::ReadPayload(QDataStream& in)
{
    in >> siteID >> typeIndex >> closed >> longitude >> latitude;
    QString* const fields[] = {&businessName, &agency, &globalID, &city, &zip, &address, &lastUpdate};
    QByteArray bytes;
    for (QString* field : fields) {
        in >> bytes;
        *field = QString::fromUtf8(bytes).simplified();
    }
}
