// The chart base: the size of a chart's image, the dates of the time axis in
// the program's three time bases (run in a zone with daylight saving, see the
// test's environment), and the legend's check.
#include "charts/chartoptions.h"
#include "charts/xdatescaleengine.h"
#include "charts/xplotcurve.h"
#include "charts/xscaledraw.h"
#include "charts/xtimeseriesplot.h"
#include "data/ximagelimit.h"
#include "data/xutility.h"
#include "qmxtest.h"

#include <qwt_scale_div.h>
#include <qwt_text.h>

#include <QLocale>

#include <ctime>

// Checks a chart's way to a picture and the dates along its time axis. The picture tests go from
// the widget's size through RenderedImageSize() to RenderPlotToImage() and look at the pixels that
// come out. The date tests turn calendar dates into seconds since the start of 1900 and expect the
// axis to label or tick the same days. They depend on the process's time zone, which is why
// initTestCase() checks it before the other slots run.
class TestXTimeSeriesPlot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void imageSize_data();
    void imageSize();
    void renderedImage();
    void zeroSizeRendersNothing();
    void pictureBeyondTheLimitIsRefused();
    void labels_data();
    void labels();
    void threeTimeBases_data();
    void threeTimeBases();
    void legendCheck();
    void pictureOfSeveralCurvesKeysThem();
    void timeTicksOnCalendarDays_data();
    void timeTicksOnCalendarDays();
};

void TestXTimeSeriesPlot::initTestCase()
{
    // Has the C library read the TZ variable before the first local time is worked out.
    tzset();
    // The zone must have daylight saving for the rows below to mean anything.
    const QDateTime winter(QDate(2021, 1, 15), QTime(12, 0), Qt::LocalTime);
    const QDateTime summer(QDate(2021, 7, 15), QTime(12, 0), Qt::LocalTime);
    // Los Angeles, for example, is 8 hours behind UTC in January and 7 in July. In a zone with
    // equal offsets the daylight saving rows would pass without testing anything.
    QMX_REQUIRE(winter.offsetFromUtc() != summer.offsetFromUtc(),
                "a time zone with daylight saving (TZ=America/Los_Angeles and tzdata)");
}

void TestXTimeSeriesPlot::imageSize_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QSize>("image");
    // The shorter side becomes 1200 pixels and the longer one keeps the proportion: 800 * 1200 /
    // 600 = 1600.
    QTest::newRow("landscape") << QSize(800, 600) << QSize(1600, 1200);
    QTest::newRow("portrait") << QSize(600, 800) << QSize(1200, 1600);
    QTest::newRow("square") << QSize(500, 500) << QSize(1200, 1200);
    QTest::newRow("truncating") << QSize(700, 300) << QSize(2800, 1200);
    // 700 * 1200 / 301 is 2790.7; the fraction is cut off, not rounded.
    QTest::newRow("truncating portrait") << QSize(301, 700) << QSize(1200, 2790);
    // A side of zero has no proportion to keep, and the answer is an invalid QSize instead of a
    // division by zero.
    QTest::newRow("no height") << QSize(800, 0) << QSize();
    QTest::newRow("no width") << QSize(0, 600) << QSize();
}

void TestXTimeSeriesPlot::imageSize()
{
    QFETCH(QSize, widget);
    QFETCH(QSize, image);
    QCOMPARE(RenderedImageSize(widget), image);
}

void TestXTimeSeriesPlot::renderedImage()
{
    XTimeSeriesPlot plot(nullptr, nullptr);
    plot.setCanvasBackground(Qt::white);
    auto* curve = new XPlotCurve(QStringLiteral("1"));
    curve->setPen(QPen(Qt::red, 2));
    // The x values are seconds, so 2e8 covers a little over six years from 1900 and the time axis
    // gets real dates to label.
    curve->setSamples(QVector<QPointF>{{0, 0}, {1e8, 10}, {2e8, 5}});
    curve->attach(&plot);
    plot.setAxisScaleDraw(QwtPlot::xBottom, new XScaleDraw);
    plot.resize(800, 600);
    plot.replot();
    const QImage image = RenderPlotToImage(&plot);
    QCOMPARE(image.size(), QSize(1600, 1200));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    // Every second pixel in both directions is enough to find the curve. The white background has
    // a high green value and so doesn't count as red.
    int red = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            red += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 80 ? 1 : 0;
    QVERIFY2(red > 100, "the curve is drawn");
    // Saved before the comparison below, so the picture is there to look at when that comparison
    // fails.
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/xtimeseriesplot-render.png")));

    // Against the control image: at most 1.5 % of the pixels may differ
    // noticeably (anti-aliasing, font hinting); the differences are kept.
    const double share = qmxtest::ShareDifferingFromControl(image, QStringLiteral("charts/xtimeseriesplot-render.png"),
                                                            QStringLiteral("xtimeseriesplot-render-difference.png"),
                                                            0.015);
    QVERIFY2(share <= 0.015, qPrintable(QStringLiteral("%1 % of the pixels differ from the control image")
                                            .arg(share * 100, 0, 'f', 2)));
}

