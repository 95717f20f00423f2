#pragma once
// The find-location tool's window: a point typed in UTM (on one of three
// datums), in the map's own Mercator coordinates or as longitude and latitude
// on WGS 84 is marked with a single push pin, and the map pans or zooms to it.
// Switching the coordinate system converts the point shown. The last point
// and choices live in the application state, which the document saves.

#include "map/xdialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FindLocationDialog : public XDialog
{
    Q_OBJECT
public:
    enum Projection { UTM = 0, Mercator = 1, Geographic = 2 };

    FindLocationDialog(QWidget* parent, Qt::WindowFlags flags);
    ~FindLocationDialog() override;

    // GEOTRANS datum code of a datum list index: "NAS-C", "NAR-C", "WGE".
    static QString DatumCode(int index);

    QComboBox* cbDatum = nullptr;
    QComboBox* cbProjection = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QLabel* labelX = nullptr;
    QLabel* labelY = nullptr;
    QLineEdit* leX = nullptr;
    QLineEdit* leY = nullptr;
    QGroupBox* UTMParametersGroup = nullptr;
    QComboBox* cbUTMZone = nullptr;
    QComboBox* cbHemisphere = nullptr;
    QPushButton* pbPanto = nullptr;
    QPushButton* pbZoomto = nullptr;
    QPushButton* pbClear = nullptr;
    QPushButton* pbClose = nullptr;

signals:
    void closed();

public slots:
    void setValue();
    void setViewWindow(int option);
    void panto_clicked();
    void zoomto_clicked();
    void clearClicked();
    void projectionChanged(int index);
    void datumChanged(int index);
    void initialize();
    void saveSettings();
    void accept() override;
    void languageChange();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct FormPoint
    {
        double x = 0;
        double y = 0;
        // Both fields hold numbers.
        bool numbers = false;
        int zone = 11;
        char hemisphere = 'N';
        QString datum;
    };
    FormPoint ReadForm() const;
    // Labels and enabled states of a projection.
    void ShowProjection(int projection);
    void ShowPoint(double x, double y, int decimals);
    void ShowUTMZone(int zone, const QString& hemisphere);
    void StoreState(double x, double y);
};
