#pragma once
// Stand-in states for the Piper and Stiff layer tests: a signed-in user
// (rights, visible site lists) and a Piper/Stiff state whose service answers
// the queries from a table and records what was sent.

#include "layers/piper/xpiperstiffstate.h"
#include "layers/wells/xwellsstate.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>

namespace qmxtest {

class UserState : public XWellsState
{
public:
    UserState(int user, int organisation, const QList<int>& userRights)
    {
        userID = user;
        organizationID = organisation;
        rights = userRights;
        m_previous = XWellsState::Install(this);
    }
    ~UserState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

class ChemistryState : public XPiperStiffState
{
public:
    ChemistryState() { m_previous = XPiperStiffState::Install(this); }
    ~ChemistryState() override { XPiperStiffState::Install(m_previous); }

    int NonDetectOption() const override { return nonDetect; }
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override
    {
        if (!periodStart.isValid())
            return false;
        *start = periodStart;
        *end = periodEnd;
        return true;
    }
    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool) const override
    {
        *x0 = view[0];
        *y0 = view[1];
        *x1 = view[2];
        *y1 = view[3];
        return true;
    }
    QList<XSiteSavedView> SavedViews() const override { return views; }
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
    // Answered by answer (when set), else from the table; a query in
    // failing fails.
    bool Rows(const QString& sql, int nValues, QStringList* rows) const override
    {
        sent << sql;
        if (answer)
            return answer(sql, nValues, rows);
        if (failing.contains(sql))
            return false;
        *rows = replies.value(sql);
        return true;
    }

    int nonDetect = 0;
    QDateTime periodStart, periodEnd;
    double view[4] = {-13600000, 4500000, -13400000, 4700000};
    QList<XSiteSavedView> views;
    bool hasProject = false;
    double project[4] = {};
    QMap<QString, QStringList> replies;
    QStringList failing;
    std::function<bool(const QString&, int, QStringList*)> answer;
    mutable QStringList sent;

private:
    XPiperStiffState* m_previous = nullptr;
};

} // namespace qmxtest
