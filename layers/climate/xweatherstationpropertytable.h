#pragma once
// The properties pane of one weather-station collection: the facts of the
// station picked last (network, name, ids, position, elevation in the
// user's length unit, activity, dates and agency). Empty until a station is
// shown; it keeps the last one until another pick refills it.

#include "layers/common/xsitepropertytable.h"

class WeatherStationRecord;
class XSiteCollectionItem;
class ZWeatherStation;

class XWeatherStationPropertytable : public XSitePropertyTable
{
    Q_OBJECT
public:
    static constexpr int kRowCount = 15;

    // The pane of a collection item and its data object.
    XWeatherStationPropertytable(XSiteCollectionItem* item, ZWeatherStation* data, QWidget* parent);
    ~XWeatherStationPropertytable() override;

    // The pane's content for one station; empty for an id the collection
    // does not hold.
    void FillStation(int stationId);
    void ShowFeature(QString featureId) override;
    void Refresh() override;

    // "Unknown" without an elevation unit; else the elevation in metres
    // (unit system 2) or feet, 3 decimals, at most 9 significant digits.
    static QString ElevationText(const WeatherStationRecord& station, int unitSystem, double factor);
    static QString ActiveText(int activeState);

public slots:
    void CellClicked(int row, int column) override;

private:
    // The data object, null once the item is gone.
    ZWeatherStation* Data() const { return m_site ? m_data : nullptr; }

    ZWeatherStation* m_data = nullptr;
};
