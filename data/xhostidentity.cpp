/*
 * Queries Qt anew on each call for the machine's name and interfaces, keeping no state in between.
 */
#include "data/xhostidentity.h"

#include <QHostInfo>
#include <QNetworkInterface>

QString XHostIdentity::HostName()
{
    return QHostInfo::localHostName();
}

QString XHostIdentity::HardwareAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& networkInterface : interfaces) {
        if (networkInterface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // Tunnels and the like have no hardware address; they do not count.
        const QString address = networkInterface.hardwareAddress();
        // An all-zero address counts as none; the first usable one in Qt's listing order is
        // returned.
        if (!address.isEmpty() && address != QLatin1String("00:00:00:00:00:00"))
            return address;
    }
    return QString();
}
