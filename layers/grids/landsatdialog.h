#pragma once
// The Landsat image dialog: region of interest, index type, time span,
// WRS-2 path/row and an optional SceneID pattern filter the images the data
// service holds; the user moves them into the selected list, whose first
// image becomes the reference image whose grid the layer uses. A filter
// change refreshes the available list 300 ms after the last one.
//
// Library quillmere_grids. Errors: bad choices get a warning and keep the
// dialog open; failed queries leave a list empty.

#include "data/zpolygon2d.h"
#include "map/xdialog.h"

#include <QDate>
#include <QStringList>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableWidget;
class ZNDVI;

class LandsatDialog : public XDialog
{
    Q_OBJECT
public:
    explicit LandsatDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~LandsatDialog() override;

    void GetData(ZNDVI& layer) const;
    void SetData(const ZNDVI& layer);
    // The region of a region-list row in longitude/latitude; false (with a
    // message) when it cannot be determined. Sets the bounding box members.
    ZPolygon2D RegionPolygon(int row, bool* ok);
    // The SQL condition of a SceneID pattern ("*" any run of characters), or
    // empty when the pattern is blank.
    static QString PatternCondition(const QString& pattern);

    static QString SettingsGroup();

    QComboBox* cbArea = nullptr;
    QComboBox* cbImageType = nullptr;
    QDateEdit* deStartDate = nullptr;
    QDateEdit* deEndDate = nullptr;
    QSpinBox* sbPath = nullptr;
    QSpinBox* sbRow = nullptr;
    QCheckBox* cbSceneID = nullptr;
    QLineEdit* leSceneIDPattern = nullptr;
    QTableWidget* table_Available = nullptr;
    QTableWidget* table_Use = nullptr;
    QPushButton* pbAddAll = nullptr;
    QPushButton* pbAdd = nullptr;
    QPushButton* pbRemove = nullptr;
    QPushButton* pbRemoveAll = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;
    QSplitter* splitter = nullptr;

    bool initialised = false;
    QStringList regionIds;
    QTimer filterTimer;
    qint32 displayType = 0;
    qint32 imageTypeId = 1;
    qint32 regionIndex = 0;
    double regionWest = 0, regionEast = 0, regionSouth = 0, regionNorth = 0;
    QString referenceSceneId;
    QString referenceDate;
    ZPolygon2D region;
    QDate startDate, endDate;
    QDate dataStart, dataEnd;
    bool useSceneIdPattern = false;
    QString sceneIdPattern;
    QStringList sceneIds, sceneDates;

signals:
    void closed();

public slots:
    void initialize();
    void saveSettings();
    void readSettings();

private slots:
    void applyFilters();
    void filterChanged();
    void removeClicked();
    void removeAllClicked();
    void addClicked();
    void addAllClicked();
    void TableUseSelectionChanged();
    void TableAvailableSelectionChanged();
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    void AddRows(bool selectedOnly);
    void SetReferenceFromFirstRow();
    QGroupBox* m_filters = nullptr;
    QGroupBox* m_available = nullptr;
    QGroupBox* m_selected = nullptr;
};
