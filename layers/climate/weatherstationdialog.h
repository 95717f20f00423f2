#pragma once
// The dialog in which the user finds the climate stations of a
// weather-station collection: filters (area, networks, presence of
// precipitation or snow-depth data, id and name patterns) narrow the climate
// database's stations to the "Filtered Stations" list, from which stations
// move to "Stations to be Displayed" (or come from a station-ID file). On OK
// the collection keeps the filters and the caller takes the displayed ids.

#include "layers/climate/weatherstationdialog_ui.h"
#include "map/xdialog.h"

#include <QStringList>
#include <QTimer>

class QCheckBox;
class QCloseEvent;
class QListWidget;
class ZWeatherStation;

class WeatherStationDialog : public XDialog, public Ui::WeatherStationDialog
{
    Q_OBJECT
public:
    explicit WeatherStationDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~WeatherStationDialog() override;

    // The settings group of the dialog, under the application version.
    static QString SettingsGroup();
    // The ids of the displayed list, row by row.
    QStringList DisplayedStationIDs() const;

    ZWeatherStation* m_pWeatherStation = nullptr; // not owned
    QStringList m_AreaKeys;
    bool m_bReady = false;
    // Network selection changes query once, this long after the last one.
    QTimer m_FilterTimer;

public slots:
    virtual void init();
    virtual void initialize();
    virtual void AutoApplyFiltersStateChanged();
    virtual void buildCondition(QCheckBox* pCheck, QListWidget* pList, QString& sCondition, QString fieldName,
                                const QMap<QString, QString>* pNameToId);
    virtual void filteredStationSelectionChanged();
    virtual void selectedStationSelectionChanged();
    virtual void clearFiltersClicked();
    virtual void applyFiltersClicked();
    virtual void removeClicked();
    virtual void removeAllClicked();
    virtual void addClicked();
    virtual void addAllClicked();
    virtual void filterChanged();
    virtual void filterchangedNetwork();
    virtual void importClicked();
    virtual void SaveClicked();
    virtual void languageChange();

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SaveSettings();
    void AddRows(bool selectedOnly);
    void UpdateDisplayedCount();
    // The area condition into sCondition; false (after its message) when the
    // area cannot be determined.
    bool AreaCondition(QString& sCondition);
    QList<QCheckBox*> FilterBoxes() const;
};
