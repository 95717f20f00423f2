// The two viewer bases: their forms, the data rectangle in each mode, the
// clean-up of curves, focus curves and extra items, highlighting, the
// viewers' settings, and printing a chart to a PDF file.
#include "charts/xchartcontext.h"
#include "charts/xdataviewerdialog.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"
#include "charts/xviewersettings.h"
#include "charts/xwqviewerdialogbase.h"
#include "data/xsettings.h"
#include "map/printpreviewdialog.h"
#include "qmxtest.h"

#include <qwt_plot_marker.h>

#include <QHeaderView>
#include <QMenu>
#include <QPrinter>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>

// Builds each viewer base directly and checks it through its public members, without a subclass of
// the real program. Curve() makes curves whose destruction raises one shared counter, so the
// clean-up tests can tell a curve left alive from one deleted exactly once; they zero the counter
// just before the step they measure. AddChart() supplies the chart and zoomer that the bases do
// not create themselves, and tests that leave it out cover the chartless state. The current time
// period reaches the viewers through the global XChartContext provider, which is cleared after
// every test. Printing runs through the real modal preview, driven by a timer queued before it
// opens.
Q_DECLARE_METATYPE(QVector<QPointF>)

namespace {
// Shared by the whole program and never reset on its own: dialogs destroyed at the end of one test
// add to it too, so a test must set it to 0 before counting.
int g_deletedCurves = 0;

// The viewers hold these as XPlotCurve pointers. The base destructor is virtual, so a delete
// through such a pointer still reaches the counter.
class CountedCurve : public XPlotCurve
{
public:
    using XPlotCurve::XPlotCurve;
    ~CountedCurve() override { ++g_deletedCurves; }
};

// The caller gets a bare pointer that nothing owns yet. It has to be put in a viewer's list or
// focus pointer, or attached to a chart, for something to delete it.
CountedCurve* Curve(const QString& title, const QVector<QPointF>& samples, bool secondary = false)
{
    auto* curve = new CountedCurve(title);
    curve->setSamples(samples);
    curve->secondary = secondary;
    return curve;
}

// A viewer as the subclasses build one: the chart with its zoomer in row 0.
template <class Dialog>
void AddChart(Dialog* dialog)
{
    // The chart goes into grid row 1, which leaves row 0 free for the splitter of SettingsViewer.
    dialog->plot = new XTimeSeriesPlot(dialog, dialog);
    // With auto-delete on, a Qwt plot deletes the items still attached when it is destroyed.
    // Curves that a test attaches but never lists are released this way.
    dialog->plot->setAutoDelete(true);
    dialog->gridLayout->addWidget(dialog->plot, 1, 0);
    dialog->plot->zoomer = new XScrollZoomer(dialog->plot->canvas());
}

// The names of the listed widgets in the order of the focus chain from the first.
QStringList FocusOrder(QWidget* first, const QStringList& names)
{
    // The focus chain is a ring that also runs through widgets nobody asked about, such as the
    // inner parts of compound ones. Filtering by object name leaves the tab order of interest,
    // starting at the given widget.
    QStringList order;
    QWidget* w = first;
    // The test comes after the body because the walk starts and ends at the same widget; checked
    // first, the loop would stop before noting anything.
    do {
        if (names.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first);
    return order;
}

// Runs the modal print preview that the action opens and prints its page.
QString PrintThroughPreview(QAction* print, const QString& pdf, QString* caller)
{
    // The timer has to be queued before the action is triggered: trigger() does not return while
    // the modal preview is open, so the lambda runs inside the preview's own event loop. If no
    // preview is active it returns early and the caller string stays empty, which the test then
    // sees as a mismatch.
    QTimer::singleShot(0, [pdf, caller] {
        auto* preview = qobject_cast<PrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        *caller = preview->GroupSuffix();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        preview->PrintImage(&printer);
        // Closes the preview and so ends its event loop; without it trigger() would never return
        // and the test would hang.
        preview->reject();
    });
    print->trigger();
    return pdf;
}
} // namespace

// Each slot builds its own dialogs, so tests share only the deletion counter, the context provider
// and the stored settings.
class TestXDataViewerDialog : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void dataViewerForm();
    void qualityViewerForm();
    void dataRect_data();
    void dataRect();
    void removeAllCurves();
    void removeFocusCurvesAndExtras();
    void destroyWithoutChart();
    void highlightCurve();
    void settings();
    void headerStateOfAnotherVersion();
    void printToPdf();
};

