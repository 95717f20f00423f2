#pragma once
// What the data-map tree tests share: the local data service signed in as
// the agency user, the maps' state filled from the service's database (unit
// table, analyte names, methods) with the View menu's step of its own, a
// canvas on the demo's wells, a recording tree with its Scatter Maps folder,
// and a map added through the folder as the set-up dialog's OK leaves it.

#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/xdmfolder.h"
#include "layers/shapefiles/xdmitem.h"
#include "layers/shapefiles/zdm.h"
#include "data/xutility.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QObject>
#include <QTest>

#include <vtkCoordinate.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <memory>

namespace datamaptest {

constexpr int kAgencyUser = 5; // sees every well
constexpr int kNitrate = 25;

class CanvasApplication : public QApplication
{
public:
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// The View menu's step, as the program's state hands it to the maps.
class DateSource : public QObject
{
    Q_OBJECT
signals:
    void DateChanged(QDate start, QDate end);
};

class MapsState : public XDataMapsState
{
public:
    QMetaObject::Connection ConnectDateChanged(QObject* receiver,
                                              const std::function<void(QDate, QDate)>& slot) override
    {
        return QObject::connect(&dates, &DateSource::DateChanged, receiver, slot);
    }
    DateSource dates;
};

class RecordingTreeState : public XTreeState
{
public:
    RecordingTreeState() { m_previous = XTreeState::Install(this); }
    ~RecordingTreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString& message) override { log << message; }
    QStringList log;

private:
    XTreeState* m_previous = nullptr;
};

// What the set-up dialog writes into a new map: everywhere, the demo's fall.
struct Request
{
    int dataType = 8;
    int analyte = 0;
    int valueOption = 0;
    double minLongitude = -180;
};

inline void FallOf2022(ZDM* map)
{
    map->periodStart = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    map->periodEnd = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
}

class Fixture
{
public:
    // initTestCase: false without the service built (the tests then skip).
    bool Start()
    {
        XDMFolder::Register();
        m_previous = XDataMapsState::Install(&state);
        if (!qmxtest::DataService::Built())
            return false;
        if (!server.Start() || !server.SignIn(QStringLiteral("agency"), QStringLiteral("agency-quillmere")))
            return false;
        client = std::make_unique<DataServiceClient>(server.Endpoint());
        signedIn = std::make_unique<qmxtest::ServiceUser>(client.get(), kAgencyUser);
        db = std::make_unique<qmxtest::SqliteFile>(server.DatabasePath());
        for (const QStringList& row :
             db->TextRows(QStringLiteral("SELECT FromUnitID, ToUnitID, ConversionFactor FROM UnitConversion")))
            state.unitConversion.insert(qMakePair(row[0].toInt(), row[1].toInt()), row[2].toDouble());
        for (const QStringList& row : db->TextRows(QStringLiteral("SELECT AnalyteID, Name FROM Analyte")))
            state.analyteNames.insert(row[0], row[1]);
        for (const QStringList& row :
             db->TextRows(QStringLiteral("SELECT MeasurementMethodID, Name FROM MeasurementMethod")))
            state.measurementMethods.insert(row[0], row[1]);
        canvas = std::make_unique<XCanvas3D>();
        canvas->resize(640, 480);
        canvas->show();
        return QTest::qWaitForWindowExposed(canvas.get(), 30000);
    }
    bool Started() const { return client != nullptr; }

    // init: a new tree with its folder checked, the demo's wells in view.
    bool Begin()
    {
        tree = std::make_unique<RecordingTreeState>();
        list = std::make_unique<XObjectList>();
        folder = qobject_cast<XDMFolder*>(list->Folder(XObjectList::DMFolderRow));
        if (!folder)
            return false;
        folder->CheckWithAncestors(true);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XUtility::GeodeticToMap(38.3, -121.6, QStringLiteral("WGE"), x0, y0, QStringLiteral("WGE"));
        XUtility::GeodeticToMap(39.0, -120.9, QStringLiteral("WGE"), x1, y1, QStringLiteral("WGE"));
        canvas->ZoomToExtent(x0, y0, x1, y1, 1);
        canvas->GetRenderWindow()->Render();
        XMapState::Get()->UpdateViewScale();
        return true;
    }

    // cleanup: the tree gone, the pick free.
    void End()
    {
        XDMFolder::RequestHook() = nullptr;
        list.reset();
        folder = nullptr;
        tree.reset();
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }

    // cleanupTestCase.
    void Finish()
    {
        canvas.reset();
        signedIn.reset();
        XDataMapsState::Install(m_previous);
    }

    // A map added through the folder's "Add..." as the dialog's OK leaves
    // it; null when no item was kept.
    XDMItem* AddMap(const Request& request)
    {
        XDMFolder::RequestHook() = [request](ZDM* map) {
            map->dataType = request.dataType;
            map->analyteID = request.analyte;
            map->valueOption = request.dataType == 7 && request.valueOption < 6 ? 6 : request.valueOption;
            map->minLongitude = request.minLongitude;
            map->maxLongitude = request.minLongitude < -170 ? 180 : request.minLongitude + 0.01;
            map->minLatitude = -85;
            map->maxLatitude = 85;
            FallOf2022(map);
            return true;
        };
        const int before = folder->childCount();
        folder->AddXItem();
        return folder->childCount() > before ? static_cast<XDMItem*>(folder->child(folder->childCount() - 1))
                                             : nullptr;
    }

    // The view centred on the map's middle site, u map units a pixel, and
    // the map drawn for it.
    void ViewSitesAt(XDMItem* item, double u)
    {
        QList<DataMappingRecord> sorted = item->MapData()->records;
        std::sort(sorted.begin(), sorted.end(),
                  [](const DataMappingRecord& a, const DataMappingRecord& b) { return a.mapX < b.mapX; });
        const DataMappingRecord& middle = sorted.at(sorted.size() / 2);
        canvas->SetView(middle.mapX, middle.mapY, u * canvas->GetRenderWindow()->GetSize()[1] / 2);
        XMapState::Get()->UpdateViewScale();
        item->Rebuild(true);
    }

    // The map point's pixel on the canvas's image (origin top left).
    QPoint ImagePixel(double x, double y, double z) const
    {
        vtkNew<vtkCoordinate> c;
        c->SetCoordinateSystemToWorld();
        c->SetValue(x, y, z);
        const int* d = c->GetComputedDisplayValue(canvas->GetRenderer());
        return QPoint(d[0], canvas->GetRenderWindow()->GetSize()[1] - 1 - d[1]);
    }

    qmxtest::DataService server;
    std::unique_ptr<DataServiceClient> client;
    std::unique_ptr<qmxtest::SqliteFile> db;
    std::unique_ptr<qmxtest::ServiceUser> signedIn;
    std::unique_ptr<XCanvas3D> canvas;
    MapsState state;
    std::unique_ptr<RecordingTreeState> tree;
    std::unique_ptr<XObjectList> list;
    XDMFolder* folder = nullptr;

private:
    XDataMapsState* m_previous = nullptr;
};

} // namespace datamaptest
