// A time-series viewer on the chart base, under Xvfb, with a real series:
// well 1 of the local data service's demo (100,000 levels) fetched by the
// level retriever; zoom, scroll, pick, and a picked level stored and deleted
// through the service (checked in the service's own table); the chart kept
// as test output.
#include "charts/scrollbar.h"
#include "charts/xchartcontext.h"
#include "charts/xdataviewerdialog.h"
#include "charts/xplotcurve.h"
#include "charts/xscaledraw.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"
#include "data/xutility.h"
#include "qmxsqlite.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbgwlbytimeperioddata.h"
#include "service/dbgwlelevationdata.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"

#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>

#include <QSignalSpy>

#include <memory>

namespace {
const int kManager = 2; // a demo user who manages data
const int kViewer = 3;  // one who does not
const int kPeriod = 1;  // Spring 2020

// A water-level viewer as the viewers build theirs on the base.
class LevelViewer : public XDataViewerDialog
{
    Q_OBJECT
public:
    LevelViewer()
    {
        setWindowTitle(QStringLiteral("Groundwater Level Time Series [test]"));
        plot = new XTimeSeriesPlot(this, this);
        plot->setAutoDelete(true);
        plot->setCanvasBackground(Qt::white);
        plot->setAxisScaleDraw(QwtPlot::xBottom, new XScaleDraw);
        plot->grid = new QwtPlotGrid;
        plot->grid->setMajorPen(QPen(Qt::lightGray, 0, Qt::DotLine));
        plot->grid->attach(plot);
        plot->zoomer = new XScrollZoomer(plot->canvas());
        plot->zoomer->setHScrollBarPosition(XScrollZoomer::AttachedToScale);
        plot->zoomer->setRubberBandPen(QPen(Qt::darkBlue));
        connect(plot->zoomer, &XScrollZoomer::FeaturePicked, this, [this](const QString& id) { picked << id; });
        gridLayout->addWidget(plot, 0, 0);
    }

    XPlotCurve* AddCurve(QString id) override
    {
        bool ok = false;
        DBGWLElevationData levels(id.toInt(&ok), 0);
        levels.useCache = false;
        levels.run();
        if (!ok || levels.status != dataRetriever::Done)
            return nullptr;
        QVector<QPointF> samples;
        std::vector<int> ids;
        samples.reserve(levels.records.size());
        for (const GWLElevationRecord& r : qAsConst(levels.records)) {
            samples << QPointF(r.MeasurementDateTime / 1000.0, r.GWLElevation);
            ids.push_back(r.RecordId);
        }
        auto* curve = new XPlotCurve(id);
        curve->setPen(QPen(Qt::darkBlue, 1));
        curve->setSamples(samples);
        curve->SetSampleIds(ids.data(), int(ids.size()));
        curve->attach(plot);
        curves << curve;
        return curve;
    }

    void UpdateAxisScales() override
    {
        const QRectF r = GetDataRect(AllData);
        plot->setAxisScale(QwtPlot::xBottom, r.left(), r.right());
        plot->setAxisScale(QwtPlot::yLeft, r.bottom(), r.top());
    }

    void UpdatePlot() override
    {
        UpdateAxisScales();
        RefreshPlot();
    }

    QStringList picked;
};
} // namespace

class TestTimeSeriesViewer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void viewWell();

private:
    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    DBGWLByTimePeriodData m_levels;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
};

void TestTimeSeriesViewer::initTestCase()
{
    const QDateTime winter(QDate(2020, 1, 15), QTime(12, 0), Qt::LocalTime);
    const QDateTime spring(QDate(2020, 4, 15), QTime(12, 0), Qt::LocalTime);
    QMX_REQUIRE(winter.offsetFromUtc() != spring.offsetFromUtc(),
                "a time zone with daylight saving (TZ=America/Los_Angeles and tzdata)");
    QMX_START_DATASERVICE(m_server);
    m_client.reset(new DataServiceClient(m_server.Endpoint()));
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kManager);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
    m_levels.timePeriodId = kPeriod;
    DBGWLByTimePeriodData* levels = &m_levels;
    XChartContext::SetProvider([levels] {
        XChartContext context;
        context.levelsByTimePeriod = levels;
        context.currentTimePeriod = [](double* start, double* end) {
            *start = 1000.0 * XUtility::DateAndTimeToSeconds(QDate(2020, 3, 1), QTime(0, 0));
            *end = 1000.0 * XUtility::DateAndTimeToSeconds(QDate(2020, 5, 31), QTime(23, 59, 59));
            return true;
        };
        return context;
    });
}