void TestXTimeSeriesPlot::zeroSizeRendersNothing()
{
    XTimeSeriesPlot plot(nullptr, nullptr);
    plot.resize(0, 0);
    // Both an empty chart and no chart at all give a null image, which callers can test for with
    // isNull().
    QVERIFY(RenderPlotToImage(&plot).isNull());
    QVERIFY(RenderPlotToImage(nullptr).isNull());
}

// A chart window of extreme shape would ask for a picture of billions of
// pixels: it is refused, with its size named, before memory is taken.
void TestXTimeSeriesPlot::pictureBeyondTheLimitIsRefused()
{
    // Has to exist before the rendering, so that the message sent there is collected.
    qmxtest::MessageCapture messages;
    XTimeSeriesPlot plot(nullptr, nullptr);
    // The short side of 2 is scaled by 600 to reach 1200, which makes the width 120,000,000 and
    // the picture 144 thousand million pixels.
    plot.resize(200000, 2);
    const QSize asked = RenderedImageSize(plot.size());
    // Widened to 64 bits before multiplying, since the product is far beyond the range of an int.
    QVERIFY(qint64(asked.width()) * asked.height() > XImageLimit::kMostPixels);
    QVERIFY(RenderPlotToImage(&plot).isNull());
    QCOMPARE(messages.Texts().size(), 1);
    // The message is meant for a reader, so its numbers are expected in the default locale's form,
    // with whatever group separators that has.
    const QString named = QLocale().toString(asked.width()) + QStringLiteral(" x ") + QLocale().toString(1200);
    QVERIFY2(messages.Texts().first().contains(named), qPrintable(messages.Texts().first()));
}

void TestXTimeSeriesPlot::labels_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("label");
    QTest::newRow("origin") << 0.0 << "01/01/1900";
    QTest::newRow("a second short of a day") << 86399.0 << "01/01/1900";
    QTest::newRow("one day") << 86400.0 << "01/02/1900";
    // Times before the reference must round down to the day they fall in. Cutting -0.5 towards
    // zero would give day 0 and the label 01/01/1900.
    QTest::newRow("half a second before") << -0.5 << "12/31/1899";
    QTest::newRow("a day before") << -86400.0 << "12/31/1899";
    QTest::newRow("1850") << XUtility::DateAndTimeToSeconds(QDate(1850, 6, 30), QTime(23, 59, 59)) << "06/30/1850";
    // The day daylight saving starts has 23 hours and the day it ends 25:
    // counted as calendar days, their last minutes stay on them.
    QTest::newRow("spring forward, late")
        << XUtility::DateAndTimeToSeconds(QDate(2021, 3, 14), QTime(23, 30)) << "03/14/2021";
    QTest::newRow("fall back, late") << XUtility::DateAndTimeToSeconds(QDate(2021, 11, 7), QTime(23, 59, 59))
                                     << "11/07/2021";
    QTest::newRow("fall back, next midnight") << XUtility::DateAndTimeToSeconds(QDate(2021, 11, 8), QTime(0, 0))
                                              << "11/08/2021";
}

void TestXTimeSeriesPlot::labels()
{
    QFETCH(double, seconds);
    QFETCH(QString, label);
    XScaleDraw draw;
    // The labels count from the draw's own base date, so it must be the reference that
    // DateAndTimeToSeconds() also counts from, or the two would drift apart.
    QCOMPARE(draw.baseDateTime, XUtility::ReferenceDateTime());
    QCOMPARE(draw.label(seconds).text(), label);
}

void TestXTimeSeriesPlot::threeTimeBases_data()
{
    QTest::addColumn<QDateTime>("when");
    // The rows are local wall-clock times. Those on the changeover days keep clear of the hour
    // that is skipped in spring and the one that occurs twice in autumn, as such a time has no
    // single instant to compare with.
    auto local = [](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
    };
    QTest::newRow("1890") << local(1890, 2, 3, 4, 5);
    // Ten minutes before the reference, so a small negative number of seconds that must still be
    // labelled 1899.
    QTest::newRow("1899 New Year's Eve late") << local(1899, 12, 31, 23, 50);
    QTest::newRow("1900 first hour") << local(1900, 1, 1, 0, 30);
    QTest::newRow("before spring forward") << local(2021, 3, 14, 1, 30);
    QTest::newRow("after spring forward") << local(2021, 3, 14, 3, 30);
    QTest::newRow("spring forward, late") << local(2021, 3, 14, 23, 45);
    QTest::newRow("fall back, early") << local(2021, 11, 7, 0, 30);
    QTest::newRow("fall back, late") << local(2021, 11, 7, 23, 45);
    QTest::newRow("summer") << local(2023, 7, 1, 12, 0);
}