// Qt Test calls this after each test function and each data row, also after a failed one, so a
// time period set for one row can't leak into the next.
void TestXDataViewerDialog::cleanup()
{
    XChartContext::SetProvider(nullptr);
}

// Checks the form as constructed, then the calls that must tolerate a missing chart, and only at
// the end shows the dialog and closes it with its button.
void TestXDataViewerDialog::dataViewerForm()
{
    XDataViewerDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("XDataViewerDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Data Viewer"));
    QCOMPARE(dialog.size(), QSize(1127, 668));
    QCOMPARE(dialog.font().family(), QStringLiteral("Segoe UI"));
    QVERIFY(dialog.isSizeGripEnabled());
    QCOMPARE(dialog.gridLayout->spacing(), 6);
    QCOMPARE(dialog.gridLayout->contentsMargins(), QMargins(11, 11, 11, 11));
    QCOMPARE(dialog.cbShowDubiousData->text(), QStringLiteral(" Dubious Data"));
    QCOMPARE(dialog.cbShowEDDMarks->toolTip(), QStringLiteral("Check to display EDD marks in  the chart"));
    QCOMPARE(dialog.pbPanto->toolTip(), QStringLiteral("Pan to the selected well"));
    QCOMPARE(dialog.pbGoto->shortcut(), QKeySequence(QStringLiteral("Alt+Z")));
    QCOMPARE(dialog.buttonOk->text(), QStringLiteral("&Close"));
    QCOMPARE(dialog.progressLabel->text(), QStringLiteral("Retrieving Data from USGS:"));
    // A maximum equal to the default minimum of 0 makes Qt show a busy bar with no percentage,
    // fitting a download of unknown length.
    QCOMPARE(dialog.progressBar->maximum(), 0);
    QCOMPARE(dialog.progressBar->maximumWidth(), 80);
    QVERIFY(!dialog.progressBar->isTextVisible());
    QVERIFY(dialog.buttonOk->isDefault());
    QVERIFY(!dialog.pbOptions->isDefault());
    QVERIFY(dialog.pbOptions->autoDefault());
    QVERIFY(!dialog.pbAction->autoDefault());
    // isHidden() is used rather than isVisible() because the dialog is not shown yet: every child
    // is still invisible, but only those hidden explicitly report isHidden().
    QVERIFY(dialog.cbShowDynamicWL->isHidden());
    QVERIFY(dialog.cbShowEDDMarks->isHidden());
    QVERIFY(dialog.progressBar->isHidden());
    QVERIFY(!dialog.cbShowDubiousData->isHidden());
    QCOMPARE(dialog.pbAction->menu(), dialog.actionMenu);
    // Separators have no text, so they are written as "-" to make their place in the menu part of
    // the comparison.
    QStringList actions;
    for (QAction* a : dialog.actionMenu->actions())
        actions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(actions, QStringList({"Export Data", "Save Chart", "Print Chart"}));
    const QStringList tabs{"cbShowDubiousData", "cbShowDynamicWL", "cbShowEDDMarks", "pbPanto",
                           "pbGoto",            "pbOptions",       "pbAction",       "buttonOk"};
    QCOMPARE(FocusOrder(dialog.cbShowDubiousData, tabs), tabs);
    QVERIFY(!dialog.plot && !dialog.focusCurve && !dialog.secondaryFocusCurve && !dialog.closing);
    // Without a chart, printing, saving and removing do nothing.
    dialog.Print_Clicked();
    dialog.Save_Clicked();
    dialog.RemoveExtraItems();
    dialog.RemoveAllCurves();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xdataviewerdialog.png")));
    QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
}

