#include "layers/climate/xclimatestate.h"

#include "layers/climate/weatherstationfilterquery.h"
#include "service/xutility_service.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace {
XClimateState* g_installed = nullptr;
}

XClimateState::XClimateState() = default;

XClimateState::~XClimateState()
{
    if (g_installed == this)
        g_installed = nullptr;
}

double XClimateState::UnitFactor(int, int) const
{
    return -1;
}

bool XClimateState::CurrentTimePeriod(QDateTime*, QDateTime*) const
{
    return false;
}

QStringList XClimateState::Content(const QString& sql, int nValues, bool clearCodeForLongText) const
{
    return XUtility::GetContent(sql, nValues, clearCodeForLongText);
}

bool XClimateState::GetViewBounds(double*, double*, double*, double*, bool) const
{
    return false;
}

bool XClimateState::ProjectExtent(double*, double*, double*, double*) const
{
    return false;
}

int XClimateState::IntValue(const QString& sql) const
{
    return XUtility::GetIntValue(sql);
}

bool XClimateState::FetchPage(const QString& rowsSql, const QString& countSql,
                              QList<QPair<QString, QString>>* rows) const
{
    return WeatherStationFilterQuery::FetchPage(rowsSql, countSql, rows);
}

bool XClimateState::OpenFile(const QUrl& file) const
{
    return QDesktopServices::openUrl(file);
}

QString XClimateState::SaveFileName(QWidget* parent, const QString& caption, const QString& filter) const
{
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

QString XClimateState::OpenFileName(QWidget* parent, const QString& caption, const QString& filter) const
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

XClimateState& XClimateState::Current()
{
    static XClimateState fallback;
    return g_installed ? *g_installed : fallback;
}

XClimateState* XClimateState::Install(XClimateState* state)
{
    XClimateState* previous = g_installed;
    g_installed = state;
    return previous;
}
