#pragma once
// The dialog in which the user finds the climate stations of a
// weather-station collection: filters (area, networks, presence of
// precipitation or snow-depth data, id and name patterns) narrow the climate
// database's stations to the "Filtered Stations" list, from which stations
// move to "Stations to be Displayed" (or come from a station-ID file). On OK
// the collection keeps the filters and the caller takes the displayed ids.
// The area choice with the saved views, the pause after list selections,
// the page marks and the two site tables with add and remove are the shared
// import dialog's.

#include "layers/climate/weatherstationdialog_ui.h"
#include "layers/common/xsiteimportdialog.h"

#include <QStringList>

class QCheckBox;
class QCloseEvent;
class QListWidget;
class ZWeatherStation;

class WeatherStationDialog : public XSiteImportDialog, public Ui::WeatherStationDialog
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
    bool m_bReady = false;

public slots:
    void init() override;
    void initialize() override;
    void clearFiltersClicked() override;
    void applyFiltersClicked() override;
    void filterChanged() override;
    virtual void filterchangedNetwork();
    void importClicked() override;
    void SaveClicked() override;

    void accept() override;

protected:
    const XSiteCollectionState& SiteState() const override;

    // The window's place and the splitter under SettingsGroup().
    void SaveDialogSettings() override;

private:
    // Appends (id, name) rows with sorting suspended, so each row keeps its
    // station's id and name together.
    void AppendRows(QTableWidget* table, const QList<QPair<QString, QString>>& rows);
    // The area condition into sCondition; false (after its message) when the
    // area cannot be determined.
    bool AreaCondition(QString& sCondition);
    QList<QCheckBox*> FilterBoxes() const;
};