// The same kind of check for the water-quality form, whose menu has a separator after the export
// entry and whose unit and method fields start hidden together with their labels.
void TestXDataViewerDialog::qualityViewerForm()
{
    XWQViewerDialogBase dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("XWQViewerDialogBase"));
    QCOMPARE(dialog.size(), QSize(1052, 777));
    QCOMPARE(dialog.labelAnalyte->text(), QStringLiteral("Parameter:"));
    QCOMPARE(dialog.labelUnit->text(), QStringLiteral(" Unit:"));
    QCOMPARE(dialog.cbAnalyte->minimumWidth(), 250);
    QCOMPARE(dialog.cbLogarithm->text(), QStringLiteral("Use Log Scale for the Y-Axis"));
    QCOMPARE(dialog.cbShowDubiousData->text(), QStringLiteral("Include dubious data in the chart"));
    QCOMPARE(dialog.pbPanto->toolTip(), QStringLiteral("Go to the selected well"));
    QVERIFY(dialog.cbUnit->isHidden() && dialog.labelUnit->isHidden());
    QVERIFY(dialog.cbMeasurementMethod->isHidden() && dialog.labelMeasurementMethod->isHidden());
    QVERIFY(!dialog.cbLogarithm->isHidden());
    QStringList actions;
    for (QAction* a : dialog.actionMenu->actions())
        actions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(actions, QStringList({"Export Data", "-", "Save Chart", "Print Chart"}));
    const QStringList tabs{"cbAnalyte", "cbMeasurementMethod", "cbUnit", "cbLogarithm", "cbShowDubiousData",
                           "pbPanto",   "pbGoto",              "pbOptions", "pbAction", "buttonOk"};
    QCOMPARE(FocusOrder(dialog.cbAnalyte, tabs), tabs);
    QVERIFY(dialog.buttonOk->isDefault());
    // The base creates neither a control table nor a chart, so code working on the base has to
    // expect null in both.
    QVERIFY(!dialog.controlTable && !dialog.plot);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xwqviewerdialogbase.png")));
}

// Each row gives a mode and the rectangle expected from one fixed set of curves. Mode 1 takes all
// data, 0 and 2 the current period, and any other mode, here 5, an empty rectangle.
void TestXDataViewerDialog::dataRect_data()
{
    QTest::addColumn<bool>("quality"); // the water-quality base
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("period");  // a current time period is known: [1000, 2000] s
    QTest::addColumn<bool>("withCurves");
    QTest::addColumn<QRectF>("expected"); // left, top (largest y), right, bottom (smallest y)
    // The top is the largest y, so these rectangles have a negative height. They must not be
    // normalized, or top and bottom would change places.
    auto r = [](double l, double t, double right, double b) { return QRectF(QPointF(l, t), QPointF(right, b)); };
    // Curves: "1" at x 500..2500 with y 1..5, secondary "2" at 0..3000 with
    // y -10..50, focus curve at 1500 with y 7.
    QTest::newRow("all data") << false << 1 << true << true << r(500, 7, 2500, 1);
    // The secondary curve widens x to 0..3000 and y to -10..50. In the row above the same curve is
    // ignored, and the focus curve's 7 lifts the top over the 5 of curve "1".
    QTest::newRow("all data, quality base counts secondary") << true << 1 << true << true << r(0, 50, 3000, -10);
    // Within 1000..2000 curve "1" has y 2, 3 and 4, and the focus curve adds 7 at 1500, hence
    // 2..7. Samples outside the period don't count towards y.
    QTest::newRow("current period") << false << 0 << true << true << r(1000, 7, 2000, 2);
    QTest::newRow("mode 2 is the period too") << false << 2 << true << true << r(1000, 7, 2000, 2);
    // Inside the period the secondary curve contributes y 0 at 1000 and 40 at 2000, which outdo
    // curve "1" and the focus curve on both sides.
    QTest::newRow("period, quality base") << true << 0 << true << true << r(1000, 40, 2000, 0);
    QTest::newRow("no period known: all data") << false << 0 << false << true << r(500, 7, 2500, 1);
    // The period still sets left and right when there is nothing to plot; only y falls back to 0.
    QTest::newRow("period without samples") << false << 0 << true << false << r(1000, 0, 2000, 0);
    QTest::newRow("all data without curves") << false << 1 << true << false << r(0, 0, 0, 0);
    QTest::newRow("other mode") << false << 5 << true << true << r(0, 0, 0, 0);
}