void TestTimeSeriesViewer::cleanupTestCase()
{
    XChartContext::SetProvider(nullptr);
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestTimeSeriesViewer::viewWell()
{
    LevelViewer viewer;
    XPlotCurve* curve = viewer.AddCurve(QStringLiteral("1"));
    QVERIFY(curve);
    QCOMPARE(int(curve->dataSize()), 100000);
    QCOMPARE(int(curve->sampleIds.size()), 100000);
    viewer.UpdatePlot();
    viewer.resize(1100, 640);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    XTimeSeriesPlot* plot = viewer.plot;
    XScrollZoomer* zoomer = plot->zoomer;

    // The whole record, 1960 to 2024, then the current period alone.
    const QRectF all = viewer.GetDataRect(XDataViewerDialog::AllData);
    QCOMPARE(XScaleDraw::LabelDate(XUtility::ReferenceDateTime(), all.left()), QDate(1960, 1, 1));
    QCOMPARE(XScaleDraw::LabelDate(XUtility::ReferenceDateTime(), all.right()).year(), 2024);
    const QRectF spring = viewer.GetDataRect(XDataViewerDialog::CurrentPeriod);
    QVERIFY(spring.top() <= all.top() && spring.bottom() >= all.bottom() && spring.top() > spring.bottom());

    // Zoom into spring 2020: the scroll bars appear; back out: they go.
    const QRectF zoom(QPointF(spring.left(), spring.bottom()), QPointF(spring.right(), spring.top()));
    zoomer->zoom(zoom);
    QVERIFY(zoomer->horizontalScrollBar() && zoomer->horizontalScrollBar()->isVisible());
    QVERIFY(qAbs(plot->axisScaleDiv(QwtPlot::xBottom).lowerBound() - spring.left()) < 1);
    QVERIFY(plot->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/timeseriesviewer-zoomed.png")));

    // Scroll a page to the right through the bar, as a user would.
    ScrollBar* bar = zoomer->horizontalScrollBar();
    QSignalSpy zoomed(zoomer, &QwtPlotZoomer::zoomed);
    const double width = zoomer->zoomRect().width();
    bar->setValue(bar->value() + bar->pageStep());
    QCOMPARE(zoomed.count(), 1);
    QVERIFY(qAbs(zoomer->zoomRect().left() - (spring.left() + width)) < width / 1000);
    QVERIFY(qAbs(zoomer->zoomRect().width() - width) < 1e-3);
    bar->setValue(bar->value() - bar->pageStep());

    // Pick: a click on a sample of the zoomed window picks the well, and the
    // nearest sample is a record of it.
    const int middle = [&] {
        for (size_t i = 0; i < curve->dataSize(); ++i)
            if (curve->sample(int(i)).x() >= (spring.left() + spring.right()) / 2)
                return int(i);
        return -1;
    }();
    QVERIFY(middle > 0);
    const QPointF s = curve->sample(middle);
    const QPoint click(qRound(plot->canvasMap(QwtPlot::xBottom).transform(s.x())),
                       qRound(plot->canvasMap(QwtPlot::yLeft).transform(s.y())));
    QCOMPARE(zoomer->PickNearestCurve(click), static_cast<QwtPlotCurve*>(curve));
    QCOMPARE(viewer.picked, QStringList{QStringLiteral("1")});
    QPoint at;
    const int index = curve->ClosestPoint(click, &at);
    QVERIFY(qAbs(index - middle) <= 2);
    QVERIFY(curve->sampleIds.at(size_t(index)) > 0);
    // The time the chart shows is the stored wall-clock time, daylight saving
    // or not (the test and its service run in a zone that has it).
    const qmxtest::SqliteFile file(m_server.DatabasePath());
    const QByteArray stamp = XUtility::SecondsToDateTime(s.x()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    QCOMPARE(file.Text("SELECT count(*) FROM GroundwaterElevation WHERE WellID = 1 AND MeasurementDateTime = '" + stamp
                       + "'"),
             QStringLiteral("1"));
    // In a window above every level, a click picks nothing.
    zoomer->zoom(QRectF(QPointF(spring.left(), all.top() + 100), QSizeF(spring.width(), 50)));
    QVERIFY(!zoomer->PickNearestCurve(plot->canvas()->rect().center()));
    QCOMPARE(viewer.picked.size(), 1);
    zoomer->zoom(-1);

    // Store the picked level: the marker shows and the service holds it.
    const QByteArray level = "SELECT GWLElevation FROM GWLByTimePeriod WHERE TimePeriodID = 1 AND WellID = 1";
    const QByteArray count = "SELECT count(*) FROM GWLByTimePeriod WHERE TimePeriodID = 1 AND WellID = 1";
    QVERIFY(curve->SetHighlightMarkerAtPoint(click, true));
    QVERIFY(curve->highlightMarker && curve->highlightMarker->isVisible());
    const double y = plot->canvasMap(QwtPlot::yLeft).invTransform(click.y());
    QVERIFY2(qAbs(file.Text(level).toDouble() - double(float(y))) < 1e-3, qPrintable(file.Text(level)));
    const QString when = file.Text("SELECT GWLDateTime FROM GWLByTimePeriod WHERE TimePeriodID = 1 AND WellID = 1");
    QCOMPARE(when.left(16), XUtility::SecondsToDateTime(plot->canvasMap(QwtPlot::xBottom).invTransform(click.x()))
                                .toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    QVERIFY(m_levels.FindRecord(kPeriod, 1));
    plot->replot();
    QVERIFY(plot->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/timeseriesviewer-marker.png")));

    // A user who may not change levels: nothing stored, the marker stays where it was.
    QwtPlotMarker* marker = curve->highlightMarker;
    m_user->SetUser(kViewer);
    const bool storedByViewer = curve->SetHighlightMarkerAtPoint(click + QPoint(0, 30), true);
    m_user->SetUser(kManager);
    QVERIFY(!storedByViewer);
    QCOMPARE(curve->highlightMarker, marker);
    QVERIFY2(qAbs(file.Text(level).toDouble() - double(float(y))) < 1e-3, qPrintable(file.Text(level)));

    // Delete it: marker and stored level both go.
    QVERIFY(curve->RemoveHighlightMarker(true));
    QVERIFY(!curve->highlightMarker);
    QCOMPARE(file.Text(count), QStringLiteral("0"));
    QVERIFY(!m_levels.FindRecord(kPeriod, 1));

    // Out again: the bars go.
    zoomer->zoom(0);
    QVERIFY(zoomer->horizontalScrollBar()->isHidden());
    const QImage image = RenderPlotToImage(plot);
    QCOMPARE(image.size(), RenderedImageSize(plot->size()));
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/timeseriesviewer.png")));
    QVERIFY(viewer.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/timeseriesviewer-dialog.png")));
}

QMX_TEST_MAIN(TestTimeSeriesViewer)
#include "tst_timeseriesviewer.moc"
