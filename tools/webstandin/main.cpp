// quillmere-webstandin: the local stand-in of the public web services the
// demo uses: the web tile servers, under "/tiles/", the geocoder, under
// "/REST/v1/Locations", the NWIS water services, under "/nwis/", and the
// Water Quality Portal, under "/data/" and "/Codes/", and the EnviroStor and
// GeoTracker profile pages, "/public/profile_report.asp" and
// "/profile_report.asp".
//
//   quillmere-webstandin [--listen HOST:PORT] [--portal normal|notzip|bomb|500|hang|many]
//
// Says "listening on HOST:PORT" once it serves; ends on SIGTERM or SIGINT.

#include "geocodingstandin.h"
#include "nwisstandin.h"
#include "portalstandin.h"
#include "reportstandin.h"
#include "tilestandin.h"
#include "webstandinserver.h"

#include "data/xservicedefaults.h"

#include <QCoreApplication>
#include <QHash>
#include <QHostAddress>

#include <csignal>
#include <cstdio>

namespace {
void OnSignal(int)
{
    QCoreApplication::quit();
}

int Usage(const char* message)
{
    if (message)
        std::fprintf(stderr, "quillmere-webstandin: %s\n", message);
    std::fprintf(stderr, "usage: quillmere-webstandin [--listen HOST:PORT] [--portal normal|notzip|bomb|500|hang|many]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString listen = QString::fromLatin1(XServiceDefaults::WebStandInListen);
    const QStringList args = app.arguments();
    QString portal = QStringLiteral("normal");
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--listen") && i + 1 < args.size())
            listen = args[++i];
        else if (args[i] == QLatin1String("--portal") && i + 1 < args.size())
            portal = args[++i];
        else if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h"))
            return Usage(nullptr), 0;
        else
            return Usage(("unknown option " + args[i].toUtf8()).constData());
    }
    const int colon = listen.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? listen.mid(colon + 1).toInt(&ok) : 0;
    QHostAddress host(listen.left(colon));
    if (!ok || port < 1 || port > 65535 || host.isNull())
        return Usage("--listen needs HOST:PORT with an address and a port from 1 to 65535");

    WebStandInServer server;
    TileStandIn tiles(server);
    GeocodingStandIn geocoding(server);
    NWISStandIn nwis(server);
    PortalStandIn wqp(server);
    ReportStandIn reports(server);
    // The Portal's replies come a little late and out of order, as the
    // real service's do.
    wqp.SetJitter(250);
    static const QHash<QString, PortalStandIn::Behaviour> behaviours = {
        {QStringLiteral("normal"), PortalStandIn::Behaviour::Normal},
        {QStringLiteral("notzip"), PortalStandIn::Behaviour::NotZip},
        {QStringLiteral("bomb"), PortalStandIn::Behaviour::Bomb},
        {QStringLiteral("500"), PortalStandIn::Behaviour::Error500},
        {QStringLiteral("hang"), PortalStandIn::Behaviour::Hang},
        {QStringLiteral("many"), PortalStandIn::Behaviour::Many}};
    if (!behaviours.contains(portal))
        return Usage("--portal takes normal, notzip, bomb, 500, hang or many");
    wqp.SetBehaviour(behaviours.value(portal));
    if (!server.Listen(host, quint16(port))) {
        std::fprintf(stderr, "quillmere-webstandin: cannot listen on %s: %s\n", listen.toUtf8().constData(),
                     server.ErrorText().toUtf8().constData());
        return 1;
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::fprintf(stderr, "quillmere-webstandin: listening on %s\n", listen.toUtf8().constData());
    std::fflush(stderr);
    return app.exec();
}
