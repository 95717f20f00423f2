#pragma once
// Selecting the stations of a weather-station collection with the shared
// selection steps: the collection's stations as a site set (at their drawn
// positions, selected counted whether shown or not), and what the open
// climate viewer does when all stations are selected. The tree item of the
// collection is the host: it gives the viewer, the warnings, the pick and
// the redraws.

#include "layers/common/xsiteselection.h"

#include <QString>

class QWidget;
class ZWeatherStation;

class XWeatherStationSelectionHost : public XSiteSelectionHost
{
public:
    ~XWeatherStationSelectionHost() override;
    // The collection's open climate viewer, or null.
    virtual QWidget* OpenViewer() = 0;
};

class XWeatherStationSelection : public XSiteSelection
{
public:
    XWeatherStationSelection(ZWeatherStation& data, XWeatherStationSelectionHost& host);

    // Every shown station, unless the shown ones pass the limit (then only
    // the warning); the open viewer lists each station, then replots once.
    void SelectAll();

    // The select-all warning from the number of shown stations and the limit.
    static QString SelectAllWarning(int shown, int limit);
    // The viewer's AddStation: true when it listed the station.
    static bool ViewerAddsStation(QWidget* viewer, const QString& id);

protected:
    void TellSiteAddedToAll(const QString& id) override;
    void AllSitesAdded() override;

private:
    XWeatherStationSelectionHost& m_host;
};
