/*
 * Answers what the site collections ask of the running program by reading GAppData through m_app
 * during the call. The template is written once over a kind's state interface, and the
 * instantiations at the end generate its code for each kind. Apart from the application title,
 * which the constructor copies, no answer is kept here, so a change of user or project shows at
 * the next question. Questions that can go unanswered return a bool and deliver their values
 * through pointers supplied by the caller.
 */
#include "app/gsitecollectionstate.h"

#include "app/gappdata.h"
#include "app/gmapareas.h"
#include "app/mainform.h"
#include "app/radiusdialog.h"
#include "app/userdata.h"
#include "layers/climate/xclimatestate.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/grids/xgridsstate.h"
#include "layers/nwis/xnwisstate.h"
#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/piper/xpiperstiffstate.h"
#include "layers/places/xplacesstate.h"
#include "layers/reports/xreportsstate.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wqp/xwqpstate.h"
#include "service/ztimeperiod.h"

template <class KindState>
GSiteCollectionState<KindState>::GSiteCollectionState(GAppData& app) : GSubsystemState(app)
{
    // appTitle belongs to the template-dependent base KindState, so it needs this-> to be found.
    // It is copied once, and a later change of app.appTitle does not reach this object.
    this->appTitle = app.appTitle;
}

template <class KindState>
GSiteCollectionState<KindState>::~GSiteCollectionState() = default;

template <class KindState>
int GSiteCollectionState<KindState>::UnitSystem() const
{
    // With no user data the answer is unit system 1.
    return m_app.userData ? m_app.userData->unitSystemID : 1;
}

template <class KindState>
bool GSiteCollectionState<KindState>::UnitFactor(int fromUnit, int toUnit, double* factor) const
{
    // Equal units are settled before the table is searched, so unit 5 to unit 5 gives 1.0 even
    // when the table is empty.
    if (fromUnit == toUnit) {
        *factor = 1.0;
        return true;
    }
    const auto& factors = m_app.m_DBUnitConversionTable.factors;
    // The key has a direction: an entry for (1, 2) does not answer (2, 1), and no reciprocal is
    // worked out. A missing pair returns false and leaves *factor untouched.
    const auto it = factors.constFind(qMakePair(qint32(fromUnit), qint32(toUnit)));
    if (it == factors.cend())
        return false;
    *factor = it.value();
    return true;
}

template <class KindState>
bool GSiteCollectionState<KindState>::CurrentTimePeriod(QDateTime* start, QDateTime* end) const
{
    const ZTimePeriod* period = m_app.m_DBTimePeriod.GetTimePeriod(m_app.currentTimePeriodID);
    // Both ends are tested before either output is written, so a false result leaves the caller's
    // two dates as they were.
    if (!period || !period->Start.isValid() || !period->End.isValid())
        return false;
    *start = period->Start;
    *end = period->End;
    return true;
}

template <class KindState>
bool GSiteCollectionState<KindState>::GetViewBounds(double* x0, double* y0, double* x1, double* y1,
                                                    bool clamp) const
{
    // The four pointers are dereferenced here, so each must point to a double; null is not
    // accepted.
    return m_app.GetViewBounds(*x0, *y0, *x1, *y1, clamp);
}

template <class KindState>
QList<XSiteSavedView> GSiteCollectionState<KindState>::SavedViews() const
{
    return GSavedMapViews();
}

template <class KindState>
bool GSiteCollectionState<KindState>::ProjectExtent(double* x0, double* y0, double* x1, double* y1) const
{
    return GProjectExtent(m_app, x0, y0, x1, y1);
}

template <class KindState>
QWidget* GSiteCollectionState<KindState>::MainWindow() const
{
    return m_app.mainWindow;
}

template <class KindState>
bool GSiteCollectionState<KindState>::AskRadiusInMetres(double* metres) const
{
    return RadiusDialog::AskRadiusInMetres(m_app.mainWindow, metres);
}

template <class KindState>
RetrieverProgress* GSiteCollectionState<KindState>::Progress() const
{
    return m_app.progressWidget;
}

template <class KindState>
const XBitmapFont* GSiteCollectionState<KindState>::LabelFont() const
{
    return m_app.labelFont;
}

template <class KindState>
QImage GSiteCollectionState<KindState>::LabelFontImage() const
{
    return m_app.labelFontImage;
}

template <class KindState>
QImage GSiteCollectionState<KindState>::SelectionMarkerImage() const
{
    return m_app.selectionImages[GAppData::SelectionSquareImage];
}

template <class KindState>
QImage GSiteCollectionState<KindState>::PickMarkerImage() const
{
    return m_app.selectionImages[GAppData::SelectionCrossImage];
}

template <class KindState>
QList<QPair<QString, QString>> GSiteCollectionState<KindState>::Analytes() const
{
    QList<QPair<QString, QString>> analytes;
    const DBGetMappedList& list = m_app.m_DBAnalyteList;
    // Ids and names are paired by position and the loop ends with the shorter list: 5 ids and 4
    // names give 4 pairs.
    for (int i = 0; i < list.ids.size() && i < list.names.size(); ++i)
        analytes.append(qMakePair(list.ids.at(i), list.names.at(i)));
    return analytes;
}

template <class KindState>
QList<typename KindState::AnalyteGroup> GSiteCollectionState<KindState>::AnalyteGroups() const
{
    QList<typename KindState::AnalyteGroup> groups;
    const DBAnalyteGroup& source = m_app.m_DBAnalyteGroup;
    for (const QString& name : source.names) {
        // The GUID found under the name is in turn the key to the group's record. Both lookups use
        // value(), so a group with no GUID or record still appears, with default values, in the
        // order of source.names.
        const QString guid = source.nameToGUID.value(name);
        groups.append({name, guid, source.groups.value(guid).comments});
    }
    return groups;
}

// The member bodies are visible only in this source file, so a kind that derives from the template
// needs its own line here or the program does not link. Its interface must supply appTitle,
// UnitFactor and AnalyteGroup.
template class GSiteCollectionState<XClimateState>;
template class GSiteCollectionState<XGeoTrackerState>;
template class GSiteCollectionState<XWQPState>;
template class GSiteCollectionState<XDataMapsState>;
template class GSiteCollectionState<XGridsState>;
template class GSiteCollectionState<XNWISState>;
template class GSiteCollectionState<XGroundwaterState>;
template class GSiteCollectionState<XPiperStiffState>;
template class GSiteCollectionState<XPlacesState>;
template class GSiteCollectionState<XReportsState>;
template class GSiteCollectionState<XSurfaceWaterState>;
template class GSiteCollectionState<XWellsState>;
