#include "app/ggridsstate.h"

#include "app/gappdata.h"
#include "app/userdata.h"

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

QString GGridsState::DocumentPath() const
{
    return m_app.documentPath;
}
