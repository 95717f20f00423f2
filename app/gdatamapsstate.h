#pragma once
// The data maps' view of the application state: besides what every site
// collection reads, the analyte names and unit lists, the measurement
// methods, the user's non-detect option and standards, and the period the
// View menu displays, all GAppData's (and the preferences'), read whenever a
// data map asks.

#include "app/gsitecollectionstate.h"
#include "layers/shapefiles/xdatamapsstate.h"

class GDataMapsState : public GSiteCollectionState<XDataMapsState>
{
public:
    explicit GDataMapsState(GAppData& app);
    ~GDataMapsState() override;

    QString AnalyteName(const QString& id) const override;
    QString WaterUnit(const QString& id) const override;
    QString SoilUnit(const QString& id) const override;
    QString AirUnit(const QString& id) const override;
    QMap<QString, QString> MeasurementMethods() const override;
    int NonDetectOption() const override;
    int WQStandardID() const override;
    int SoilStandardID() const override;
    bool DisplayedPeriod(QDate* from, QDate* to) const override;
    QMetaObject::Connection ConnectDateChanged(QObject* receiver,
                                              const std::function<void(QDate, QDate)>& slot) override;
    bool& FolderExpanded() override;
    bool& FolderChecked() override;
};
