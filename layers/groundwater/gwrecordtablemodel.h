#pragma once
// The groundwater record tables' answers to the table frame: the user's
// rights and unit system from the well collections' state, the names of
// codes from the groundwater lookup lists.

#include "layers/common/gwtablemodel.h"
#include "layers/groundwater/xgroundwaterstate.h"

class GWRecordTableModel : public GWTableModel
{
    Q_OBJECT
public:
    ~GWRecordTableModel() override;

    static QString LookupText(XGroundwaterState::List list, const QVariant& code);

protected:
    using GWTableModel::GWTableModel;

    bool UserHasRight(int right) const override;
    int UnitSystem() const override;
    QString ListName(int list, const QString& code) const override;
};
