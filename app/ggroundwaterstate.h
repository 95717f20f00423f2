#pragma once
// The groundwater tables' and reports' view of the application state: the
// lookup lists GAppData fetched for the project, read when asked (they
// change with the project), the file dialog of the reports and the desktop
// opening of a written workbook.

#include "app/gsitecollectionstate.h"
#include "layers/groundwater/xgroundwaterstate.h"

class GGroundwaterState : public GSiteCollectionState<XGroundwaterState>
{
public:
    explicit GGroundwaterState(GAppData& app);
    ~GGroundwaterState() override;

    QString Name(List list, const QString& code) const override;
    QList<QString> Codes(List list) const override;
};
