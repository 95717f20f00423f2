#include "app/ggridsstate.h"

#include "app/gappdata.h"
#include "app/userdata.h"
#include "service/ztimeperiod.h"

GGridsState::GGridsState(GAppData& app) : GSubsystemState(app) {}

GGridsState::~GGridsState() = default;

int GGridsState::UnitSystem() const
{
    return m_app.userData ? m_app.userData->unitSystemID : 1;
}

double GGridsState::UnitFactor(int fromUnit, int toUnit) const
{
    return m_app.m_DBUnitConversionTable.GetConversionFactor(fromUnit, toUnit);
}

bool GGridsState::GridType(int gridTypeId, GridTypeRecord* record) const
{
    const auto it = m_app.m_DBGridTypeTable.idToRecord.constFind(QString::number(gridTypeId));
    if (it == m_app.m_DBGridTypeTable.idToRecord.constEnd())
        return false;
    *record = it.value();
    return true;
}

RetrieverProgress* GGridsState::Progress() const
{
    return m_app.progressWidget;
}

bool GGridsState::CurrentTimePeriod(QDateTime* start, QDateTime* end) const
{
    const ZTimePeriod* period = m_app.m_DBTimePeriod.GetTimePeriod(m_app.currentTimePeriodID);
    if (!period || !period->Start.isValid() || !period->End.isValid())
        return false;
    *start = period->Start;
    *end = period->End;
    return true;
}

QString GGridsState::DocumentPath() const
{
    return m_app.documentPath;
}
