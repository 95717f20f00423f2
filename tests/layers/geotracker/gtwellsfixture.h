/*
 * Scripts the pages that a well or tank load receives. A ScriptedClient answers for itself while
 * it lives: Wells and Tanks both end in Page, which takes one script step, builds records with
 * WriteWell or WriteTank and packs them through cleanupsites::Records and Gzip. The pages list is
 * both the log of requests and the position in the script, so clearing it starts the script again.
 */
#pragma once
// The GeoTracker well and tank replies' records as the service writes them,
// and a stand-in service that answers the loads' pages by script ("ok n": n
// records from startingRecord, "fail", "empty" (no payload), "garbage" (not
// gzip), "cut n" (n records, then half of one)).

#include "cleanupsitefixture.h"
#include "service/dataserviceclient.h"
#include "service/dataservicegtwells.h"

#include <QByteArray>
#include <QDataStream>
#include <QStringList>

namespace gtwells {

struct Well
{
    qint32 id = 1, extra1 = 7, wl = 0, wq = 0, extra2 = 3;
    double longitude = -121.5, latitude = 38.5;
    QByteArray lastUpdate = "1/2/2020", county = "Yolo", globalID = "T01", name = "MW-1";
};

inline void WriteWell(QDataStream& out, const Well& w)
{
    // The stream carries no field names, so this order is the layout: a field moved here shifts
    // those after it. The struct groups its fields by type instead.
    out << w.lastUpdate << w.id << w.extra1 << w.county << w.globalID << w.name << w.longitude << w.latitude << w.wl
        << w.wq << w.extra2;
}

struct Tank
{
    qint32 id = 1, extra1 = 5;
    double longitude = -121.5, latitude = 38.5;
    QByteArray texts[7] = {"Fuel Stop", "Yolo EHD", "FA1", "Davis", "95616", "1 Main St", "2/3/2021"};
};

inline void WriteTank(QDataStream& out, const Tank& t)
{
    out << t.id << t.extra1 << t.longitude << t.latitude;
    for (const QByteArray& text : t.texts)
        out << text;
}

// Wells get the global id "G<id>" and the name "N<id>".
inline Well Numbered(int id)
{
    Well w;
    w.id = id;
    w.globalID = "G" + QByteArray::number(id);
    w.name = "N" + QByteArray::number(id);
    // Ids 1 to 100 get distinct longitudes; 101 lands on that of 1, -121.499.
    w.longitude = -121.5 + (id % 100) * 0.001;
    return w;
}

class ScriptedClient : public DataServiceClient, public DataServiceGTWells::StandIn
{
public:
    ScriptedClient() { DataServiceGTWells::Install(this, this); }
    ~ScriptedClient() override { DataServiceGTWells::Install(this, nullptr); }
    QStringList script;
    QStringList pages;
    Outcome Wells(const DataServiceAccount&, const SiteBox&, int, int, int start, int size,
                  QByteArray* payload) override
    {
        return Page(start, size, payload, false);
    }
    Outcome Tanks(const DataServiceAccount&, const SiteBox&, int start, int size, QByteArray* payload) override
    {
        return Page(start, size, payload, true);
    }

private:
    Outcome Page(int start, int size, QByteArray* payload, bool tanks)
    {
        // Read before the append below, so the first request takes step 0. Past the script's end a
        // page is full: size 500 gives 500 records.
        const QString step = script.value(pages.size(), QStringLiteral("ok %1").arg(size));
        pages << QStringLiteral("%1/%2").arg(start).arg(size);
        const QString what = step.section(' ', 0, 0);
        // A missing count is 0, so "ok" alone is a gzip of no records, unlike "empty".
        const int n = step.section(' ', 1, 1).toInt();
        if (what == QLatin1String("fail"))
            return Outcome::Failed;
        if (what == QLatin1String("empty")) {
            payload->clear();
            return Outcome::Ok;
        }
        if (what == QLatin1String("garbage")) {
            *payload = "not a gzip stream";
            return Outcome::Ok;
        }
        const auto one = [&](QDataStream& out, int id) {
            if (tanks) {
                Tank t;
                t.id = id;
                WriteTank(out, t);
            } else {
                WriteWell(out, Numbered(id));
            }
        };
        QByteArray raw = cleanupsites::Records([&](QDataStream& out) {
            // start counts from 0 and ids from 1: start 500 gives 501 first.
            for (int i = 0; i < n; ++i)
                one(out, 1 + start + i);
        });
        if (what == QLatin1String("cut")) {
            // The payload ends inside a record, while the gzip stream around it stays whole.
            const QByteArray whole = cleanupsites::Records([&](QDataStream& out) { one(out, 99999); });
            raw += whole.left(whole.size() / 2);
        }
        *payload = cleanupsites::Gzip(raw);
        return Outcome::Ok;
    }
};

} // namespace gtwells
