#include "reportstandin.h"

#include <QUrlQuery>

ReportStandIn::ReportStandIn(WebStandInServer& server)
{
    for (const QString& path : {EnviroStorPath(), GeoTrackerPath()})
        server.On(path, [](const WebStandInServer::Request& request) {
            return Answer(request.path, request.rawQuery);
        });
}

WebStandInServer::Reply ReportStandIn::Answer(const QString& path, const QByteArray& rawQuery)
{
    WebStandInServer::Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    const bool enviroStor = path == EnviroStorPath();
    if (!enviroStor && path != GeoTrackerPath()) {
        reply.status = 404;
        reply.body = "<html><body>Not found</body></html>";
        return reply;
    }
    // Each value decoded on its own, so that an encoded "&" or "=" stays
    // part of it.
    const QUrlQuery query(QString::fromLatin1(rawQuery));
    QString lines;
    for (const char* key : {"global_id", "cmd", "assigned_name"}) {
        const QString name = QString::fromLatin1(key);
        if (!query.hasQueryItem(name))
            continue;
        const QString value = query.queryItemValue(name, QUrl::FullyDecoded);
        // Both arguments go in at once, so a "%1" inside the value is not replaced; escaping keeps
        // its markup as plain text.
        lines += QStringLiteral("<p><span class=\"key\">%1</span>: <span class=\"%1\">%2</span></p>\n")
                     .arg(name, value.toHtmlEscaped());
    }
    // "global_id=" with an empty value still makes a line, so it is answered 200.
    if (lines.isEmpty()) {
        reply.status = 404;
        reply.body = "<html><body>No such report</body></html>";
        return reply;
    }
    const QString title = enviroStor ? QStringLiteral("EnviroStor site profile") : QStringLiteral("GeoTracker profile");
    reply.body = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
                                "<body><h1>%1</h1>\n%2</body></html>\n")
                     .arg(title, lines)
                     .toUtf8();
    return reply;
}
