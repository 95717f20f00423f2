/*
 * Connects a weather-station collection to the shared selection steps of XSiteSelection.
 * StationSet reads keys, flags and positions straight from the data object and writes selections
 * back into it, so there is no second copy to keep in step. The viewer is reached through Qt's
 * meta-object by method name, which keeps its class out of this code.
 */
#include "layers/climate/xweatherstationselection.h"

#include "layers/climate/zweatherstation.h"
#include "layers/common/xsitewindows.h"

#include <QMetaObject>
#include <QWidget>

#include <memory>

namespace {

// A collection's stations as the selection steps see them: at their
// displayed positions, the keys being the station ids.
class StationSet : public XSiteSet
{
public:
    // Holds a reference only, so the data object must outlive the selection that owns this set.
    explicit StationSet(ZWeatherStation& data) : m_data(data) {}
    QStringList Keys() const override { return m_data.stations.keys(); }
    // This list is stored apart from the station map; Keys comes from the map and is sorted as
    // text.
    QStringList IdList() const override { return m_data.stationIDs; }
    bool Find(const QString& key, XSiteState* site) const override
    {
        const auto it = m_data.stations.constFind(key);
        // An unknown key leaves the caller's site untouched.
        if (it == m_data.stations.constEnd())
            return false;
        *site = XSiteState{it->IsSelected, it->IsShown, it->DisplayX, it->DisplayY};
        return true;
    }
    void SetSelected(const QString& key, bool selected) override { m_data.SetFeatureSelected(key, selected); }
    int SelectedCount() const override { return m_data.SelectedCount(); }
    int ShownCount() const override { return m_data.ShownCount(); }

private:
    ZWeatherStation& m_data;
};

} // namespace

XWeatherStationSelectionHost::~XWeatherStationSelectionHost() = default;

XWeatherStationSelection::XWeatherStationSelection(ZWeatherStation& data, XWeatherStationSelectionHost& host)
    : XSiteSelection(std::make_unique<StationSet>(data), host), m_host(host)
{
}

QString XWeatherStationSelection::SelectAllWarning(int shown, int limit)
{
    return QStringLiteral("Total number of displayed Stations is %1. \nThe number of selected Stations may not "
                          "exceed %2")
        .arg(shown)
        .arg(limit);
}

bool XWeatherStationSelection::ViewerAddsStation(QWidget* viewer, const QString& id)
{
    bool added = false;
    // A viewer without this exact signature counts as not having added the station. The direct
    // connection is needed for the return value, which a queued call could not deliver.
    if (viewer && viewer->metaObject()->indexOfMethod("AddStation(QString)") >= 0)
        QMetaObject::invokeMethod(viewer, "AddStation", Qt::DirectConnection, Q_RETURN_ARG(bool, added),
                                  Q_ARG(QString, id));
    return added;
}

void XWeatherStationSelection::SelectAll()
{
    SelectAllShown(&SelectAllWarning);
}

void XWeatherStationSelection::TellSiteAddedToAll(const QString& id)
{
    ViewerAddsStation(m_host.OpenViewer(), id);
}

void XWeatherStationSelection::AllSitesAdded()
{
    if (QWidget* viewer = m_host.OpenViewer())
        XSiteWindows::Refresh(viewer, "RefreshPlot");
}
