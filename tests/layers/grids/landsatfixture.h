#pragma once
// What the Landsat tests share: a grids state with a current time period and
// recorded queries, and a Landsat state whose saved views, view and project
// extents a test sets and whose index-value fetch can fail for named scenes.
// The open document and the progress display come from gridsfixture.h.

#include "gridsfixture.h"
#include "layers/grids/landsatstate.h"

#include <QMutex>
#include <QSet>

namespace landsattest {

class GridsState : public XGridsState
{
public:
    GridsState() { m_previous = XGridsState::Install(this); }
    ~GridsState() override { XGridsState::Install(m_previous); }

    RetrieverProgress* Progress() const override { return progress; }
    bool CurrentTimePeriod(QDateTime* s, QDateTime* e) const override
    {
        if (!start.isValid())
            return false;
        *s = start;
        *e = end;
        return true;
    }
    QStringList Content(const QString& sql, int nValues) const override
    {
        queries << sql;
        return XGridsState::Content(sql, nValues);
    }

    RetrieverProgress* progress = nullptr;
    QDateTime start, end;
    mutable QStringList queries;

private:
    XGridsState* m_previous = nullptr;
};

class LandsatState : public XLandsatState
{
public:
    LandsatState() { m_previous = XLandsatState::Install(this); }
    ~LandsatState() override { XLandsatState::Install(m_previous); }

    QList<SavedView> SavedViews() const override { return views; }
    bool ViewBounds(double* x0, double* y0, double* x1, double* y1) const override
    {
        if (!hasView)
            return false;
        *x0 = view[0];
        *y0 = view[1];
        *x1 = view[2];
        *y1 = view[3];
        return true;
    }
    bool ProjectExtent(double* x0, double* y0, double* x1, double* y1) const override
    {
        if (!hasProject)
            return false;
        *x0 = project[0];
        *y0 = project[1];
        *x1 = project[2];
        *y1 = project[3];
        return true;
    }
    bool FetchIndexValues(const QString& sceneId, int type, const QByteArray& cells, QByteArray* payload) const override
    {
        {
            // Loads fetch on helper threads, several at a time.
            const QMutexLocker lock(&m_fetchedMutex);
            fetched << sceneId;
        }
        if (failing.contains(sceneId))
            return false;
        return XLandsatState::FetchIndexValues(sceneId, type, cells, payload);
    }

    QList<SavedView> views;
    bool hasView = false, hasProject = false;
    double view[4] = {0, 0, 0, 0};
    double project[4] = {0, 0, 0, 0};
    QSet<QString> failing;
    mutable QStringList fetched;

private:
    XLandsatState* m_previous = nullptr;
    mutable QMutex m_fetchedMutex;
};

} // namespace landsattest
