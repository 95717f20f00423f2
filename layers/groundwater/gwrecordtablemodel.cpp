/*
 * Forwards the table frame's questions to the shared well or groundwater state at the time of each
 * call and keeps no copy.
 */
#include "layers/groundwater/gwrecordtablemodel.h"

#include "layers/wells/xwellsstate.h"

GWRecordTableModel::~GWRecordTableModel() = default;

QString GWRecordTableModel::LookupText(XGroundwaterState::List list, const QVariant& code)
{
    return XGroundwaterState::Current().Name(list, code.toString());
}

bool GWRecordTableModel::UserHasRight(int right) const
{
    return XWellsState::Current().HasRight(right);
}

int GWRecordTableModel::UnitSystem() const
{
    return XWellsState::Current().unitSystem;
}

QString GWRecordTableModel::ListName(int list, const QString& code) const
{
    // The frame passes the list as a plain int, so it must be a valid List value.
    return XGroundwaterState::Current().Name(XGroundwaterState::List(list), code);
}
