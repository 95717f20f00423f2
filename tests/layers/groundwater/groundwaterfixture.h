#pragma once
// The application state the groundwater tables and reports see, installed
// for the life of the object: the signed-in user (rights, unit system,
// organisation), the unit table, the levels stored for the current time
// period, the lookup lists, the file the report's
// file dialog answers with and the files it was asked to open.

#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"

#include <QDateTime>
#include <QList>
#include <QUrl>

namespace gwtest {

class WellsState : public XWellsState
{
public:
    WellsState()
    {
        unitConversion.insert(qMakePair(85, 86), 0.3048);
        unitConversion.insert(qMakePair(86, 85), 3.280839895);
        unitConversion.insert(qMakePair(103, 99), 1233.48184);
        unitConversion.insert(qMakePair(99, 103), 0.000810713194);
        m_previous = XWellsState::Install(this);
    }
    ~WellsState() override { XWellsState::Install(m_previous); }
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override
    {
        if (!periodStart.isValid())
            return false;
        *start = periodStart;
        *end = periodEnd;
        return true;
    }
    const DBGWLByTimePeriodData* StoredLevels() const override { return storedLevels; }
    QDateTime periodStart, periodEnd;
    // The levels stored for the current time period; none by default.
    const DBGWLByTimePeriodData* storedLevels = nullptr;

private:
    XWellsState* m_previous = nullptr;
};

class GroundwaterState : public XGroundwaterState
{
public:
    GroundwaterState()
    {
        lists[VerticalDatums] = {{"1", "NAVD88"}, {"2", "NGVD29"}};
        lists[WellActivities] = {{"1", "Static"}, {"3", "Pumping"}};
        lists[Organizations] = {{"1", "Quillmere Water Agency"}, {"2", "City of Woodland"}};
        lists[ProductionMethods] = {{"1", "Meter"}, {"2", "Estimate"}};
        lists[Qualifiers] = {{"1", "ND"}, {"2", "J"}};
        lists[QualifierNames] = {{"1", "Not detected"}, {"2", "Estimated value"}};
        lists[AnalyteUnits] = {{"4", "mg/L"}};
        lists[AnalysisTypes] = {{"1", "Field"}, {"2", "Lab"}};
        lists[MeasurementMethods] = {{"0", "All"}, {"1", "EPA 300.0"}, {"2", "EPA 200.8"}};
        m_previous = XGroundwaterState::Install(this);
    }
    ~GroundwaterState() override { XGroundwaterState::Install(m_previous); }
    QString SaveFileName(QWidget*, const QString& caption, const QString& filter,
                         const QString& selectedFilter) override
    {
        asked << caption + QStringLiteral("|") + filter + QStringLiteral("|") + selectedFilter;
        return answer;
    }
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QString answer;
    QStringList asked;
    QList<QUrl> opened;

private:
    XGroundwaterState* m_previous = nullptr;
};

// count wells the service knows nothing of, ids from first on, added to the
// collection selected, shown, charted and switched on in the level viewer:
// the many sites an outage test asks the service for in vain.
inline void AddUnknownWells(ZStationData& data, int first, int count)
{
    for (int w = 0; w < count; ++w) {
        WellData well;
        well.WellID = first + w;
        well.IsSelected = true;
        well.IsShown = true;
        well.ChartShown = 1;
        well.DisplayValue2 = 1;
        data.wellDataMap.insert(QString::number(well.WellID), well);
        data.wellIdList << QString::number(well.WellID);
    }
}

} // namespace gwtest
