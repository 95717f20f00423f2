#pragma once
// What the NWIS tests share: a state of the collections' own (today, the
// unit system, the file the save dialog answers, the current view's
// longitude and latitude box and the saved views, the radius the dialog
// answers and the pages opened), installed while it lives.

#include "data/xutility.h"
#include "layers/nwis/nwissite.h"
#include "layers/nwis/xnwisstate.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>

namespace nwistest {

class State : public XNWISState
{
public:
    State() { m_previous = XNWISState::Install(this); }
    ~State() override { XNWISState::Install(m_previous); }

    QDate Today() const override { return today; }
    QWidget* MainWindow() const override { return mainWindow; }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) const override
    {
        return fileToSave;
    }

    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool) const override
    {
        ToMap(west, south, x0, y0);
        ToMap(east, north, x1, y1);
        return true;
    }
    QList<SavedView> SavedViews() const override { return views; }
    // The radius dialog answered with radius metres, or cancelled (< 0).
    bool AskRadiusInMetres(double* metres) const override
    {
        if (radius < 0)
            return false;
        *metres = radius;
        return true;
    }
    bool ProjectExtent(double*, double*, double*, double*) const override { return false; }
    // Pages the program would open, in order.
    bool OpenUrl(const QUrl& url) const override
    {
        urls << url;
        return true;
    }
    bool OpenUrl(const QUrl& url) override { return static_cast<const State*>(this)->OpenUrl(url); }
    mutable QList<QUrl> urls;

    static void ToMap(double longitude, double latitude, double* x, double* y)
    {
        XUtility::GeodeticToMap(latitude, longitude, QStringLiteral("WGE"), *x, *y, QStringLiteral("WGE"));
    }

    QDate today = QDate(2026, 12, 7);
    QString fileToSave;
    QWidget* mainWindow = nullptr;
    // The current view (degrees) and the saved views.
    double west = -122.25, south = 38.45, east = -121.55, north = 39.55;
    QList<SavedView> views;
    double radius = -1;

private:
    XNWISState* m_previous = nullptr;
};

inline NWISSite Site(const QString& number, const QString& name = QString(), double latitude = 38.5,
                     double longitude = -121.75)
{
    NWISSite site;
    site.SiteID = number;
    site.SiteName = name.isEmpty() ? QStringLiteral("Site ") + number : name;
    site.Latitude = latitude;
    site.Longitude = longitude;
    site.Visible = true;
    return site;
}

} // namespace nwistest
