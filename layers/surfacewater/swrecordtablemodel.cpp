/*
 * Answers the table frame from two shared states: rights and unit system from XSiteLookupState,
 * code names from XSurfaceWaterState.
 */
#include "layers/surfacewater/swrecordtablemodel.h"

#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/xsurfacewaterstate.h"

SWRecordTableModel::~SWRecordTableModel() = default;

bool SWRecordTableModel::UserHasRight(int right) const
{
    return XSiteLookupState::Current().HasRight(right);
}

int SWRecordTableModel::UnitSystem() const
{
    return XSiteLookupState::Current().unitSystem;
}

QString SWRecordTableModel::ListName(int list, const QString& code) const
{
    const QString name = XSurfaceWaterState::Current().Name(XSurfaceWaterState::List(list), code);
    // A name in the list wins; only the methods' "0" has a substitute, other unknown codes stay
    // empty.
    if (name.isEmpty() && list == XSurfaceWaterState::MeasurementMethods && code == QLatin1String("0"))
        return QStringLiteral("All");
    return name;
}
