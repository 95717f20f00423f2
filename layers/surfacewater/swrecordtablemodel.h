#pragma once
// The surface-water record tables' answers to the table frame: the user's
// rights and unit system from the well collections' state (the user is one
// for every collection), the names of codes from the surface-water lookup
// lists, in which the method "0" reads "All".

#include "layers/common/gwtablemodel.h"

class SWRecordTableModel : public GWTableModel
{
    Q_OBJECT
public:
    ~SWRecordTableModel() override;

protected:
    using GWTableModel::GWTableModel;

    bool UserHasRight(int right) const override;
    int UnitSystem() const override;
    QString ListName(int list, const QString& code) const override;
};
