/*
 * Gives Landsat layers their areas: saved views and the project extent come from the wells'
 * current state, the visible corners from GAppData. The folder flags are references into GAppData.
 */
#include "app/glandsatstate.h"

#include "app/gappdata.h"
#include "layers/wells/xwellsstate.h"

GLandsatState::GLandsatState(GAppData& app) : GSubsystemState(app) {}

GLandsatState::~GLandsatState() = default;

QList<XLandsatState::SavedView> GLandsatState::SavedViews() const
{
    QList<SavedView> views;
    // The wells' records are of another type, so each is rebuilt field by field; the brace list
    // depends on the member order of SavedView.
    for (const XWellsState::SavedView& v : XWellsState::Current().SavedViews())
        views.append({v.name, v.guid, v.left, v.top, v.width, v.height, v.outline});
    return views;
}

bool GLandsatState::ViewBounds(double* x0, double* y0, double* x1, double* y1) const
{
    double a = 0, b = 0, c = 0, d = 0;
    // Clamped corners still make a region; only a missing map does not.
    m_app.GetViewBounds(a, b, c, d, true);
    // Corners sharing an x or a y enclose no area. The zero start values make this hold also when
    // nothing was written to them, and the outputs then stay untouched.
    if (a == c || b == d)
        return false;
    *x0 = a;
    *y0 = b;
    *x1 = c;
    *y1 = d;
    return true;
}

bool GLandsatState::ProjectExtent(double* x0, double* y0, double* x1, double* y1) const
{
    return XWellsState::Current().ProjectExtent(x0, y0, x1, y1);
}

bool& GLandsatState::FolderExpanded()
{
    return m_app.folderExpanded[GAppData::LSFolder];
}

bool& GLandsatState::FolderChecked()
{
    return m_app.folderChecked[GAppData::LSFolder];
}
