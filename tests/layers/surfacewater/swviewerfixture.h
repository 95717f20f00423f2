#pragma once
// Shared by the viewer tests of the station collections: the local data
// service with the demo, the demo user signed in with his rights, the
// application state the viewers read (unit conversions, lookup lists, the
// fall-2022 time period, the tree's log), a Surface Water Stations folder,
// and a collection of the viewers' demo stations.

#include "charts/xchartcontext.h"
#include "data/xutility.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/xswstationfolder.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/zswstationdata.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "swfixture.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QWidget>

#include <memory>

namespace swviewer {

// The viewers' stations in the demo (DsDemoSWViewers) and a report station.
constexpr int kViewerStation = 2514;
constexpr int kLongSeries = 2521;
constexpr int kReportStation = 60;

class TreeState : public XTreeState
{
public:
    TreeState() { m_previous = XTreeState::Install(this); }
    ~TreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString& message) override { log << message; }
    void SetDocumentModified() override { ++modified; }
    QStringList log;
    int modified = 0;

private:
    XTreeState* m_previous = nullptr;
};

class Lists : public XSurfaceWaterState
{
public:
    Lists()
    {
        lists[FlowMeasurementTypes] = {{"1", "Gauge"}};
        lists[Qualifiers] = {{"1", "ND"}};
        lists[QualifierNames] = {{"1", "Not Detected"}};
        lists[MeasurementMethods] = {{"1", "EPA 353.2"}, {"2", "SM 4500"}};
        lists[AnalyteUnitIds] = {{"Nitrate as N", "6"}};
        lists[WQUnits] = {{"6", "mg/L"}};
        m_previous = XSurfaceWaterState::Install(this);
    }
    ~Lists() override { XSurfaceWaterState::Install(m_previous); }

private:
    XSurfaceWaterState* m_previous = nullptr;
};

inline double Ms(const QDate& date)
{
    return XUtility::DateTimeToSeconds(QDateTime(date, QTime(0, 0))) * 1000.0;
}

// Everything a viewer test needs for one test function.
class Environment
{
public:
    explicit Environment(DataServiceClient* client, int user = 2)
    {
        m_user = std::make_unique<qmxtest::ServiceUser>(client, user);
        state.userID = user;
        state.organizationID = user == 3 ? 2 : 1;
        for (const QString& role : state.Content(
                 QStringLiteral("select userroleid from userInRole where userid = ") + QString::number(user), 1, true))
            state.rights << role.trimmed().toInt();
        state.unitConversion.insert(qMakePair(16, 19), 0.646317);
        state.unitConversion.insert(qMakePair(16, 81), 0.0283168);
        m_period = XChartContext::SetProvider([] {
            XChartContext context;
            context.currentTimePeriod = [](double* start, double* end) {
                *start = Ms(QDate(2022, 9, 1));
                *end = Ms(QDate(2022, 11, 1));
                return true;
            };
            return context;
        });
        list = std::make_unique<XObjectList>();
        folder = qobject_cast<XSWStationFolder*>(list->Folder(XObjectList::SWStationFolderRow));
        folder->CheckWithAncestors(true);
    }
    ~Environment()
    {
        XSWStationFolder::StationDialogHook() = nullptr;
        list.reset();
        XChartContext::SetProvider(m_period);
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }

    // A collection of the stations, every one selected.
    XSWStationItem* Collection(const QStringList& ids)
    {
        XSWStationFolder::StationDialogHook() = [ids](ZSWStationData*, QStringList* chosen) {
            *chosen = ids;
            return true;
        };
        folder->AddXItem();
        XSWStationItem* item = folder->Collections().isEmpty() ? nullptr : folder->Collections().last();
        if (item)
            for (const QString& id : ids)
                item->StationData()->SetFeatureSelected(id, true);
        return item;
    }

    swtest::State state;
    TreeState tree;
    Lists lists;
    std::unique_ptr<XObjectList> list;
    XSWStationFolder* folder = nullptr;

private:
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    XChartContext::Provider m_period;
};

// Whether a pixel near (x, y) of the image has the colour (within 60 per
// channel), searching radius pixels around.
inline bool ColourNear(const QImage& image, int x, int y, const QColor& colour, int radius = 3)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            if (!image.rect().contains(x + dx, y + dy))
                continue;
            const QColor c = image.pixelColor(x + dx, y + dy);
            if (qAbs(c.red() - colour.red()) < 60 && qAbs(c.green() - colour.green()) < 60 &&
                qAbs(c.blue() - colour.blue()) < 60)
                return true;
        }
    return false;
}

} // namespace swviewer