// GetDataRect() is called on the concrete dialog through a function object, while the curves are
// filled in through XViewerCurves, the base both dialogs share. One body can so serve both kinds.
void TestXDataViewerDialog::dataRect()
{
    QFETCH(bool, quality);
    QFETCH(int, mode);
    QFETCH(bool, period);
    QFETCH(bool, withCurves);
    QFETCH(QRectF, expected);
    XChartContext::SetProvider([period] {
        XChartContext context;
        // Without a period the callback stays empty, which is the "no period known" case: mode 0
        // then gives the same rectangle as mode 1.
        if (period) {
            context.currentTimePeriod = [](double* start, double* end) {
                *start = 1000 * 1000.0;
                *end = 2000 * 1000.0;
                return true;
            };
        }
        return context;
    });
    std::unique_ptr<QWidget> dialog;
    XViewerCurves* lists = nullptr;
    std::function<QRectF(int)> dataRect;
    if (quality) {
        auto* d = new XWQViewerDialogBase;
        dialog.reset(d);
        lists = d;
        dataRect = [d](int m) { return d->GetDataRect(m); };
    } else {
        auto* d = new XDataViewerDialog;
        dialog.reset(d);
        lists = d;
        dataRect = [d](int m) { return d->GetDataRect(m); };
    }
    if (withCurves) {
        lists->curves << Curve("1", {{500, 1}, {1000, 2}, {1500, 3}, {2000, 4}, {2500, 5}});
        lists->curves << Curve("2", {{0, -10}, {1000, 0}, {2000, 40}, {3000, 50}}, true);
        // A null entry in the list has to be skipped when the rectangle is computed.
        lists->curves << nullptr;
        lists->focusCurve = Curve("f", {{1500, 7}});
        // The secondary focus curve never counts.
        lists->secondaryFocusCurve = Curve("s", {{1500, 1000}, {-5000, -1000}});
    }
    const QRectF rect = dataRect(mode);
    QCOMPARE(rect.left(), expected.left());
    QCOMPARE(rect.right(), expected.right());
    QCOMPARE(rect.top(), expected.top());
    QCOMPARE(rect.bottom(), expected.bottom());
    // Takes the null entry out again before the dialog is destroyed and cleans up its list.
    lists->curves.removeAll(nullptr);
}

