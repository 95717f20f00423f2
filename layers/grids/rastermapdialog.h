#pragma once
// "Raster Map": what a new gridded map shows. The user picks a data type, a
// grid type of it, the interval the grid is reported in, a time span within
// the grid type's available dates and a region of interest (the project
// area, the current view or a saved view). On OK the choices are checked and
// the region is turned into longitude/latitude bounds and, where the grid
// needs one, a polygon; FillData copies them into the new data object.
//
// Library quillmere_grids. Reads the project's grid types and the service
// through XGridsState, the map through XMapState, the saved views through
// the object tree.

#include "data/zpolygon2d.h"
#include "map/xdialog.h"

#include <QDate>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class ZRM;

class RasterMapDialog : public XDialog
{
    Q_OBJECT
public:
    explicit RasterMapDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~RasterMapDialog() override;

    void FillData(ZRM* data) const;

    static QString SettingsGroup() { return QStringLiteral("RasterMapDialogGeometry"); }

    QGroupBox* gbData = nullptr;
    QGroupBox* gbTimeSpan = nullptr;
    QGroupBox* gbArea = nullptr;
    QLabel* lbDataType = nullptr;
    QLabel* lbGridType = nullptr;
    QLabel* lbInterval = nullptr;
    QLabel* lbStart = nullptr;
    QLabel* lbEnd = nullptr;
    QLabel* lbArea = nullptr;
    QComboBox* cbDataType = nullptr;
    QComboBox* cbGridType = nullptr;
    QComboBox* cbInterval = nullptr;
    QDateEdit* deStartDate = nullptr;
    QDateEdit* deEndDate = nullptr;
    QComboBox* cbArea = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;

    int dataTypeId = 0;
    int gridTypeId = 0;
    int displayType = 0;
    int areaChoice = 0;
    int interval = 0;
    // xmin, xmax, ymin, ymax in WGS 84 longitude/latitude.
    double bounds[4] = {0, 0, 0, 0};
    ZPolygon2D polygon;
    QDate start;
    QDate end;
    QDate availableFirst;
    QDate availableLast;
    QStringList viewIds;

public slots:
    void initialize();
    void accept() override;
    void saveSettings();
    void languageChange();
    void GridTypeChanged(int index);
    void DataTypeChanged(int index);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool RegionOfChoice();
    bool SavedViewRegion(int index);
    int ProjectionId(int gridType) const;
};
