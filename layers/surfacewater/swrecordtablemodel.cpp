#include "layers/surfacewater/swrecordtablemodel.h"

#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/wells/xwellsstate.h"

SWRecordTableModel::~SWRecordTableModel() = default;

bool SWRecordTableModel::UserHasRight(int right) const
{
    return XWellsState::Current().HasRight(right);
}

int SWRecordTableModel::UnitSystem() const
{
    return XWellsState::Current().unitSystem;
}

QString SWRecordTableModel::ListName(int list, const QString& code) const
{
    const QString name = XSurfaceWaterState::Current().Name(XSurfaceWaterState::List(list), code);
    if (name.isEmpty() && list == XSurfaceWaterState::MeasurementMethods && code == QLatin1String("0"))
        return QStringLiteral("All");
    return name;
}