// Covers three cases in turn: listed curves with markers and selections, an empty list with a
// selection left over, and the water-quality base with a focus curve outside the list.
void TestXDataViewerDialog::removeAllCurves()
{
    XDataViewerDialog dialog;
    AddChart(&dialog);
    auto* a = Curve("1", {{0, 0}, {1, 1}});
    auto* b = Curve("2", {{0, 1}, {1, 0}});
    a->attach(dialog.plot);
    b->attach(dialog.plot);
    a->SetHighlightMarker(0.5, 0.5);
    a->AddValueMarker(1, 0.2, 0.2, XPlotCurve::PlainCross);
    dialog.curves << a << b;
    dialog.focusCurve = b; // also listed: forgotten when it goes
    dialog.plot->zoomer->SelectCurve(a);
    dialog.plot->zoomer->SelectSecondaryCurve(b);
    g_deletedCurves = 0;
    dialog.RemoveAllCurves();
    // Two deletions for three references: b is both listed and the focus curve, yet must be
    // deleted once and its pointer cleared.
    QCOMPARE(g_deletedCurves, 2);
    QVERIFY(dialog.curves.isEmpty());
    QVERIFY(!dialog.focusCurve);
    QVERIFY(!dialog.plot->zoomer->selectedCurve);
    QVERIFY(!dialog.plot->zoomer->selectedSecondaryCurve);
    QVERIFY(dialog.plot->itemList().isEmpty()); // markers went with their curves
    // On an empty list, with a chart: the selection is still cleared.
    auto* c = Curve("3", {{0, 0}, {1, 1}});
    // This curve is on the chart but not in the list, so RemoveAllCurves() only drops the
    // selection; the chart deletes the curve when the dialog goes.
    c->attach(dialog.plot);
    dialog.plot->zoomer->SelectCurve(c);
    dialog.RemoveAllCurves();
    QVERIFY(!dialog.plot->zoomer->selectedCurve);
    // The water-quality base leaves its focus curves alone.
    XWQViewerDialogBase quality;
    AddChart(&quality);
    auto* focus = Curve("f", {{0, 0}, {1, 1}});
    focus->attach(quality.plot);
    quality.focusCurve = focus;
    quality.curves << Curve("q", {{0, 0}, {1, 1}});
    quality.curves.first()->attach(quality.plot);
    quality.RemoveAllCurves();
    // The cast gives both sides the same pointer type for QCOMPARE. The one item left on the chart
    // is this focus curve, the listed one being gone.
    QCOMPARE(quality.focusCurve, static_cast<XPlotCurve*>(focus));
    QCOMPARE(quality.plot->itemList().size(), 1);
}

// RemoveFocusCurves() and RemoveExtraItems() each clear their own share: the first takes the two
// curves with their markers and the selection, and leaves the extra marker to the second.
void TestXDataViewerDialog::removeFocusCurvesAndExtras()
{
    XDataViewerDialog dialog;
    AddChart(&dialog);
    auto* focus = Curve("f", {{0, 0}, {1, 1}});
    auto* secondary = Curve("s", {{0, 0}, {1, 1}});
    focus->attach(dialog.plot);
    secondary->attach(dialog.plot);
    focus->SetHighlightMarker(0.5, 0.5);
    focus->AddValueMarker(3, 0.1, 0.1, XPlotCurve::PlainCross);
    secondary->SetHighlightMarker(0.5, 0.5);
    dialog.focusCurve = focus;
    dialog.secondaryFocusCurve = secondary;
    dialog.plot->zoomer->SelectCurve(focus);
    auto* extra = new QwtPlotMarker;
    extra->attach(dialog.plot);
    dialog.extraItems << extra;
    g_deletedCurves = 0;
    dialog.RemoveFocusCurves();
    QCOMPARE(g_deletedCurves, 2);
    QVERIFY(!dialog.focusCurve && !dialog.secondaryFocusCurve);
    QVERIFY(!dialog.plot->zoomer->selectedCurve);
    QCOMPARE(dialog.plot->itemList().size(), 1); // the extra marker only
    dialog.RemoveExtraItems();
    QVERIFY(dialog.extraItems.isEmpty());
    QVERIFY(dialog.plot->itemList().isEmpty());
}

// Each inner block destroys a dialog at its closing brace, and the count after it shows what the
// destructor released: neither a leak nor a second delete is allowed.
void TestXDataViewerDialog::destroyWithoutChart()
{
    g_deletedCurves = 0;
    {
        XWQViewerDialogBase quality;
        quality.curves << Curve("1", {{0, 0}}) << Curve("2", {{0, 0}});
        quality.focusCurve = Curve("f", {{0, 0}});
    }
    // Two listed curves and the separate focus curve; with no chart to own them, the dialog itself
    // has to delete all three.
    QCOMPARE(g_deletedCurves, 3);
    g_deletedCurves = 0;
    {
        // Curves that never reached a chart are not lost either.
        XDataViewerDialog viewer;
        auto* shared = Curve("1", {{0, 0}});
        viewer.curves << shared << Curve("2", {{0, 0}});
        viewer.focusCurve = shared;
    }
    // The shared curve counts once, so the result is 2 and not 3: the destructor must recognise a
    // focus curve that is also in the list.
    QCOMPARE(g_deletedCurves, 2);
    g_deletedCurves = 0;
    {
        // With a chart, the chart deletes what is on it.
        XDataViewerDialog viewer;
        AddChart(&viewer);
        viewer.curves << Curve("1", {{0, 0}});
        viewer.curves.first()->attach(viewer.plot);
    }
    QCOMPARE(g_deletedCurves, 1);
}

