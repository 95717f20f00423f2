/*
 * Passes data maps the names, units, standards and displayed period held by GAppData and the
 * preferences, looked up afresh on each call. Analyte ids are text keys into separate name and
 * unit lists, and an id absent from a list yields an empty string. Folder flags are returned by
 * reference, so writing through them changes GAppData itself.
 */
#include "app/gdatamapsstate.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/viewmenu.h"
#include "app/preferencesdata.h"

GDataMapsState::GDataMapsState(GAppData& app) : GSiteCollectionState(app) {}

GDataMapsState::~GDataMapsState() = default;

QString GDataMapsState::AnalyteName(const QString& id) const
{
    return m_app.m_DBAnalyteList.idToName.value(id);
}

QString GDataMapsState::WaterUnit(const QString& id) const
{
    return m_app.m_DBAnalyteIDUnitNameList.idToName.value(id);
}

QString GDataMapsState::SoilUnit(const QString& id) const
{
    return m_app.m_DBAnalyteID_SoilUnitNameList.idToName.value(id);
}

QString GDataMapsState::AirUnit(const QString& id) const
{
    return m_app.m_DBAnalyteID_AirUnitNameList.idToName.value(id);
}

QMap<QString, QString> GDataMapsState::MeasurementMethods() const
{
    return m_app.m_MeasurementMethodList.idToName;
}

int GDataMapsState::NonDetectOption() const
{
    return gPreferencesData.NonDetectOption;
}

int GDataMapsState::WQStandardID() const
{
    return gPreferencesData.WQStandardID;
}

int GDataMapsState::SoilStandardID() const
{
    return gPreferencesData.SoilStandardID;
}

bool GDataMapsState::DisplayedPeriod(QDate* from, QDate* to) const
{
    // Both ends must be valid dates before either output is written; on false the caller's
    // variables keep their values.
    if (!m_app.periodStart.isValid() || !m_app.periodEnd.isValid())
        return false;
    *from = m_app.periodStart;
    *to = m_app.periodEnd;
    return true;
}

bool& GDataMapsState::FolderExpanded()
{
    return m_app.folderExpanded[GAppData::DMFolder];
}

bool& GDataMapsState::FolderChecked()
{
    return m_app.folderChecked[GAppData::DMFolder];
}

QMetaObject::Connection GDataMapsState::ConnectDateChanged(QObject* receiver,
                                                           const std::function<void(QDate, QDate)>& slot)
{
    ViewMenu* menu = m_app.mainWindow ? m_app.mainWindow->ViewMenuObject() : nullptr;
    // A null menu or receiver must not reach connect(); the empty connection returned instead
    // tests false.
    if (!menu || !receiver)
        return {};
    // With the receiver as context object, Qt drops the connection when the receiver is destroyed,
    // so the slot cannot outlive it.
    return QObject::connect(menu, &ViewMenu::DateChanged, receiver, slot);
}