void TestXTimeSeriesPlot::threeTimeBases()
{
    // One instant in the three bases: seconds since 1900 (records and chart
    // axes), milliseconds since 1900 (project time periods, the picked
    // level) and seconds since 1970 UTC (the QCustomPlot charts), each read
    // back to the date the axis labels.
    QFETCH(QDateTime, when);
    const QString expected = when.date().toString(QStringLiteral("MM/dd/yyyy"));
    XScaleDraw draw;
    const double seconds = XUtility::DateTimeToSeconds(when);
    QCOMPARE(draw.label(seconds).text(), expected);
    // The rows are whole seconds, so the product is exact in a double and dividing by 1000 gives
    // the same number back; the label can't slip to a neighbouring day.
    const double milliseconds = seconds * 1000.0;
    QCOMPARE(draw.label(milliseconds / 1000.0).text(), expected);
    // These seconds count from 1970 in UTC, so the zone's offset at that date takes part in both
    // directions. Reading them back as local time must return the same day.
    const qint64 epochSeconds = when.toSecsSinceEpoch();
    const QDateTime fromEpoch = QDateTime::fromSecsSinceEpoch(epochSeconds, Qt::LocalTime);
    QCOMPARE(fromEpoch.date(), when.date());
    QCOMPARE(draw.label(XUtility::DateTimeToSeconds(fromEpoch)).text(), expected);
    // And back: the axis value gives the same wall-clock time.
    QCOMPARE(XUtility::SecondsToDateTime(seconds), when);
}