// A match widens the pen from 1 to 2 and raises the curve. An unknown title returns false, but is
// not without effect: it also takes back the earlier highlight.
void TestXDataViewerDialog::highlightCurve()
{
    XWQViewerDialogBase dialog;
    AddChart(&dialog);
    auto* a = Curve("1", {{0, 0}, {1, 1}});
    auto* b = Curve("2", {{0, 1}, {1, 0}});
    a->setPen(QPen(Qt::red, 1));
    b->setPen(QPen(Qt::blue, 1));
    a->attach(dialog.plot);
    b->attach(dialog.plot);
    dialog.curves << a << b;
    QVERIFY(!dialog.HighlightCurve(QStringLiteral("9")));
    QCOMPARE(a->pen().width(), 1);
    QCOMPARE(b->pen().width(), 1);
    QVERIFY(dialog.HighlightCurve(QStringLiteral("1")));
    QCOMPARE(a->pen().width(), 2);
    // Curve a was attached first, so b would be last in the list if highlighting did not raise a.
    QCOMPARE(dialog.plot->itemList().last(), static_cast<QwtPlotItem*>(a)); // drawn last, on top
    QVERIFY(!dialog.HighlightCurve(QStringLiteral("9")));
    QCOMPARE(a->pen().width(), 1);
    QVERIFY(!dialog.plot->zoomer->selectedCurve);
}

namespace {
// A viewer with a splitter between its control table and its data table.
class SettingsViewer : public XDataViewerDialog
{
    Q_OBJECT
public:
    SettingsViewer()
    {
        splitter = new QSplitter(Qt::Vertical, this);
        control = new QTableWidget(3, 4, splitter);
        data = new QTableWidget(3, 5, splitter);
        gridLayout->addWidget(splitter, 0, 0);
    }
    QSplitter* splitter;
    QTableWidget* control;
    QTableWidget* data;
};
} // namespace

// Saves from one viewer, which is destroyed, and restores into a fresh one, so the values can only
// have come from the settings.
void TestXDataViewerDialog::settings()
{
    {
        SettingsViewer viewer;
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.setGeometry(40, 60, 900, 640);
        viewer.splitter->setSizes({100, 400});
        // The two tables get different widths in different columns, so a mix-up of their header
        // states would be noticed.
        viewer.control->horizontalHeader()->resizeSection(1, 171);
        viewer.data->horizontalHeader()->resizeSection(2, 133);
        SaveViewerSettings(&viewer, viewer.splitter, viewer.control->horizontalHeader(),
                           viewer.data->horizontalHeader());
    }
    // Settings are grouped by program version and viewer class, with 0.0 standing in when the
    // application has no version.
    const QString group = QCoreApplication::applicationVersion().isEmpty()
                            ? QStringLiteral("0.0/SettingsViewerGeometry/")
                            : QCoreApplication::applicationVersion() + QStringLiteral("/SettingsViewerGeometry/");
    QCOMPARE(XSettings::Value(group + "HeaderStateVersion").toInt(), 4);
    QCOMPARE(XSettings::Value(group + "width").toInt(), 900);
    QVERIFY(XSettings::Value(group + "spv0").isValid() && XSettings::Value(group + "spv1").isValid());
    QVERIFY(!XSettings::Value(group + "ControlTableHorizontalHeaderState").toByteArray().isEmpty());
    SettingsViewer viewer;
    QVERIFY(RestoreViewerSettings(&viewer, viewer.splitter, viewer.control->horizontalHeader(),
                                  viewer.data->horizontalHeader()));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.size(), QSize(900, 640));
    QCOMPARE(viewer.control->horizontalHeader()->sectionSize(1), 171);
    QCOMPARE(viewer.data->horizontalHeader()->sectionSize(2), 133);
    // Only the order of the two sizes is compared, because a splitter scales the sizes it is given
    // to the height it has: 100 and 400 are kept as a proportion, not as pixels.
    const QList<int> sizes = viewer.splitter->sizes();
    QVERIFY2(sizes.at(0) < sizes.at(1), qPrintable(QStringLiteral("%1 %2").arg(sizes.at(0)).arg(sizes.at(1))));
}

