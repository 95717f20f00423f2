/*
 * Reads four numbers, longitude before latitude, and then seven texts through one reused buffer,
 * in the reply's order, which differs from that of the members.
 */
#include "layers/geotracker/gtustrecord.h"

#include <QByteArray>
#include <QDataStream>

void GTUSTRecord::ReadPayload(QDataStream& in)
{
    in >> USTID >> Extra1 >> Longitude >> Latitude;
    QString* const fields[] = {&BusinessName, &PermittingAgency, &GlobalID, &City, &Zip, &Address, &LastUpdate};
    QByteArray bytes;
    for (QString* field : fields) {
        in >> bytes;
        *field = QString::fromUtf8(bytes).simplified();
    }
}
