#include "app/gpiperstiffstate.h"

#include "app/gappdata.h"
#include "app/gmapareas.h"

GPiperStiffState::GPiperStiffState(GAppData& app) : GSubsystemState(app)
{
    appTitle = app.appTitle;
}

GPiperStiffState::~GPiperStiffState() = default;

int GPiperStiffState::NonDetectOption() const
{
    return m_app.nonDetectOption;
}

bool GPiperStiffState::CurrentTimePeriod(QDateTime* start, QDateTime* end) const
{
    const ZTimePeriod* period = m_app.m_DBTimePeriod.GetTimePeriod(m_app.currentTimePeriodID);
    if (!period || !period->Start.isValid() || !period->End.isValid())
        return false;
    *start = period->Start;
    *end = period->End;
    return true;
}

bool GPiperStiffState::GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool clamp) const
{
    return m_app.GetViewBounds(*x0, *y0, *x1, *y1, clamp);
}

QList<XSiteSavedView> GPiperStiffState::SavedViews() const
{
    return GSavedMapViews();
}

bool GPiperStiffState::ProjectExtent(double* x0, double* y0, double* x1, double* y1) const
{
    return GProjectExtent(m_app, x0, y0, x1, y1);
}

bool& GPiperStiffState::PiperFolderExpanded()
{
    return m_app.folderExpanded[GAppData::PiperFolder];
}

bool& GPiperStiffState::PiperFolderChecked()
{
    return m_app.folderChecked[GAppData::PiperFolder];
}

bool& GPiperStiffState::StiffFolderExpanded()
{
    return m_app.folderExpanded[GAppData::StiffFolder];
}

bool& GPiperStiffState::StiffFolderChecked()
{
    return m_app.folderChecked[GAppData::StiffFolder];
}
