#pragma once
// What data maps read of the application state besides what every site
// collection reads (XSiteCollectionState: unit system, unit table, current
// time period, progress widget, main window, files): the analytes' names
// and their water, soil and air units, the measurement methods in the order
// the set-up dialog lists them, the user's non-detect option and
// water-quality and soil standards with their thresholds, and the period the
// View menu displays. The application state derives from this and installs
// itself; tests install their own. Without one the defaults answer: the
// lists as filled (empty), option 0, standards 3 and 12, thresholds through
// the data service, no displayed period.
//
// Library quillmere_datamaps. Errors: nothing throws; what the user must
// read goes to XMessageSink.

#include "layers/common/xsitecollectionstate.h"

#include <QDate>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ObjectStore;

class XDataMapsState : public XSiteCollectionState
{
public:
    XDataMapsState();
    XDataMapsState(const XDataMapsState&) = delete;
    XDataMapsState& operator=(const XDataMapsState&) = delete;
    ~XDataMapsState() override;

    // An analyte's name, and its units in water, soil and air, by its id as
    // decimal text; empty for an unknown id.
    virtual QString AnalyteName(const QString& id) const { return analyteNames.value(id); }
    virtual QString WaterUnit(const QString& id) const { return waterUnits.value(id); }
    virtual QString SoilUnit(const QString& id) const { return soilUnits.value(id); }
    virtual QString AirUnit(const QString& id) const { return airUnits.value(id); }
    // The measurement methods (id text -> name; "0" is "All", every
    // method), and their ids in the order the set-up dialog lists them
    // (ascending by id text); a map keeps the position in this list.
    virtual QMap<QString, QString> MeasurementMethods() const { return measurementMethods; }
    virtual QStringList MeasurementMethodIds() const;
    // The current database's name (the analyte lists' cache keys begin with
    // it) and the local cache store (null: no cache).
    virtual QString DatabaseName() const;
    virtual ObjectStore* CacheStore() const;
    // The position in the non-detect list of the user's preferences.
    virtual int NonDetectOption() const { return nonDetectOption; }
    virtual int WQStandardID() const { return wqStandardID; }
    virtual int SoilStandardID() const { return soilStandardID; }
    // An analyte's upper limit in a standard; -999999 when it has none.
    virtual double StandardThreshold(int analyteId, int standardId) const;
    // The period the View menu displays; false when there is none.
    virtual bool DisplayedPeriod(QDate* from, QDate* to) const;

    QMap<QString, QString> analyteNames;
    QMap<QString, QString> waterUnits;
    QMap<QString, QString> soilUnits;
    QMap<QString, QString> airUnits;
    QMap<QString, QString> measurementMethods; // id text -> name
    int nonDetectOption = 0;
    int wqStandardID = 3;
    int soilStandardID = 12;
    QDate displayedFrom;
    QDate displayedTo;

    // Calls slot with every period the View menu chooses, for as long as
    // receiver lives; a state without a View menu never calls it.
    virtual QMetaObject::Connection ConnectDateChanged(QObject* receiver,
                                                      const std::function<void(QDate, QDate)>& slot);

    // The "Scatter Maps" folder's expanded and checked states, which the
    // document's global data keeps.
    virtual bool& FolderExpanded() { return m_folderExpanded; }
    virtual bool& FolderChecked() { return m_folderChecked; }

    static XDataMapsState& Current();
    // Installs a state (null: the default again) and returns the previous one.
    static XDataMapsState* Install(XDataMapsState* state);

private:
    bool m_folderExpanded = false;
    bool m_folderChecked = true;
};
