#pragma once
// What the tests of the groundwater and the surface-water chart windows
// share: the local data service they chart from (one per test program), the
// chart lookups answering from it, the project's lookup lists as the
// program reads them, the period the data tables list, and finders for a
// window's charts, table rows and curves.

#include "charts/chartoptions.h"
#include "charts/xchart.h"
#include "charts/xchartlookups.h"
#include "charts/xtablewidget.h"
#include "data/xutility.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/xutility_service.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QTime>

#include <memory>

namespace sitecharts {

// The charts' lookups: the measurement methods given, standard 1's upper
// limits from the service.
class ChartLookups : public XChartLookups
{
public:
    explicit ChartLookups(QMap<QString, QString> methods) : m_methods(std::move(methods))
    {
        m_previous = XChartLookups::Install(this);
    }
    ~ChartLookups() override { XChartLookups::Install(m_previous); }
    QMap<QString, QString> MeasurementMethods() const override { return m_methods; }
    QCursor GrabCursor() const override { return QCursor(Qt::ClosedHandCursor); }
    double WQStandardThreshold(int analyteId) const override { return XUtility::GetWQStandardThreshold(analyteId, 1); }

private:
    QMap<QString, QString> m_methods;
    XChartLookups* m_previous = nullptr;
};

// The local data service with the demo project, a client of it and the
// retrievers' context, for one test program.
class DemoService
{
public:
    // False with what the service printed when it did not come up.
    bool Start(QString* output)
    {
        server = std::make_unique<qmxtest::DataService>();
        if (!server->Start()) {
            *output = server->Output();
            return false;
        }
        client = std::make_unique<DataServiceClient>(server->Endpoint());
        m_retrievers = std::make_unique<qmxtest::Retrievers>();
        return true;
    }
    void Stop()
    {
        m_retrievers.reset();
        client.reset();
        server.reset();
    }

    std::unique_ptr<qmxtest::DataService> server;
    std::unique_ptr<DataServiceClient> client;

private:
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
};

// The first two columns of every row of a query, as a key-to-name list.
inline QMap<QString, QString> Lookup(const QString& sql)
{
    QMap<QString, QString> list;
    for (const QString& row : XUtility::GetContent(sql, 2, true))
        list.insert(row.section(QLatin1Char('\t'), 0, 0).trimmed(), row.section(QLatin1Char('\t'), 1).trimmed());
    return list;
}

// The project's analytes (id, name), ordered by id text as the lists keep them.
inline QList<QPair<QString, QString>> ProjectAnalytes()
{
    QList<QPair<QString, QString>> analytes;
    const QMap<QString, QString> names = Lookup(QStringLiteral("select AnalyteID, Name from Analyte order by Name"));
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        analytes << qMakePair(it.key(), it.value());
    return analytes;
}

inline QList<int> UserRights(int user)
{
    QList<int> rights;
    for (const QString& role : XUtility::GetContent(
             QStringLiteral("select userroleid from userInRole where userid = ") + QString::number(user), 1, true))
        rights << role.trimmed().toInt();
    return rights;
}

// The project's current time period while it lives (from start to end, in
// milliseconds since 1900), as the running program installs it; the one
// installed before comes back.
class Period
{
public:
    Period(double startMs, double endMs)
        : m_previous(chartOptions::SetPeriodLookup([startMs, endMs](double* start, double* end) {
              *start = startMs;
              *end = endMs;
              return true;
          }))
    {
    }
    ~Period() { chartOptions::SetPeriodLookup(m_previous); }
    Period(const Period&) = delete;
    Period& operator=(const Period&) = delete;

    static double Ms(const QDate& date, const QTime& time) { return XUtility::DateAndTimeToSeconds(date, time) * 1000.0; }
    // The demo's default period, "Fall 2022".
    static double DemoStart() { return Ms(QDate(2022, 9, 1), QTime(0, 0)); }
    static double DemoEnd() { return Ms(QDate(2022, 11, 30), QTime(23, 59, 59)); }

private:
    chartOptions::PeriodLookup m_previous;
};

// Three sites of a collection's records as both window tests chart them:
// all shown and on, the first two selected (red, dark green), the third
// not (blue). False when the collection lacks one.
template <class Records>
bool ChartThreeSites(Records& records, const QStringList& ids)
{
    const QColor colors[] = {Qt::red, Qt::darkGreen, Qt::blue};
    for (int i = 0; i < ids.size() && i < 3; ++i) {
        auto it = records.find(ids.at(i));
        if (it == records.end())
            return false;
        it->IsShown = true;
        it->IsSelected = i < 2;
        it->ChartShown = 1;
        it->ChartColor = colors[i];
    }
    return true;
}

template <class Window>
XChart* ChartNamed(Window& window, const QString& name)
{
    for (XChart* chart : window.Charts())
        if (chart->objectName() == name)
            return chart;
    return nullptr;
}

template <class Window>
int RowOf(Window& window, const QString& id)
{
    for (int row = 0; row < window.m_ControlTable->rowCount(); ++row)
        if (window.GetRowSiteID(row) == id)
            return row;
    return -1;
}

// The points of a site's curve; -1 without one.
inline int PointCount(XChart* chart, const QString& id)
{
    QCPGraph* graph = chart ? chart->FindGraph(id) : nullptr;
    return graph ? graph->data()->size() : -1;
}

template <class Window>
void Show(Window& window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.InitializeCharts();
}

// The window's own image of its chart stack, kept under test-output/.
template <class Window>
void SaveCharts(Window& window, const QString& name)
{
    const QImage image = window.RenderChartsImage();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/") + name));
}

} // namespace sitecharts
