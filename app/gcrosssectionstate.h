#pragma once
// The cross sections' view of the application state: GAppData's lithology
// pattern table and the project's geophysical log types.

#include "app/gsubsystemstate.h"
#include "layers/crosssection/xcrosssectionstate.h"

class GCrossSectionState : public XCrossSectionState, public GSubsystemState
{
public:
    explicit GCrossSectionState(GAppData& app);
    ~GCrossSectionState() override;

    QStringList LithologyCodes() const override;
    QStringList LithologyDescriptions() const override;
    QImage LithologyPattern(const QString& code) const override;
    QString GeophysicalLogTypeName(int typeId) const override;
    QStringList GeophysicalLogTypeNames() const override;
};