void TestXTimeSeriesPlot::legendCheck()
{
    XTimeSeriesPlot plot(nullptr, nullptr);
    auto* curve = new XPlotCurve(QStringLiteral("1"));
    curve->setPen(QPen(Qt::blue, 2, Qt::DashLine));
    curve->attach(&plot);
    plot.LegendCheckedSlot(curve, true);
    // Checking the entry sets width 3 and unchecking it width 1, both with a solid line. The
    // colour is kept, but the dash pattern from before is not put back.
    QCOMPARE(curve->pen(), QPen(Qt::blue, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Through Qwt 6.1's legend signal form.
    plot.LegendChecked(plot.itemToInfo(curve), false, 0);
    QCOMPARE(curve->pen(), QPen(Qt::blue, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    plot.LegendCheckedSlot(nullptr, true); // nothing to do
}

void TestXTimeSeriesPlot::pictureOfSeveralCurvesKeysThem()
{
    XTimeSeriesPlot plot(nullptr, nullptr);
    plot.setCanvasBackground(Qt::white);
    const QList<QColor> colours{QColor(200, 30, 40), QColor(20, 150, 60), QColor(30, 60, 210)};
    for (int i = 0; i < colours.size(); ++i) {
        auto* curve = new XPlotCurve(QStringLiteral("well %1").arg(i + 1));
        curve->setPen(QPen(colours.at(i), 1));
        // The curves are shifted up by one each so that they don't cover one another.
        curve->setSamples(QVector<QPointF>{{0, 1.0 + i}, {1e8, 4.0 + i}, {2e8, 2.0 + i}});
        curve->attach(&plot);
    }
    // A curve without points is not keyed.
    auto* empty = new XPlotCurve(QStringLiteral("no levels"));
    // A colour used nowhere else in the chart, so not finding it means that the curve has no entry
    // in the key.
    empty->setPen(QPen(QColor(250, 200, 0), 1));
    empty->attach(&plot);
    plot.resize(800, 600);
    plot.replot();
    const QImage image = RenderPlotToImage(&plot);
    QCOMPARE(image.size(), QSize(1600, 1200));
    // A key entry is a block of its curve's colour, which no thin line makes.
    const auto keyed = [&image](const QColor& colour) {
        // The limits keep the whole 24 by 8 block inside the image. Blocks are tried at even
        // positions only, so an entry has to be at least 25 by 9 pixels to be found wherever it
        // lies.
        for (int y = 0; y + 8 <= image.height(); y += 2)
            for (int x = 0; x + 24 <= image.width(); x += 2) {
                bool block = true;
                // Each pixel must match exactly, alpha included, so smoothed edges don't count;
                // the first mismatch ends both inner loops.
                for (int dy = 0; dy < 8 && block; ++dy)
                    for (int dx = 0; dx < 24 && block; ++dx)
                        block = image.pixel(x + dx, y + dy) == colour.rgb();
                if (block)
                    return true;
            }
        return false;
    };
    for (const QColor& colour : colours)
        QVERIFY2(keyed(colour), qPrintable(colour.name()));
    QVERIFY(!keyed(QColor(250, 200, 0)));
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/xtimeseriesplot-keyed.png")));
}

void TestXTimeSeriesPlot::timeTicksOnCalendarDays_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    // The step is what the chart asks for in days; the ticks must fall on round calendar dates
    // near that spacing. 2415 days, about 6.6 years, becomes ten years.
    QTest::addColumn<double>("stepDays");
    QTest::addColumn<QStringList>("ticks");
    // The start is one day after 01/01/1960, so that tick is outside the axis and the first one is
    // 1970. The next after 2020 would be 2030, past the end.
    QTest::newRow("66 years, a tenth of them a step") << QDate(1960, 1, 2) << QDate(2026, 6, 30) << 2415.0
                                                      << QStringList{"01/01/1970", "01/01/1980", "01/01/1990",
                                                                     "01/01/2000", "01/01/2010", "01/01/2020"};
    QTest::newRow("ten years") << QDate(2013, 3, 5) << QDate(2023, 3, 5) << 366.0
                               << QStringList{"01/01/2014", "01/01/2015", "01/01/2016", "01/01/2017", "01/01/2018",
                                              "01/01/2019", "01/01/2020", "01/01/2021", "01/01/2022", "01/01/2023"};
    QTest::newRow("five years of half years") << QDate(2018, 2, 10) << QDate(2020, 8, 1) << 183.0
                                              << QStringList{"07/01/2018", "01/01/2019", "07/01/2019", "01/01/2020",
                                                             "07/01/2020"};
    // 37 days becomes one month. The ticks are on the first of each month, though the months
    // differ in length.
    QTest::newRow("a year of months") << QDate(2022, 1, 15) << QDate(2022, 6, 20) << 37.0
                                      << QStringList{"02/01/2022", "03/01/2022", "04/01/2022", "05/01/2022",
                                                     "06/01/2022"};
    // Half months tick on the 1st and the 16th. The axis starts on a tick, which is kept, so the
    // start belongs to the range.
    QTest::newRow("a season of half months") << QDate(2022, 9, 1) << QDate(2022, 11, 30) << 10.0
                                             << QStringList{"09/01/2022", "09/16/2022", "10/01/2022", "10/16/2022",
                                                            "11/01/2022", "11/16/2022"};
    // Weeks have no round date to fall on, so they are counted in sevens from the start of the
    // axis; the next one, 03/03/2022, is beyond the end.
    QTest::newRow("a month of weeks") << QDate(2022, 2, 3) << QDate(2022, 3, 1) << 6.0
                                      << QStringList{"02/03/2022", "02/10/2022", "02/17/2022", "02/24/2022"};
    // Here the axis values are negative, and the half years must still fall on January and July.
    QTest::newRow("before the reference") << QDate(1890, 6, 1) << QDate(1893, 6, 1) << 200.0
                                          << QStringList{"07/01/1890", "01/01/1891", "07/01/1891", "01/01/1892",
                                                         "07/01/1892", "01/01/1893"};
}

void TestXTimeSeriesPlot::timeTicksOnCalendarDays()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(double, stepDays);
    QFETCH(QStringList, ticks);
    // The chart as the viewers dress it, its time axis set as they set it.
    XTimeSeriesPlot plot(nullptr, nullptr);
    plot.DressFromOptions(chartOptions(), QStringLiteral("Helvetica"));
    const QDateTime base = XUtility::ReferenceDateTime();
    const double x0 = XUtility::DateTimeToSeconds(QDateTime(start, QTime(0, 0)));
    const double x1 = XUtility::DateTimeToSeconds(QDateTime(end, QTime(0, 0)));
    // The axis must show the same days when it runs from late to early; only its ends are swapped,
    // the step stays positive.
    for (const bool inverted : {false, true}) {
        if (inverted)
            plot.setAxisScale(QwtPlot::xBottom, x1, x0, stepDays * 86400.0);
        else
            plot.setAxisScale(QwtPlot::xBottom, x0, x1, stepDays * 86400.0);
        // setAxisScale() only stores the request. The ticks are worked out here, and
        // axisScaleDiv() would otherwise return the earlier division.
        plot.updateAxes();
        QList<double> major = plot.axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick);
        // A reversed axis may list its ticks from late to early, while the expected dates are in
        // ascending order.
        std::sort(major.begin(), major.end());
        QStringList shown;
        // Turns the seconds into dates with the axis's own function, so the days compared are
        // those a reader of the chart would see.
        for (double t : major)
            shown << XScaleDraw::LabelDate(base, t).toString(QStringLiteral("MM/dd/yyyy"));
        QCOMPARE(shown, ticks);
    }
}

QMX_TEST_MAIN(TestXTimeSeriesPlot)
#include "tst_xtimeseriesplot.moc"
