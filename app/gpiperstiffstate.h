#pragma once
// The Piper and Stiff map layers' view of the application state: the
// user's non-detect rule, the current time period, the visible map, the
// saved views and the project extent. Read when asked.

#include "app/gsubsystemstate.h"
#include "layers/piper/xpiperstiffstate.h"

class GPiperStiffState : public XPiperStiffState, public GSubsystemState
{
public:
    explicit GPiperStiffState(GAppData& app);
    ~GPiperStiffState() override;

    int NonDetectOption() const override;
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override;
    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool clamp) const override;
    QList<XSiteSavedView> SavedViews() const override;
    bool ProjectExtent(double* x0, double* y0, double* x1, double* y1) const override;
    bool& PiperFolderExpanded() override;
    bool& PiperFolderChecked() override;
    bool& StiffFolderExpanded() override;
    bool& StiffFolderChecked() override;
};
