#pragma once
// What the cleanup-site tests share: the layers' state as a test sets it
// (code lists, period, saved views, project extent, files chosen, the
// profile pages' address and the pages opened), the main
// progress widget as the loads drive it, and the site payloads of the two
// registers written as the service writes them.

#include "data/xutility.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "service/retrieverprogress.h"

#include <QByteArray>
#include <QDataStream>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace cleanupsites {

class TestState : public XGeoTrackerState
{
public:
    TestState() { m_previous = XGeoTrackerState::Install(this); }
    ~TestState() override { XGeoTrackerState::Install(m_previous); }

    bool hasPeriod = false;
    QDateTime periodStart, periodEnd;
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override
    {
        if (!hasPeriod)
            return false;
        *start = periodStart;
        *end = periodEnd;
        return true;
    }
    double view[4] = {-13600000, 4500000, -13400000, 4700000};
    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool) const override
    {
        *x0 = view[0];
        *y0 = view[1];
        *x1 = view[2];
        *y1 = view[3];
        return true;
    }
    QList<SavedView> views;
    QList<SavedView> SavedViews() const override { return views; }
    bool hasProject = false;
    double project[4] = {};
    bool ProjectExtent(double* x0, double* y0, double* x1, double* y1) const override
    {
        if (!hasProject)
            return false;
        *x0 = project[0];
        *y0 = project[1];
        *x1 = project[2];
        *y1 = project[3];
        return true;
    }
    QString fileToSave;
    QString SaveFileName(QWidget*, const QString& caption, const QString& filter, const QString&) const override
    {
        lastCaption = caption;
        lastFilter = filter;
        return fileToSave;
    }
    mutable QString lastCaption, lastFilter;
    // Profile pages go to this address when it is set; the pages the panes
    // open are kept instead of reaching a browser.
    QString reportAddress;
    QString ReportAddress(Register which) const override
    {
        return reportAddress.isEmpty() ? XGeoTrackerState::ReportAddress(which) : reportAddress;
    }
    mutable QList<QUrl> opened;
    bool OpenUrl(const QUrl& url) const override
    {
        opened << url;
        return true;
    }
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }

private:
    XGeoTrackerState* m_previous = nullptr;
};

// The main progress widget: what the load asked of it, and a Stop pressed
// after the given step.
class RecordingProgress : public RetrieverProgress
{
public:
    QStringList calls;
    bool visible = false;
    int stopAfterStep = -1;
    std::function<void()> stop;
    int steps = 0;
    bool IsVisible() const override { return visible; }
    void SetText(const QString& text) override { calls << "text " + text; }
    void Show() override
    {
        visible = true;
        calls << "show";
    }
    void Hide() override
    {
        visible = false;
        calls << "hide";
    }
    void ShowMainBar(bool show) override { calls << (show ? "bar on" : "bar off"); }
    void ShowSecondary(bool show) override
    {
        if (show)
            calls << "secondary on";
    }
    void SetSecondaryRange(int, int) override {}
    void SetSecondaryText(const QString&) override {}
    void StepSecondary(int) override { calls << "secondary step"; }
    void SetRange(int minimum, int maximum) override { calls << QStringLiteral("range %1 %2").arg(minimum).arg(maximum); }
    void Step(int n) override
    {
        calls << QStringLiteral("step %1").arg(n);
        if (++steps == stopAfterStep && stop)
            stop();
    }
    void OfferStop(const std::function<void()>& offered) override
    {
        stop = offered;
        calls << (offered ? "stop offered" : "stop withdrawn");
    }
    void Reset()
    {
        calls.clear();
        visible = false;
        stopAfterStep = -1;
        steps = 0;
    }
};

struct GTSite
{
    qint32 id = 1, type = 0, closed = 0;
    double longitude = -121.5, latitude = 38.5;
    QByteArray texts[7];
};

// The GeoTracker reply's record, little-endian, as the service writes it.
inline void WriteGT(QDataStream& out, const GTSite& s)
{
    out << s.id << s.type << s.closed << s.longitude << s.latitude;
    for (const QByteArray& t : s.texts)
        out << t;
}

// The EnviroStor reply's record: "Last Update" first, then id, global id,
// position and the 29 other texts.
inline void WriteES(QDataStream& out, qint32 id, double longitude, double latitude, const QByteArray texts[30])
{
    out << texts[29] << id << QByteArray("G" + QByteArray::number(id)) << longitude << latitude;
    for (int i = 0; i < 29; ++i)
        out << texts[i];
}

inline QByteArray Records(const std::function<void(QDataStream&)>& write)
{
    QByteArray raw;
    QDataStream out(&raw, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    write(out);
    return raw;
}

inline QByteArray Gzip(const QByteArray& raw)
{
    QByteArray gz(1024, '\0');
    XUtility::deflater(raw, &gz);
    return gz;
}

} // namespace cleanupsites
