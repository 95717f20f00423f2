#include "app/gdatamapsstate.h"

#include "app/gappdata.h"
#include "app/preferencesdata.h"

#include <algorithm>

GDataMapsState::GDataMapsState(GAppData& app) : GSiteCollectionState(app) {}

GDataMapsState::~GDataMapsState() = default;

QString GDataMapsState::AnalyteName(const QString& id) const
{
    return m_app.m_DBAnalyteList.idToName.value(id);
}

QString GDataMapsState::WaterUnit(const QString& id) const
{
    return m_app.m_DBAnalyteIDUnitNameList.idToName.value(id);
}

QString GDataMapsState::SoilUnit(const QString& id) const
{
    return m_app.m_DBAnalyteID_SoilUnitNameList.idToName.value(id);
}

QString GDataMapsState::AirUnit(const QString& id) const
{
    return m_app.m_DBAnalyteID_AirUnitNameList.idToName.value(id);
}

QStringList GDataMapsState::MeasurementMethodIds() const
{
    QStringList ids = m_app.m_MeasurementMethodList.idToName.keys();
    for (QString& id : ids)
        id = id.trimmed();
    std::sort(ids.begin(), ids.end());
    return ids;
}

int GDataMapsState::NonDetectOption() const
{
    return gPreferencesData.NonDetectOption;
}

int GDataMapsState::WQStandardID() const
{
    return gPreferencesData.WQStandardID;
}

int GDataMapsState::SoilStandardID() const
{
    return gPreferencesData.SoilStandardID;
}

bool GDataMapsState::DisplayedPeriod(QDate* from, QDate* to) const
{
    if (!m_app.periodStart.isValid() || !m_app.periodEnd.isValid())
        return false;
    *from = m_app.periodStart;
    *to = m_app.periodEnd;
    return true;
}