// A header state is restored only if its stored version matches the current one, 4. Null for the
// splitter and the second header means there is nothing to save or restore for them.
void TestXDataViewerDialog::headerStateOfAnotherVersion()
{
    SettingsViewer viewer;
    viewer.control->horizontalHeader()->resizeSection(1, 171);
    SaveViewerSettings(&viewer, nullptr, viewer.control->horizontalHeader(), nullptr);
    const QString group = (QCoreApplication::applicationVersion().isEmpty() ? QStringLiteral("0.0")
                                                                            : QCoreApplication::applicationVersion())
                        + QStringLiteral("/SettingsViewerGeometry/");
    // Overwrites the version after saving, so a complete header state with width 171 is there and
    // only its version number rules it out.
    XSettings::SetValue(group + "HeaderStateVersion", 3);
    SettingsViewer other;
    const int before = other.control->horizontalHeader()->sectionSize(1);
    RestoreViewerSettings(&other, nullptr, other.control->horizontalHeader(), nullptr);
    // The column keeps the width it had before the restore instead of taking the stored 171.
    QCOMPARE(other.control->horizontalHeader()->sectionSize(1), before);
}

// Both bases go through the same steps; their print action and chart are fetched while the
// concrete type is known, since XDialog alone serves as the common owner.
void TestXDataViewerDialog::printToPdf()
{
    for (const bool quality : {false, true}) {
        std::unique_ptr<XDialog> dialog;
        QAction* print = nullptr;
        XTimeSeriesPlot* plot = nullptr;
        if (quality) {
            auto* d = new XWQViewerDialogBase;
            AddChart(d);
            print = d->printAction;
            plot = d->plot;
            dialog.reset(d);
        } else {
            auto* d = new XDataViewerDialog;
            AddChart(d);
            print = d->printAction;
            plot = d->plot;
            dialog.reset(d);
        }
        auto* curve = Curve("1", {{0, 0}, {1e6, 5}, {2e6, 2}});
        curve->setPen(QPen(Qt::red, 2));
        // Attached but not listed, so the curve belongs to the chart and is deleted with it.
        curve->attach(plot);
        plot->setTitle(QStringLiteral("Printed chart"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QString pdf = qmxtest::TestOutputDir()
                          + (quality ? QStringLiteral("/xwqviewerdialogbase-print.pdf")
                                     : QStringLiteral("/xdataviewerdialog-print.pdf"));
        // A file left by an earlier run would otherwise let the checks below pass without anything
        // having been printed.
        QFile::remove(pdf);
        QString caller;
        PrintThroughPreview(print, pdf, &caller);
        // Shows that the preview opened and was told which viewer called it. The names have no
        // leading X and no Base, so they are not the class names.
        QCOMPARE(caller, quality ? QStringLiteral("WQViewerDialog") : QStringLiteral("DataViewerDialog"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file starts with these five bytes, so an empty file or one in another format fails
        // here.
        QVERIFY(file.read(5) == "%PDF-");
        QVERIFY(file.size() > 10000); // the chart's picture is in it
    }
}

QMX_TEST_MAIN(TestXDataViewerDialog)
#include "tst_xdataviewerdialog.moc"
