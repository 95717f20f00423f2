/*
 * Offers one tick box for each kind of cached data and clears the ticked kinds in a single pass
 * when the user confirms. Shapefiles are files in a folder, the time series are tables of the
 * cache store, and the last box covers further tables plus a group of the settings file. The store
 * is reached through gAppData and may be absent, in which case the folder and settings parts still
 * run. The pass ends by closing the dialog as accepted.
 */
#include "app/cleardownloadeddatadialog.h"

#include "app/gappdata.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "store/filemenu.h"
#include "store/objectstore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
QCheckBox* MakeBox(QWidget* parent, const char* objectName, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(objectName));
    return box;
}
} // namespace

ClearDownloadedDataDialog::ClearDownloadedDataDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("ClearDownloadedDataDialog"));
    setWindowTitle(tr("Clear Cache Data"));
    resize(406, 287);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    cbShapefile = MakeBox(this, "cbShapefile", tr("Shapefiles"));
    cbGWL = MakeBox(this, "cbGWL", tr("Groundwater Level Elevation Data"));
    cbGWQ = MakeBox(this, "cbGWQ", tr("GW Quality/Subsurface Parameter Data"));
    cbWeatherTimeSeries = MakeBox(this, "cbWeatherTimeSeries", tr("Weather Station Time Series Data"));
    cbFLOW = MakeBox(this, "cbFLOW", tr("Surface Water Flow Data"));
    cbSWQ = MakeBox(this, "cbSWQ", tr("Surface Water Parameter Data"));
    cbEverythingElse = MakeBox(this, "cbEverythingElse", tr("Everything Else"));
    int row = 0;
    // The order of this list is the order on screen, giving rows 0 to 6.
    for (QCheckBox* box : {cbShapefile, cbGWL, cbGWQ, cbWeatherTimeSeries, cbFLOW, cbSWQ, cbEverythingElse})
        grid->addWidget(box, row++, 0);
    layout->addLayout(grid);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    pbClearData = new QPushButton(tr("Clear Selected Data"), this);
    pbClearData->setObjectName(QStringLiteral("pbClearData"));
    pbCancel = new QPushButton(tr("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    buttons->addStretch();
    buttons->addWidget(pbClearData);
    buttons->addWidget(pbCancel);
    layout->addLayout(buttons);

    connect(pbClearData, &QPushButton::clicked, this, &ClearDownloadedDataDialog::clearData_slot);
    connect(pbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

ClearDownloadedDataDialog::~ClearDownloadedDataDialog() = default;

QString ClearDownloadedDataDialog::ShapefileFolder()
{
    // The parts are joined without a separator, so GetAppDataFolder() has to end in a slash for
    // the path to be right.
    return GAppData::GetAppDataFolder() + QStringLiteral("File/Shapefile");
}

// Runs on the caller's thread under a wait cursor. With no box ticked it clears nothing, but it
// still checks the vacuum mode and accepts.
void ClearDownloadedDataDialog::clearData_slot()
{
    // The flag is handed back to RestoreCursor() at the end, so an early return added in between
    // would have to restore the cursor too.
    bool cursorShown = XUtility::SetWaitCursor();
    if (cbShapefile->isChecked())
        XUtility::EmptyFolder(ShapefileFolder());

    ObjectStore* cache = gAppData ? gAppData->cacheStore : nullptr;
    // Ties each box to its table name. The names differ from the captions, so a new kind of data
    // needs a box, a row here and its exact table name.
    const QPair<QCheckBox*, const char*> tables[] = {
        {cbGWL, "GWL"}, {cbGWQ, "GWQ"}, {cbWeatherTimeSeries, "WeatherData"}, {cbFLOW, "FLOW"}, {cbSWQ, "SWQ"}};
    for (const auto& table : tables) {
        if (cache && table.first->isChecked())
            cache->ClearTable(QString::fromLatin1(table.second));
    }
    if (cbEverythingElse->isChecked()) {
        if (cache) {
            for (const char* table : {"Objects", "GWP", "Maps"})
                cache->ClearTable(QString::fromLatin1(table));
        }
        QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
        settings.beginGroup(FileMenu::SettingsGroup());
        // An empty key removes everything in the current group. The beginGroup() above is what
        // confines this; without it the whole settings file would be emptied.
        settings.remove(QString());
        settings.endGroup();
        // Writes the removal to the file now instead of at some later time.
        settings.sync();
    }
    if (cache) {
        // A cache that never compacts itself is switched to automatic vacuum once.
        double mode = -1;
        // A failed query is treated like mode 0. In SQLite, switching an existing database from
        // mode 0 takes effect only with a VACUUM, hence both statements together. Later runs then
        // read a mode other than 0 and skip this slow rebuild.
        if (!cache->QueryNumber(QStringLiteral("PRAGMA auto_vacuum"), mode) || mode == 0)
            cache->Exec(QStringLiteral("PRAGMA auto_vacuum = 1; VACUUM"));
    }
    XUtility::RestoreCursor(&cursorShown);
    accept();
}
