#pragma once
// The Landsat index layers' view of the application state: the saved views
// and the project's extent as the wells see them (one source for both), and
// the main view's corners on GAppData's published map, read whenever a
// Landsat layer or its dialog asks.

#include "app/gsubsystemstate.h"
#include "layers/grids/landsatstate.h"

class GLandsatState : public XLandsatState, public GSubsystemState
{
public:
    explicit GLandsatState(GAppData& app);
    ~GLandsatState() override;

    QList<SavedView> SavedViews() const override;
    bool ViewBounds(double* x0, double* y0, double* x1, double* y1) const override;
    bool ProjectExtent(double* x0, double* y0, double* x1, double* y1) const override;
    bool& FolderExpanded() override;
    bool& FolderChecked() override;
};
