/*
 * Gives the default answers of the data maps' application state, from the object's own fields, the
 * retriever context or the data service, and keeps the installed instance that Current returns. A
 * state reports its own destruction to that installation.
 */
#include "layers/shapefiles/xdatamapsstate.h"

#include "data/xinstalledstate.h"
#include "service/retrievercontext.h"
#include "service/xutility_service.h"

#include <algorithm>

namespace {
XInstalledState<XDataMapsState> g_installed;
} // namespace

XDataMapsState::XDataMapsState() = default;

XDataMapsState::~XDataMapsState()
{
    g_installed.Forget(this);
}

QStringList XDataMapsState::MeasurementMethodIds() const
{
    QStringList ids = MeasurementMethods().keys();
    // Ids are trimmed before sorting because a leading space would sort first: " 3" and "10"
    // become "3" and "10", and the text order then puts "10" ahead of "3".
    for (QString& id : ids)
        id = id.trimmed();
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString XDataMapsState::DatabaseName() const
{
    return QString::fromUtf8(RetrieverContext::Current().databaseName);
}

ObjectStore* XDataMapsState::CacheStore() const
{
    return RetrieverContext::Current().cacheStore;
}

double XDataMapsState::StandardThreshold(int analyteId, int standardId) const
{
    return XUtility::GetWQStandardThreshold(analyteId, standardId);
}

bool XDataMapsState::DisplayedPeriod(QDate* from, QDate* to) const
{
    // Both ends must be valid; otherwise the caller's dates are left untouched.
    if (!displayedFrom.isValid() || !displayedTo.isValid())
        return false;
    *from = displayedFrom;
    *to = displayedTo;
    return true;
}

QMetaObject::Connection XDataMapsState::ConnectDateChanged(QObject*, const std::function<void(QDate, QDate)>&)
{
    return {};
}

XDataMapsState& XDataMapsState::Current()
{
    return g_installed.Current();
}

XDataMapsState* XDataMapsState::Install(XDataMapsState* state)
{
    return g_installed.Install(state);
}
