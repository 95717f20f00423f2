#pragma once
// The set-up dialog of a new data map ("Scatter Map"): what is mapped (data
// type, analyte, measurement method), where (the current view, the project
// area or a saved view) and when (start and end date). The analyte lists
// come from the data service by SQL through lookup-list retrievers kept in
// the local cache; OK writes the choices into the ZDM the folder made for it
// and downloads nothing.
//
// Library quillmere_datamaps; the application through XDataMapsState.
// Messages go to XMessageSink.

#include "map/xdialog.h"

#include <QStringList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class ZDM;

class DataMappingDialog : public XDialog
{
    Q_OBJECT
public:
    DataMappingDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~DataMappingDialog() override;

    // The data object being set up (not owned); set before initialize().
    ZDM* dataObject = nullptr;
    // Parallel to the area list: "Current View", "Project Area", then the
    // saved views' identifiers.
    QStringList areaKeys;

    // The SQL of the analyte lists: wells' samples (A), stations' samples
    // (B, C), each with the matrix filled in.
    static QString AnalyteSqlA(int matrix);
    static QString AnalyteSqlB(int matrix);
    static QString AnalyteSqlC(int matrix);
    static QString GeometryGroup() { return QStringLiteral("DataMappingDialogGeometry"); }

    QGroupBox* groupBox_2 = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* cbDataType = nullptr;
    QLabel* labelData = nullptr;
    QComboBox* cbDataField = nullptr;
    QLabel* labelMeasurementMethod = nullptr;
    QComboBox* cbMeasurementMethod = nullptr;
    QGroupBox* groupBox = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbArea = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QLabel* label_3 = nullptr;
    QDateEdit* deStartDate = nullptr;
    QLabel* label_4 = nullptr;
    QDateEdit* deEndDate = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;

signals:
    void closed();

public slots:
    virtual void initialize();
    void accept() override;
    virtual void saveSettings();
    virtual void languageChange();
    virtual void PopulateAnalytes();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The query box of the chosen area into the data object; false, with
    // the message shown, when its extent cannot be found.
    bool TakeArea();
};
