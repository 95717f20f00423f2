#pragma once
// Empties chosen parts of the local cache: the downloaded shapefiles, the
// cached time series of each kind, and "Everything Else" (the remaining
// cache tables and this version's saved window and dialog settings).
// Clearing happens at once and is not undone by cancelling the preferences.

#include <QDialog>

class QCheckBox;
class QPushButton;

class ClearDownloadedDataDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ClearDownloadedDataDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ClearDownloadedDataDialog() override;

    // The folder of downloaded shapefiles: "File/Shapefile" in the per-user folder.
    static QString ShapefileFolder();

    QCheckBox* cbShapefile = nullptr;
    QCheckBox* cbGWL = nullptr;
    QCheckBox* cbGWQ = nullptr;
    QCheckBox* cbWeatherTimeSeries = nullptr;
    QCheckBox* cbFLOW = nullptr;
    QCheckBox* cbSWQ = nullptr;
    QCheckBox* cbEverythingElse = nullptr;
    QPushButton* pbClearData = nullptr;
    QPushButton* pbCancel = nullptr;

public slots:
    void clearData_slot();
};
