#pragma once
// The stand-in of the EnviroStor and GeoTracker public profile pages:
// "/public/profile_report.asp" (EnviroStor) and "/profile_report.asp"
// (GeoTracker) answer with a small HTML page that names the decoded value of
// "global_id" (and of "cmd" and "assigned_name", the keys of a GeoTracker
// well report). A page of another path, or one without any of those keys,
// is 404.

#include "webstandinserver.h"

#include <QString>

class ReportStandIn
{
public:
    explicit ReportStandIn(WebStandInServer& server);

    static QString EnviroStorPath() { return QStringLiteral("/public/profile_report.asp"); }
    static QString GeoTrackerPath() { return QStringLiteral("/profile_report.asp"); }

    // The page of a request's raw query, or a 404.
    static WebStandInServer::Reply Answer(const QString& path, const QByteArray& rawQuery);
};
