/*
 * Decodes one site from a stream whose byte order the caller has set; reads must keep this
 * sequence, as nothing in the data labels them.
 */
#include "layers/geotracker/essiterecord.h"

#include <QByteArray>
#include <QDataStream>

void ESSiteRecord::ReadPayload(QDataStream& in)
{
    QByteArray bytes;
    in >> bytes;
    texts[LastUpdate - 1] = QString::fromUtf8(bytes);
    in >> siteID;
    in >> bytes;
    globalID = QString::fromUtf8(bytes);
    in >> longitude >> latitude;
    // Fills slots 0 to 28; slot 29, the last update, was read first.
    for (int i = 0; i < TextCount - 1; ++i) {
        in >> bytes;
        texts[i] = QString::fromUtf8(bytes);
    }
}
