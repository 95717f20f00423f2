// The groundwater user's journey: the wells of two counties imported and
// a band of them selected on the map, then their reports, cross sections,
// Piper diagrams and charts, each opened from the well's menu, baselines
// laid and reshaped on the map, the collection with its baselines saved
// and reopened, and last the chart window once the data service has stopped.
#include "journey.h"
#include "qmxbook.h"

#include "app/gappdata.h"
#include "app/logindialog.h"
#include "app/mainform.h"
#include "app/mapandtree.h"
#include "app/preferencesdialog.h"
#include "app/programshell.h"
#include "app/projectmember.h"
#include "app/startup.h"
#include "app/switchproject.h"
#include "app/userdata.h"
#include "app/viewmenu.h"
#include "app/xfilemenu.h"
#include "charts/attributetabledialog.h"
#include "charts/tableviewdialog.h"
#include "charts/xchart.h"
#include "charts/xstatusbarlabels.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "data/xserviceoutage.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include <QJsonArray>
#include "layers/climate/zweatherstation.h"
#include "layers/crosssection/wellattributedialog.h"
#include "layers/crosssection/xcrosssectionstate.h"
#include "layers/crosssection/xsetionplot.h"
#include "layers/grids/rastermapdialog.h"
#include "layers/grids/vrm.h"
#include "layers/grids/xrmfolder.h"
#include "layers/grids/xrmitem.h"
#include "layers/grids/zrm.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/groundwater/xgroundwaterlevelreportdialog.h"
#include "layers/groundwater/xgroundwaterqualityreportdialog.h"
#include "layers/groundwater/xwellconstructionreportdialog.h"
#include "layers/multicharts/addgroundwaterchart.h"
#include "layers/multicharts/quillmeregroundwatercharts.h"
#include "layers/piper/xmwpiperdiagramdialog.h"
#include "layers/piper/xpipersamplesplot.h"
#include "layers/piper/xpipersitesplot.h"
#include "layers/piper/xswpiperdiagramdialog.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/wellimportfromdbdialog.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "service/reportsetting.h"
#include "layers/wells/xstationsettingtable.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/xutility_service.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"
#include "ui_LoginDialog.h"
#include "ui_ProjectMember.h"
#include "ui_SwitchProject.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QThread>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkCommand.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <algorithm>
#include <memory>
#include "layers/crosssection/vbaseline.h"
#include "service/dbgwlbytimeperioddata.h"
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QScopeGuard>
#include "layers/crosssection/xsectionviewerdialog.h"
#include "charts/xcolorpicker.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "layers/groundwater/gwlevelmodel.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/groundwater/xwlviewerdialog.h"
#include "layers/surfacewater/xflowreportdialog.h"
#include "layers/surfacewater/xswqreportdialog.h"
#include "layers/surfacewater/xswstationreports.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/piper/vpiper.h"
#include "layers/piper/xpiperfolder.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/zpiper.h"
#include "layers/stiff/xstifffolder.h"
#include "layers/stiff/xstiffitem.h"
#include "layers/stiff/xstiffpropertytable.h"
#include "layers/stiff/xstiffsettingtable.h"
#include "layers/stiff/zstiff.h"
#include "layers/surfacewater/swstations.h"
#include "layers/surfacewater/vswstation.h"
#include "layers/surfacewater/xswstationfolder.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/climate/vweatherstation.h"
#include "layers/climate/weatherstationdialog.h"
#include "layers/climate/xweatherstationfolder.h"
#include "layers/climate/xweatherstationitem.h"
#include <vtkCamera.h>
#include "layers/grids/xcmipitem.h"
#include "layers/grids/xrgitem.h"
#include "layers/grids/xrgpropertytable.h"
#include "layers/grids/xrmpropertytable.h"
#include "layers/grids/zrg.h"
#include "layers/piper/xmspiperdiagramdialog.h"
#include "layers/piper/xsspiperdiagramdialog.h"
#include "layers/surfacewater/xswstationwindows.h"
#include "layers/piper/xpiperpropertytable.h"
#include "layers/piper/xpipersettingtable.h"
#include "layers/grids/landsatdialog.h"
#include "layers/grids/xlsfolder.h"
#include "layers/grids/xndviitem.h"
#include "layers/grids/xndvipropertytable.h"
#include "layers/grids/zndvi.h"
#include "layers/multicharts/quillmeresurfacewatercharts.h"
#include "layers/piper/xindividualsitepiperdiagramdialog.h"
#include "layers/piper/xpiperdiagramdialog.h"
#include "layers/piper/xpiperwindows.h"
#include "service/dbpiperdiagramdata.h"
#include "layers/climate/cdtimeseriesmodel.h"
#include "layers/climate/xcdtimeseriesviewerdialog.h"
#include "layers/climate/xweatherstationsymbolchecklistitem.h"
#include "layers/groundwater/gwproductionmodel.h"
#include "layers/groundwater/xgwproductionplot.h"
#include "layers/groundwater/xgwproductionreportdialog.h"
#include "layers/groundwater/xgwproductionviewerdialog.h"
#include "service/dbgwproductiondata.h"
#include "layers/grids/xnexradstageivitem.h"
#include "layers/grids/znexradstageiv.h"
#include "layers/surfacewater/xflowviewerdialog.h"
#include "layers/surfacewater/xswqviewerdialog.h"
#include "layers/surfacewater/qmflowmodel.h"
#include "layers/surfacewater/xflowplot.h"
#include "layers/surfacewater/xswqplot.h"
#include "layers/surfacewater/qmswqmodel.h"
#include "layers/groundwater/wellefficiencymodel.h"
#include "layers/groundwater/xweplot.h"
#include "layers/groundwater/xweviewerdialog.h"
#include "layers/groundwater/xwellefficiencyreportdialog.h"
#include "layers/groundwater/gwqmodel.h"
#include "layers/groundwater/xwqplot.h"
#include "layers/groundwater/xwqviewerdialog.h"
#include "service/dbwellefficiencydata.h"

using namespace journey;

class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void levelReportFromTheExportMenu();
    void qualityReportFromTheExportMenu();
    void constructionReportFromTheExportMenu();
    void multivariateChartOfTheCollection();
    void multiWellPiperDiagramFromTheWellMenu();
    void singleWellPiperDiagramFromTheWellMenu();
    // The baselines the cross-section steps lay over the wells cover some
    // of them on the map: these steps come after those that click the
    // band's well.
    void crossSectionThroughTheWells();
    void wellAttributesFromTheSection();
    void crossSectionViewerWithItsBaseline();
    void wellsAndBaselinesReopen();
    void crossSectionAlongTheTransect();
    // Last: the service does not come back.
    void chartWindowWithTheServiceStopped();
    void levelViewerPickWithTheServiceStopped();

private:
    // The cross-section viewer opened from the menu of a selected well
    // standing alone on the map (not covered by a baseline's handle); null,
    // with the reason in p.why, when none opened.
    XSectionViewerDialog* OpenCrossSections(XStationItem* item);
    // Whether the viewer's plot, as the user sees it, shows lithology blocks
    // in their coloured patterns; the count in *why otherwise.
    static bool SectionDrawn(XSectionViewerDialog* viewer, QString* why);
    // Whether the plot, as the user sees it, writes a label upward from the
    // ground at every well of its baseline that has a ground surface; the
    // wells without one in *why otherwise.
    static bool WellLabelsDrawn(XSectionViewerDialog* viewer, QString* why);
    // The viewer's "Close" clicked; whether the window went.
    static bool CloseCrossSections(XSectionViewerDialog* viewer);

    Program p{QStringLiteral("journeygroundwater")};
    QString m_document;
};

XSectionViewerDialog* TestJourney::OpenCrossSections(XStationItem* item)
{
    QString well;
    QPoint pixel;
    if (!p.WellStandingAlone(true, &well, &pixel)) {
        p.why = QStringLiteral("no selected well standing alone");
        return nullptr;
    }
    if (!p.WellMenu(well, pixel, {QStringLiteral("Cross Sections")}))
        return nullptr;
    auto* viewer = qobject_cast<XSectionViewerDialog*>(item->ViewerWindow(XStationWindows::CrossSectionViewer));
    if (!viewer || !QTest::qWaitForWindowExposed(viewer)) {
        p.why = QStringLiteral("no cross-section viewer showed");
        return nullptr;
    }
    return viewer;
}

bool TestJourney::CloseCrossSections(XSectionViewerDialog* viewer)
{
    QPointer<XSectionViewerDialog> open(viewer);
    QTest::mouseClick(viewer->Button(QStringLiteral("&Close")), Qt::LeftButton);
    return QTest::qWaitFor([&open] { return !open; });
}

bool TestJourney::SectionDrawn(XSectionViewerDialog* viewer, QString* why)
{
    const QImage image = viewer->Plot()->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            coloured += QColor(image.pixel(x, y)).saturation() > 60 ? 1 : 0;
    *why = QStringLiteral("%1 coloured pixels in the %2x%3 plot").arg(coloured).arg(image.width()).arg(image.height());
    return coloured > 100;
}

bool TestJourney::WellLabelsDrawn(XSectionViewerDialog* viewer, QString* why)
{
    XSetionPlot* plot = viewer->Plot();
    const QImage image = plot->grab().toImage();
    const CrossSectionBaseline* line = plot->CurrentBaseline();
    if (!line || line->xMax <= line->xMin || line->yMax <= line->yMin) {
        *why = QStringLiteral("no section drawn");
        return false;
    }
    // The plot's frame on screen: margins 15 and 45 across, 40 (with the
    // caption) and 35 down, no legend band.
    const int w = image.width(), h = image.height();
    const double xs = (w - 60) / (line->xMax - line->xMin);
    const double ys = (h - 75) / (line->yMax - line->yMin);
    QStringList unlabelled;
    int wells = 0;
    for (auto it = line->wellChainage.constBegin(); it != line->wellChainage.constEnd(); ++it) {
        const double ground = line->wellGroundSurface.value(it.key(), -999);
        if (ground == -999)
            continue;
        ++wells;
        const int px = int(it.value() * xs + 15);
        const int gy = int((h - 35) - (ground - line->yMin) * ys);
        int dark = 0;
        for (int y = 42; y < gy - 8; ++y)
            for (int x = px - 7; x <= px + 7; ++x) {
                const QColor c = image.pixelColor(x, y);
                dark += c.red() < 110 && c.green() < 110 && c.blue() < 110;
            }
        if (dark < 5)
            unlabelled << QString::number(it.key());
    }
    *why = QStringLiteral("%1 of %2 wells without a label: %3").arg(unlabelled.size()).arg(wells).arg(unlabelled.join(','));
    return wells > 0 && unlabelled.isEmpty();
}

void TestJourney::initTestCase()
{
    QString why;
    QVERIFY2(p.StartWithSelectedWell(&why), qPrintable(why));
    m_document = p.HomeFile(QStringLiteral("journeygroundwater.quill"));
}

void TestJourney::cleanupTestCase()
{
    p.End();
    p.StopService();
}

void TestJourney::cleanup()
{
    qmxtest::DisarmWhenShown();
}

// Groundwater reports: the level report from the well's Export menu.
void TestJourney::levelReportFromTheExportMenu()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    const QString exportEntry = QStringLiteral("Groundwater Level");
    const QString file = QFileInfo(m_document).dir().filePath(QStringLiteral("journey-levels.xlsx"));
    bool shown = false;
    qmxtest::WhenShown<XGroundwaterLevelReportDialog>([&](XGroundwaterLevelReportDialog* dialog) {
        shown = true;
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(2000, 1, 1));
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2024, 12, 31));
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/level-report-dialog.png"));
        qmxtest::AnswerFileDialog(file);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    QVERIFY2(p.BandWellMenu({QStringLiteral("Export"), exportEntry}), qPrintable(p.why));
    QVERIFY(shown);
    QVERIFY(QFileInfo(file).size() > 0);
    // The well's sheet holds its levels of the period as the service keeps
    // them, in the user's unit.
    const QJsonObject sheet = SheetHolding(qmxbook::ReadBook(file), QStringLiteral("Well ID:"), p.bandWell);
    QVERIFY(!sheet.isEmpty());
    const QStringList stored = p.Rows(
        QStringLiteral("SELECT GWLElevation FROM GroundwaterElevation WHERE WellID = %1 AND IsDubious = 0 AND "
                       "MeasurementDateTime >= '2000-01-01' AND MeasurementDateTime <= '2024-12-31 00:00:00' "
                       "ORDER BY MeasurementDateTime")
            .arg(p.bandWell));
    QString why;
    QVERIFY2(SameUpToOneFactor(NumbersBelow(sheet, QStringLiteral("Date/Time"), 1), stored, &why), qPrintable(why));
    const WellReportData& options = item->StationData()->levelReportData;
    QCOMPARE(options.secondOption, 1);
    QCOMPARE(options.periodEnd, XUtility::DateTimeToSeconds(QDateTime(QDate(2024, 12, 31), QTime(0, 0))));
    p.Shot(QStringLiteral("level-report"));
}

// Groundwater reports: the quality report of an analyte group from the well's Export menu.
void TestJourney::qualityReportFromTheExportMenu()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    const QString exportEntry = QStringLiteral("GW Quality/Subsurface Parameter");
    const QString file = QFileInfo(m_document).dir().filePath(QStringLiteral("journey-quality.xlsx"));
    QString group;
    QStringList fieldParameters, checked;
    qmxtest::WhenShown<XGroundwaterQualityReportDialog>([&](XGroundwaterQualityReportDialog* dialog) {
        // The first group after "Custom" (its GUID holds a quote), chosen
        // as the user does, checks the group's members as the service
        // lists them.
        auto* groups = dialog->findChild<QComboBox*>(QStringLiteral("cbAnalyteGroup"));
        groups->setFocus();
        QTest::keyClick(groups, Qt::Key_Down);
        group = groups->currentText();
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("pTableWidget"));
        const auto checkedNames = [table] {
            QStringList names;
            for (int row = 0; row < table->rowCount(); ++row) {
                if (table->item(row, 0)->data(Qt::EditRole).toInt() >= 1)
                    names << table->item(row, 0)->text();
            }
            return names;
        };
        fieldParameters = checkedNames();
        // The group the band's wells have results of: its one analyte.
        for (int step = 0; step < groups->count() && groups->currentText() != QLatin1String("Nutrients"); ++step)
            QTest::keyClick(groups, Qt::Key_Down);
        checked = checkedNames();
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(1980, 1, 1));
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2024, 12, 31));
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/quality-report-dialog.png"));
        qmxtest::AnswerFileDialog(file);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    QVERIFY2(p.BandWellMenu({QStringLiteral("Export"), exportEntry}), qPrintable(p.why));
    QCOMPARE(group, QStringLiteral("Field parameters"));
    QStringList members = fieldParameters;
    members.sort();
    QCOMPARE(members, (QStringList{QStringLiteral("Specific conductance"), QStringLiteral("pH")}));
    QCOMPARE(checked, QStringList{QStringLiteral("Nitrate as N")});
    QVERIFY(QFileInfo(file).size() > 0);
    // What the user reads: a reported well's sheet holds the nitrate values
    // the service keeps for it, sample by sample, rounded as the report
    // rounds.
    const QJsonObject book = qmxbook::ReadBook(file);
    QStringList candidates = item->StationData()->SelectedWellIds();
    candidates.prepend(p.bandWell);
    QString named;
    QJsonObject sheet;
    QStringList stored;
    for (const QString& id : candidates) {
        stored = p.Rows(QStringLiteral("SELECT r.ConvertedResultValue FROM Sample AS s JOIN SampleResult AS r ON "
                                       "r.SampleID = s.SampleID JOIN Analyte AS a ON a.AnalyteID = r.AnalyteID WHERE "
                                       "s.WellID = %1 AND a.Name = 'Nitrate as N' AND s.IsFieldDuplicate = 0 AND r.IsDubious = 0 "
                                       "AND s.SampleDate >= '1980-01-01' AND s.SampleDate < '2025-01-01' "
                                       "ORDER BY s.SampleDate")
                            .arg(id));
        sheet = SheetHolding(book, QStringLiteral("Well ID:"), id);
        if (!stored.isEmpty() && !sheet.isEmpty()) {
            named = id;
            break;
        }
    }
    QVERIFY2(!named.isEmpty(), qPrintable(QStringLiteral("no sheet of %1 wells with nitrate results: %2")
                                               .arg(candidates.size())
                                               .arg(qmxbook::SheetNames(book).join(QStringLiteral(", ")))));
    QString header;
    int column = -1;
    for (const QJsonValue& cell : sheet.value(QStringLiteral("cells")).toArray()) {
        const QString text = cell.toObject().value(QStringLiteral("v")).toVariant().toString();
        if (column < 0 && text.startsWith(QStringLiteral("Nitrate as N ["))) {
            header = text;
            column = cell.toObject().value(QStringLiteral("c")).toInt();
        }
    }
    QVERIFY2(column >= 0, qPrintable(named));
    QStringList written, kept;
    for (double value : NumbersBelow(sheet, header, column))
        written << QString::number(value, 'f', 3);
    for (const QString& value : stored)
        kept << QString::number(XUtility::Round(value.toDouble(), 3), 'f', 3);
    QCOMPARE(written, kept);
    const WellReportData& options = item->StationData()->qualityReportData;
    QCOMPARE(options.names, checked);
    QCOMPARE(options.code, p.db->Text(QStringLiteral("SELECT GUID FROM AnalyteGroup WHERE Name = 'Nutrients'")));
    p.Shot(QStringLiteral("quality-report"));
}

// Groundwater reports: the construction report of the selected wells from the well's Export menu.
void TestJourney::constructionReportFromTheExportMenu()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    const QString exportEntry = QStringLiteral("Well Data");
    const QString file = QFileInfo(m_document).dir().filePath(QStringLiteral("journey-wells.xlsx"));
    int reported = -1;
    qmxtest::WhenShown<XWellConstructionReportDialog>([&](XWellConstructionReportDialog* dialog) {
        QVERIFY(dialog->findChild<QCheckBox*>(QStringLiteral("cbExportSelectedWellsOnly"))->isChecked());
        reported = dialog->ReportedWells().size();
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/construction-report-dialog.png"));
        qmxtest::AnswerFileDialog(file);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    QVERIFY2(p.BandWellMenu({QStringLiteral("Export"), exportEntry}), qPrintable(p.why));
    QCOMPARE(reported, item->StationData()->GetSelectedCount());
    QVERIFY(QFileInfo(file).size() > 0);
    const WellReportData& options = item->StationData()->constructionReportData;
    QCOMPARE(options.secondOption, 1);
    QCOMPARE(options.thirdOption, 1);
    p.Shot(QStringLiteral("construction-report"));
}

// Multi-chart windows: the collection's groundwater multivariate chart.
void TestJourney::multivariateChartOfTheCollection()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    const QStringList selected = item->StationData()->SelectedWellIds();
    QVERIFY(!selected.isEmpty());
    // An analyst holds the chart right (21), and the well's menu lists the command.
    QVERIFY(XWellsState::Current().HasRight(21));
    QVERIFY2(p.BandWellMenu({QStringLiteral("Time Series"), QStringLiteral("Multivariate Chart")}), qPrintable(p.why));
    auto* window =
        qobject_cast<QuillmereGroundwaterCharts*>(item->ViewerWindow(XStationWindows::ChartWindow));
    QVERIFY(window);
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Groundwater Multivariate Chart [")));
    QCOMPARE(window->Charts().size(), 1);
    XChart* levels = window->Charts().first();
    QCOMPARE(levels->objectName(), QStringLiteral("GWLChart"));
    QVERIFY(!levels->Graphs().isEmpty());
    QVERIFY(window->m_ControlTable->rowCount() > 0);
    QVERIFY(window->RenderChartsImage().save(p.OutputFolder() + QStringLiteral("/multivariate-chart.png")));
    window->accept();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::ChartWindow));
}

// Piper diagrams: "Piper Diagram" -> "Multiple Selected Wells" of a picked
// well lists the collection's selected and shown wells and draws them.
void TestJourney::multiWellPiperDiagramFromTheWellMenu()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    const QStringList selected = item->StationData()->SelectedWellIds();
    QVERIFY(!selected.isEmpty());
    // The well picked with a click, then its menu.
    QVERIFY2(p.PickSiteAt(p.bandWell, p.bandWellPixel), qPrintable(p.why));
    QVERIFY2(p.BandWellMenu({QStringLiteral("Piper Diagram"), QStringLiteral("Multiple Selected Wells")}), qPrintable(p.why));
    auto* dialog = qobject_cast<XMwPiperDiagramDialog*>(item->ViewerWindow(XStationWindows::MultipleWellPiper));
    QVERIFY(dialog);
    QVERIFY(dialog->windowTitle().startsWith(QStringLiteral("Multiple-Well Piper Diagram [")));
    QVERIFY(dialog->IsBuilt());
    int listed = 0;
    for (const WellData& well : item->StationData()->wellDataMap)
        listed += well.IsSelected && well.IsShown ? 1 : 0;
    QCOMPARE(dialog->ControlTable()->rowCount(), listed);
    QCOMPARE(dialog->CurrentWellID(), p.bandWell);
    // A row's comment lands in the well record, which the document keeps.
    dialog->ControlTable()->item(0, 7)->setText(QStringLiteral("journey note"));
    QCOMPARE(item->StationData()->wellDataMap.value(dialog->RowIds().first()).DiagramLabel,
             QStringLiteral("journey note"));
    const QImage diagram = dialog->Plot()->GetImage();
    QVERIFY(diagram.save(p.OutputFolder() + QStringLiteral("/multi-well-piper.png")));
    dialog->buttonOk->click();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::MultipleWellPiper));
    // What the user sees: the wells' symbols inside the triangles.
    QString why;
    QVERIFY2(SymbolsInPiperTriangles(diagram, &why), qPrintable(why));
}

// Piper diagrams: "Piper Diagram" -> "Individual Wells" shows the picked
// well's samples of the current period, one row each.
void TestJourney::singleWellPiperDiagramFromTheWellMenu()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    const QStringList selected = item->StationData()->SelectedWellIds();
    QVERIFY(!selected.isEmpty());
    // The well picked with a click, then its menu.
    QVERIFY2(p.PickSiteAt(p.bandWell, p.bandWellPixel), qPrintable(p.why));
    QVERIFY2(p.BandWellMenu({QStringLiteral("Piper Diagram"), QStringLiteral("Individual Wells")}), qPrintable(p.why));
    auto* dialog = qobject_cast<XSwPiperDiagramDialog*>(item->ViewerWindow(XStationWindows::SingleWellPiper));
    QVERIFY(dialog);
    QVERIFY(dialog->windowTitle().startsWith(QStringLiteral("Single-Well Piper Diagram [")));
    QVERIFY(dialog->IsBuilt());
    QCOMPARE(dialog->CurrentWellID(), p.bandWell);
    // One control row per sample of the data table, in the same order.
    QCOMPARE(dialog->ControlTable()->rowCount(), dialog->DataModel()->rowCount());
    QVERIFY(dialog->SiteLabel()->text().startsWith(QStringLiteral("Well ID = [") + p.bandWell + "]"));
    const QImage diagram = dialog->Plot()->GetImage();
    QVERIFY(diagram.save(p.OutputFolder() + QStringLiteral("/single-well-piper.png")));
    const int samples = dialog->ControlTable()->rowCount();
    dialog->buttonOk->click();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::SingleWellPiper));
    // What the user sees: the samples' symbols inside the triangles.
    QVERIFY(samples > 0);
    QString why;
    QVERIFY2(SymbolsInPiperTriangles(diagram, &why), qPrintable(why));
}

// Cross sections: the picked well's "Cross Sections" opens the viewer, which
// lays a baseline through that well across the map; two midpoint handles of
// the line dragged onto wells with lithology logs tie those wells to it, and
// the viewer draws the three wells' lithology in the program's patterns.
void TestJourney::crossSectionThroughTheWells()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    const XCrossSectionState& table = XCrossSectionState::Current();
    QVERIFY(table.LithologyCodes().contains(QStringLiteral("GW")));
    // A dashed code has a pattern of its own: not the white of an unknown one.
    const QImage dashed = table.LithologyPattern(QStringLiteral("SP-SM"));
    QVERIFY(dashed != table.XCrossSectionState::LithologyPattern(QStringLiteral("SP-SM")));
    QVERIFY(data->baselines.isEmpty());
    // No web elevations from a test run.
    data->crossSectionOptions.onlineGroundSurface = false;
    // The right click on the well picks it: the first baseline runs through it.
    QVERIFY2(p.BandWellMenu({QStringLiteral("Cross Sections")}), qPrintable(p.why));
    auto* viewer = qobject_cast<XSectionViewerDialog*>(item->ViewerWindow(XStationWindows::CrossSectionViewer));
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(data->baselines.size(), 1);
    QCOMPARE(viewer->ControlTable()->rowCount(), 1);
    CrossSectionBaseline* line = &data->baselines.first();
    QCOMPARE(item->CurrentBaseline(), line);
    QCOMPARE(line->vertices.size(), 5);
    QCOMPARE(line->wellIds, QList<qint32>{p.bandWell.toInt()});

    // Two shown wells with lithology logs, each drawn alone on the map, away
    // from the picked well and from each other.
    const QStringList logged = p.Rows(QStringLiteral("SELECT DISTINCT w.WellID FROM WellSiteLithology AS l JOIN Well AS w "
                                                     "ON w.WellSiteID = l.WellSiteID ORDER BY w.WellID"));
    QStringList targets;
    QList<QPoint> pixels{p.bandWellPixel};
    for (const QString& id : logged) {
        QPoint pixel;
        if (targets.size() == 2 || !p.WellAlone(id, &pixel))
            continue;
        const bool apart = std::all_of(pixels.begin(), pixels.end(), [&](const QPoint& other) {
            return (other - pixel).manhattanLength() > 40;
        });
        if (apart) {
            targets << id;
            pixels << pixel;
        }
    }
    QVERIFY2(targets.size() == 2, qPrintable(QStringLiteral("%1 wells with lithology logs").arg(logged.size())));
    // The midpoint before the picked well to the first, the one after it to
    // the second; each drop turns the midpoint into a vertex on the well.
    for (int t = 0; t < 2; ++t) {
        const int entry = t == 0 ? 1 : line->vertices.size() - 2;
        QVERIFY2(p.DragBaselineHandle(*line, entry, pixels.at(t + 1)), qPrintable(p.why));
        QCOMPARE(line->vertices.size(), 7 + 2 * t);
        QVERIFY2(line->wellIds.contains(targets.at(t).toInt()),
                 qPrintable(QStringLiteral("wells of the line: %1").arg(line->wellIds.size())));
    }
    QCOMPARE(line->wellIds.size(), 3);
    // The drops picked the line: the viewer shows it.
    QCOMPARE(viewer->RowId(viewer->ControlTable()->currentRow()), line->id);
    const CrossSectionBaseline* drawn = viewer->Plot()->CurrentBaseline();
    QCOMPARE(drawn, line);
    QTRY_VERIFY(!drawn->lithology.isEmpty());
    QVERIFY2(drawn->wellDataFailure.isEmpty(), qPrintable(drawn->wellDataFailure));
    QVERIFY(drawn->yMin < drawn->yMax);
    QStringList sectionWells;
    for (const ZLithology& interval : drawn->lithology)
        if (!sectionWells.contains(interval.wellId))
            sectionWells << interval.wellId;
    for (const QString& id : targets)
        QVERIFY2(sectionWells.contains(id), qPrintable(sectionWells.join(',')));
    // What the user sees: the blocks in their coloured patterns.
    QString why;
    QVERIFY2(SectionDrawn(viewer, &why), qPrintable(why));
    QVERIFY(!viewer->Plot()->m_legendCodes.isEmpty());
    // Each well named as the collection labels it on the map (its id), the
    // map showing labels only when the pointer is over a symbol.
    QCOMPARE(data->labelField, 1);
    QCOMPARE(data->labelDisplay, 0);
    QVERIFY2(WellLabelsDrawn(viewer, &why), qPrintable(why));
    p.Shot(QStringLiteral("cross-section"));
    QVERIFY(CloseCrossSections(viewer));
}

// Well attributes: a right-button release on a well's lithology in the
// viewer's cross section opens its attribute dialog (the demo user holds
// right 11); OK writes the site through the service, and the property pane
// and the record show the new values.
void TestJourney::wellAttributesFromTheSection()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    QVERIFY(XWellsState::Current().HasRight(XSetionPlot::WellAttributeRight));
    ZStationData* data = item->StationData();
    XSectionViewerDialog* viewer = OpenCrossSections(item);
    QVERIFY2(viewer, qPrintable(p.why));
    XSetionPlot* plot = viewer->Plot();
    QVERIFY(plot->CurrentBaseline() && !plot->CurrentBaseline()->lithology.isEmpty());
    // A pixel of a lithology block.
    QPoint at;
    QString wellId;
    for (int x = 20; x < plot->width() && wellId.isEmpty(); x += 3)
        for (int y = 40; y < plot->height() && wellId.isEmpty(); y += 5) {
            const XSetionPlot::Readout r = plot->ReadoutAt(x, y, plot->width(), plot->height());
            if (r.kind == XSetionPlot::Readout::Lithology) {
                at = QPoint(x, y);
                wellId = r.wellId;
            }
        }
    QVERIFY(!wellId.isEmpty());
    const WellData& well = data->wellDataMap[wellId];
    const int bedrock = well.BedrockEncountered == 2 ? 0 : 2;
    QString title;
    qmxtest::WhenShown<WellAttributeDialog>([&](WellAttributeDialog* d) {
        title = d->WellText->text();
        d->grab().save(p.OutputFolder() + QStringLiteral("/well-attributes.png"));
        d->cbBedrock->setCurrentIndex(bedrock);
        d->leAttribute1->setText(QStringLiteral("-321.5"));
        QTest::mouseClick(d->pbOK, Qt::LeftButton);
    });
    QSignalSpy changed(plot, &XSetionPlot::WellAttributesChanged);
    QTest::mousePress(plot, Qt::RightButton, Qt::NoModifier, at);
    plot->grab().save(p.OutputFolder() + QStringLiteral("/cross-section-readout.png"));
    QTest::mouseRelease(plot, Qt::RightButton, Qt::NoModifier, at);
    qmxtest::DisarmWhenShown();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(title, QStringLiteral("Well ID = %1; Well Name = %2").arg(wellId, well.Name));
    QCOMPARE(well.BedrockEncountered, bedrock);
    QCOMPARE(well.BaseOfAquiferElevation, -321.5);
    QCOMPARE(XUtility::GetContent(QStringLiteral("Select BedrockEncountered, BOAElevation from Wellsite where "
                                                 "wellsiteid = %1")
                                      .arg(well.WellSiteID),
                                  2, true),
             QStringList{QStringLiteral("%1\t-321.5").arg(bedrock)});
    // The property pane shows the well with its new bedrock value.
    auto* pane = qobject_cast<QTableWidget*>(XTreeState::Current().propertyDock->widget());
    QVERIFY(pane);
    QStringList texts;
    for (int r = 0; r < pane->rowCount(); ++r)
        for (int c = 0; c < pane->columnCount(); ++c)
            if (pane->item(r, c))
                texts << pane->item(r, c)->text();
    QVERIFY2(texts.contains(well.Name), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(bedrock == 2 ? QStringLiteral("yes") : QStringLiteral("no")), qPrintable(texts.join('|')));
    QVERIFY(CloseCrossSections(viewer));
}

// Cross-section viewer: its "Add" lays a second baseline, which becomes the
// current one; a midpoint handle of the first dragged on the map becomes a
// vertex where it is let go, and the drop picks the first baseline in the
// viewer again; the baseline menu of that vertex's handle removes it.
void TestJourney::crossSectionViewerWithItsBaseline()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    XSectionViewerDialog* viewer = OpenCrossSections(item);
    QVERIFY2(viewer, qPrintable(p.why));
    QVERIFY(viewer->windowTitle().startsWith(QStringLiteral("Cross Sections [")));
    QCOMPARE(data->baselines.size(), 1);
    QCOMPARE(viewer->ControlTable()->rowCount(), 1);
    QTest::mouseClick(viewer->Button(QStringLiteral("&Add")), Qt::LeftButton);
    QCOMPARE(data->baselines.size(), 2);
    QCOMPARE(viewer->ControlTable()->rowCount(), 2);
    CrossSectionBaseline* first = &data->baselines.first();
    CrossSectionBaseline* added = &data->baselines.last();
    QCOMPARE(item->CurrentBaseline(), added);
    QCOMPARE(viewer->RowId(viewer->ControlTable()->currentRow()), added->id);
    QCOMPARE(viewer->Plot()->CurrentBaseline(), added);
    QVERIFY(viewer->grab().save(p.OutputFolder() + QStringLiteral("/cross-section-viewer.png")));
    // The baseline visual is the program's, on the map.
    auto* visual = dynamic_cast<VBaseline*>(item->BaselineVisual());
    QVERIFY(visual);
    QVERIFY(visual->GetCollection(0)->GetNumberOfItems() > 0);

    // A midpoint of the first line, dragged to a free spot of the map.
    int entry = -1;
    QPoint handle, to;
    for (int j = 1; j < first->vertices.size() && entry < 0; j += 2) {
        if (!p.BaselineHandleAt(*first, j, &handle))
            continue;
        for (const QPoint& step : {QPoint(30, 30), QPoint(-30, 30), QPoint(30, -30), QPoint(-30, -30)}) {
            // No well within the drop's reach of the spot.
            bool free = p.SiteDrawnAt(handle + step).isEmpty();
            for (const WellData& well : qAsConst(data->wellDataMap)) {
                QPoint pixel;
                free = free && !(well.IsShown && p.WellPixel(well, &pixel) && (pixel - handle - step).manhattanLength() < 30);
            }
            if (free) {
                entry = j;
                to = handle + step;
                break;
            }
        }
    }
    QVERIFY2(entry > 0, "a midpoint handle of the first line with a free spot beside it");
    const int entries = first->vertices.size();
    QVERIFY2(p.DragBaselineHandle(*first, entry, to), qPrintable(p.why));
    // The midpoint became a vertex with new midpoints either side, off any well.
    QCOMPARE(first->vertices.size(), entries + 2);
    QCOMPARE(first->vertices.at(entry + 1).wellId, 0);
    QPoint landed;
    QVERIFY(p.MapPixel(first->vertices.at(entry + 1).x, first->vertices.at(entry + 1).y, 0.0, &landed));
    QVERIFY2((landed - to).manhattanLength() <= 2,
             qPrintable(QStringLiteral("landed at %1,%2, let go at %3,%4").arg(landed.x()).arg(landed.y()).arg(to.x()).arg(to.y())));
    // The viewer follows the pick of the first line.
    QTRY_COMPARE(viewer->RowId(viewer->ControlTable()->currentRow()), first->id);
    QCOMPARE(item->CurrentBaseline(), first);
    QCOMPARE(viewer->Plot()->CurrentBaseline(), first);
    QString why;
    QTRY_VERIFY2(SectionDrawn(viewer, &why), qPrintable(why));
    p.Shot(QStringLiteral("baseline-dragged"));
    // The right click on the new vertex's handle offers the baseline's menu;
    // "Remove Vertex" takes it and its midpoint again.
    QPoint vertex;
    QVERIFY(p.BaselineHandleAt(*first, entry + 1, &vertex));
    QVERIFY2(p.MapMenu(vertex, {QStringLiteral("Remove Vertex")}), qPrintable(p.why));
    QCOMPARE(first->vertices.size(), entries);
    QVERIFY(std::none_of(first->vertices.begin(), first->vertices.end(), [&](const ZVertex2D& v) {
        QPoint at;
        return p.MapPixel(v.x, v.y, 0.0, &at) && (at - to).manhattanLength() <= 2;
    }));
    QVERIFY(CloseCrossSections(viewer));
}

// The collection with the baselines of the cross-section viewer saved,
// closed and started again on the file: the wells, their selection, the
// baselines and the chart window's charts come back; the baselines are
// drawn on the map, the viewer draws the first one's wells again and the
// charts draw their graphs.
void TestJourney::wellsAndBaselinesReopen()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    QCOMPARE(data->baselines.size(), 2);
    const auto describe = [](const ZStationData* d) {
        QStringList lines;
        for (const CrossSectionBaseline& b : d->baselines) {
            QStringList wells;
            for (const ZVertex2D& v : b.vertices)
                wells << QString::number(v.x, 'f', 1) + QLatin1Char('/') + QString::number(v.y, 'f', 1);
            lines << QStringLiteral("%1 %2").arg(b.name, wells.join(','));
        }
        return lines;
    };
    const QStringList baselines = describe(data);
    const QList<qint32> sectionWells = data->baselines.first().wellIds;
    // The multivariate chart window's charts, which the collection keeps.
    // From the menu of a selected well clear of the baseline drawn over the
    // wells.
    const auto chartsShown = [this](XStationItem* collection, QStringList* names) {
        QString well;
        QPoint pixel;
        if (!p.WellStandingAlone(true, &well, &pixel)
            || !p.WellMenu(well, pixel, {QStringLiteral("Time Series"), QStringLiteral("Multivariate Chart")}))
            return false;
        auto* window = qobject_cast<QuillmereGroundwaterCharts*>(collection->ViewerWindow(XStationWindows::ChartWindow));
        if (!window)
            return false;
        bool drawn = !window->Charts().isEmpty();
        for (XChart* chart : window->Charts()) {
            *names << chart->objectName();
            drawn = drawn && !chart->Graphs().isEmpty();
        }
        window->accept();
        return drawn && QTest::qWaitFor([collection] { return !collection->ViewerWindow(XStationWindows::ChartWindow); });
    };
    QStringList charts;
    QVERIFY2(chartsShown(item, &charts), qPrintable(p.why + charts.join(',')));
    const QStringList selected = data->SelectedWellIds();
    const int wells = data->wellDataMap.size();
    QVERIFY2(p.SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(p.why));
    QVERIFY2(p.messages->Texts().isEmpty(), qPrintable(p.messages->Texts().join('\n')));
    item = p.Collection();
    QVERIFY(item);
    data = item->StationData();
    QCOMPARE(data->wellDataMap.size(), wells);
    QCOMPARE(data->SelectedWellIds(), selected);
    QCOMPARE(describe(data), baselines);
    auto* visual = dynamic_cast<VBaseline*>(item->BaselineVisual());
    QVERIFY(visual);
    QVERIFY(visual->GetCollection(0)->GetNumberOfItems() > 0);
    QStringList reopenedCharts;
    QVERIFY2(chartsShown(item, &reopenedCharts), qPrintable(p.why + reopenedCharts.join(',')));
    QCOMPARE(reopenedCharts, charts);
    // The viewer opens on the first baseline and draws its wells again.
    XSectionViewerDialog* viewer = OpenCrossSections(item);
    QVERIFY2(viewer, qPrintable(p.why));
    QCOMPARE(viewer->ControlTable()->rowCount(), 2);
    const CrossSectionBaseline* drawn = viewer->Plot()->CurrentBaseline();
    QVERIFY(drawn);
    QCOMPARE(drawn->id, data->baselines.first().id);
    QCOMPARE(drawn->wellIds, sectionWells);
    QTRY_VERIFY(!drawn->lithology.isEmpty());
    QString why;
    QVERIFY2(SectionDrawn(viewer, &why), qPrintable(why));
    p.Shot(QStringLiteral("wells-reopened"));
    QVERIFY(CloseCrossSections(viewer));
}

// The data service stops while the program runs. The chart window still
// opens from the well's menu and draws the levels the collection holds,
// asking nothing; a production chart added from the chart's menu costs one
// short wait and one message naming the wells left without data, however

// The demo's transect of boreholes (Yolo's wells added as a collection of
// their own): the map zoomed to twelve miles of it, "Cross Sections" from
// the menu of its middle well, and two midpoints of the baseline dragged
// onto wells six miles either side. Every well of the section is labelled,
// and each water-level symbol stands at the well's level of the period in
// feet, for the wells kept in metres as for those in feet.
void TestJourney::crossSectionAlongTheTransect()
{
    vtkCamera* camera = p.Canvas()->GetRenderer()->GetActiveCamera();
    double centre[3];
    camera->GetFocalPoint(centre);
    const double scale = camera->GetParallelScale();
    // The view goes back for the steps after this one, however it ends.
    QVERIFY(p.ImportCountyWells({QStringLiteral("Yolo")}) > 30);
    XStationItem* item = p.WellsFolder()->Collections().last();
    QVERIFY(item != p.Collection());
    // The view and the collections as they were, for the steps after this
    // one, however it ends.
    const QPointer<XStationItem> added(item);
    const auto back = qScopeGuard([&] {
        if (added)
            p.RemoveFromTree(added);
        // A wheel step in and one out, as the user's hand, redraw the
        // wells at the size of the view they come back to.
        p.Canvas()->FlyTo(centre[0], centre[1], scale, 1, 1.0);
        const int* size = p.Canvas()->GetRenderWindow()->GetSize();
        p.Event(vtkCommand::MouseWheelForwardEvent, QPoint(size[0] / 2, size[1] / 2));
        p.Event(vtkCommand::MouseWheelBackwardEvent, QPoint(size[0] / 2, size[1] / 2));
        QString well;
        QPoint pixel;
        // The map redraws them once the zoom has settled.
        const bool settled = QTest::qWaitFor([&] { return p.WellStandingAlone(true, &well, &pixel); });
        Q_UNUSED(settled)
    });
    ZStationData* data = item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    const WellData& a = data->wellDataMap[QStringLiteral("6008")];
    const WellData& b = data->wellDataMap[QStringLiteral("6020")];
    QVERIFY(a.IsShown && b.IsShown);
    // Centred on the stretch, then a wheel step in as the user zooms.
    p.Canvas()->FlyTo((a.MapX + b.MapX) / 2, (a.MapY + b.MapY) / 2, std::abs(b.MapX - a.MapX) * 0.7, 1, 1.0);
    p.ZoomInUntil([] { return false; }, 1);
    // Boreholes whose symbols a click reaches and that no other well stands
    // beside (a drop ties a handle to the first well within its reach).
    const auto clear = [&](int id, QPoint* pixel) {
        const WellData& well = data->wellDataMap[QString::number(id)];
        if (!well.IsShown || !p.WellPixel(well, pixel) || p.SiteDrawnAt(*pixel) != QString::number(id))
            return false;
        for (const WellData& other : qAsConst(data->wellDataMap)) {
            QPoint at;
            if (other.WellID != id && other.IsShown && p.WellPixel(other, &at) && (at - *pixel).manhattanLength() < 16)
                return false;
        }
        return true;
    };
    const auto pick = [&](const QList<int>& ids, QPoint* pixel) {
        for (int id : ids)
            if (clear(id, pixel))
                return QString::number(id);
        return QString();
    };
    // The symbols are drawn at their zoomed size once the map has redrawn.
    QPoint pixel, westPixel, eastPixel;
    QString middle, westTarget, eastTarget;
    QVERIFY(QTest::qWaitFor([&] {
        middle = pick({6014, 6013, 6015}, &pixel);
        westTarget = pick({6010, 6009, 6011}, &westPixel);
        eastTarget = pick({6018, 6019, 6017}, &eastPixel);
        return !middle.isEmpty() && !westTarget.isEmpty() && !eastTarget.isEmpty();
    }));

    QVERIFY2(p.MapMenu(pixel, {QStringLiteral("Cross Sections")}), qPrintable(p.why));
    QCOMPARE(item->ContextWellID(), middle);
    auto* viewer = qobject_cast<XSectionViewerDialog*>(item->ViewerWindow(XStationWindows::CrossSectionViewer));
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(data->baselines.size(), 1);
    CrossSectionBaseline* line = &data->baselines.first();
    for (const QString& target : {westTarget, eastTarget}) {
        const QPoint to = target == westTarget ? westPixel : eastPixel;
        const int entry = target == westTarget ? 1 : line->vertices.size() - 2;
        QVERIFY2(p.DragBaselineHandle(*line, entry, to), qPrintable(p.why));
        QVERIFY(line->wellIds.contains(target.toInt()));
    }
    QTRY_COMPARE(viewer->Plot()->CurrentBaseline(), line);
    QVERIFY2(line->wellDataFailure.isEmpty(), qPrintable(line->wellDataFailure));
    QString why;
    QVERIFY2(SectionDrawn(viewer, &why), qPrintable(why));
    QVERIFY2(WellLabelsDrawn(viewer, &why), qPrintable(why));

    // The level read out where its symbol is drawn, for every well of the
    // section with a level of the period.
    XSetionPlot* plot = viewer->Plot();
    const QImage image = plot->grab().toImage();
    QMap<QString, QString> readouts;
    for (int x = 20; x < plot->width() - 45; x += 2)
        for (int y = 42; y < plot->height() - 35; y += 2) {
            const XSetionPlot::Readout r = plot->ReadoutAt(x, y, plot->width(), plot->height());
            if (r.kind == XSetionPlot::Readout::WaterLevel && !readouts.contains(r.wellId)
                && image.pixelColor(x, y) != QColor(Qt::white))
                readouts.insert(r.wellId, r.lines.value(0));
        }
    const DBGWLByTimePeriodData* levels = XWellsState::Current().StoredLevels();
    QVERIFY(levels);
    int metric = 0, checked = 0;
    for (auto it = line->wellChainage.constBegin(); it != line->wellChainage.constEnd(); ++it) {
        const QString id = QString::number(it.key());
        const auto record = std::find_if(levels->records.begin(), levels->records.end(),
                                         [&](const GWLByTimePeriodRecord& r) { return r.WellID == it.key(); });
        if (record == levels->records.end())
            continue;
        const double feet = record->GWLElevation * data->GetWellLengthUnitFactor(id);
        metric += data->wellDataMap[id].LengthUnitID == 86;
        ++checked;
        QCOMPARE(readouts.value(id),
                 QStringLiteral("  GWL = %1 [ft]  ").arg(QString::number(std::round(feet * 100) / 100, 'g', 6)));
    }
    QVERIFY2(checked >= 3 && metric > 0, qPrintable(QStringLiteral("%1 levels, %2 in metres").arg(checked).arg(metric)));
    p.Shot(QStringLiteral("cross-section-transect"));
    QVERIFY(viewer->grab().save(p.OutputFolder() + QStringLiteral("/cross-section-transect-viewer.png")));

    // More Actions -> Save Plot, the file dialog's PNG and JPEG filters:
    // each file is the plot at the options' page size, written at quality 95.
    QAction* save = nullptr;
    for (QAction* action : viewer->Button(QStringLiteral("&More Actions "))->menu()->actions())
        if (action->text() == QLatin1String("Save Plot"))
            save = action;
    QVERIFY(save);
    const QList<QPair<QString, QByteArray>> filters{{QStringLiteral("PNG Files (*.png)"), "png"},
                                                    {QStringLiteral("JPEG Files (*.jpg)"), "jpeg"}};
    for (const auto& filter : filters) {
        const QString file = p.HomeFile(QStringLiteral("transect.") + filter.second);
        qmxtest::AnswerFileDialog(file, filter.first);
        save->trigger();
        qmxtest::DisarmWhenShown();
        QImageReader reader(file);
        QCOMPARE(reader.format(), filter.second);
        QCOMPARE(reader.size(), plot->OutputSize());
        QBuffer expected;
        expected.open(QIODevice::WriteOnly);
        QImageWriter writer(&expected, filter.second);
        writer.setQuality(95);
        QVERIFY(writer.write(plot->RenderImage()));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY2(written.readAll() == expected.data(), filter.second.constData());
    }
    QVERIFY(CloseCrossSections(viewer));
}

// many are charted.
void TestJourney::chartWindowWithTheServiceStopped()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    QString well;
    QPoint pixel;
    QVERIFY(p.WellStandingAlone(true, &well, &pixel));
    p.server.Stop();
    p.messages->Clear();
    const int boxesBefore = p.boxes.size();
    QVERIFY2(p.WellMenu(well, pixel, {QStringLiteral("Time Series"), QStringLiteral("Multivariate Chart")}),
             qPrintable(p.why));
    auto* window = qobject_cast<QuillmereGroundwaterCharts*>(item->ViewerWindow(XStationWindows::ChartWindow));
    QVERIFY(window);
    QCOMPARE(window->StackedCharts().size(), 1);
    XChart* levels = window->StackedCharts().first();
    QVERIFY(!levels->Graphs().isEmpty());
    QVERIFY2(p.messages->Texts().isEmpty() && p.boxes.size() == boxesBefore,
             qPrintable((p.messages->Texts() + p.boxes.mid(boxesBefore)).join('\n')));

    bool offered = false;
    qmxtest::WhenShown<AddGroundwaterChart>([&offered](AddGroundwaterChart* dialog) {
        offered = true;
        dialog->cbChartType->setCurrentIndex(2);
        dialog->pbOK->click();
    });
    QElapsedTimer timer;
    timer.start();
    QVERIFY2(p.WidgetMenu(levels->customPlot, levels->customPlot->rect().center(), {QStringLiteral("Add Chart Below")}),
             qPrintable(p.why));
    QTRY_VERIFY(offered);
    QTRY_COMPARE(window->StackedCharts().size(), 2);
    const qint64 ms = timer.elapsed();
    qInfo("production chart with the service stopped: %lld ms", ms);
    QVERIFY2(ms < XServiceOutage::BoundMs() + 15000, qPrintable(QString::number(ms)));
    QCOMPARE(window->StackedCharts().at(1)->objectName(), QStringLiteral("GWPChart"));
    QVERIFY(window->StackedCharts().at(1)->Bars().isEmpty());
    // Told once, in a box of the program's own.
    const auto told = [this, boxesBefore] { return p.messages->Texts() + p.boxes.mid(boxesBefore); };
    QTRY_COMPARE(told().size(), 1);
    const QString text = told().first();
    QVERIFY2(text.startsWith(XServiceOutage::Message()) && text.contains(QStringLiteral("No data for ")),
             qPrintable(text));
    QVERIFY2(text.contains(well) || text.contains(QStringLiteral(" more.")), qPrintable(text));
    QVERIFY(window->RenderChartsImage().save(p.OutputFolder() + QStringLiteral("/chart-service-stopped.png")));
    window->accept();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::ChartWindow));
}

// The service is still stopped. The water-level viewer opens from a well's
// menu; a pick of a well whose levels this computer does not hold switches
// the viewer to it, and the viewer says, once, that it has no data for that
// well.
void TestJourney::levelViewerPickWithTheServiceStopped()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    QString well;
    QPoint pixel;
    QVERIFY(p.WellStandingAlone(true, &well, &pixel));
    QVERIFY2(p.WellMenu(well, pixel, {QStringLiteral("Time Series"), QStringLiteral("Groundwater Level")}),
             qPrintable(p.why));
    auto* viewer = qobject_cast<XWLViewerDialog*>(item->ViewerWindow(XStationWindows::WaterLevelViewer));
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QTRY_COMPARE(viewer->CurrentWellID(), well);
    p.messages->Clear();
    const int boxesBefore = p.boxes.size();
    QString other;
    QPoint otherPixel;
    QVERIFY(p.WellStandingAlone(false, &other, &otherPixel));
    QVERIFY2(p.PickSiteAt(other, otherPixel), qPrintable(p.why));
    QTRY_COMPARE(viewer->CurrentWellID(), other);
    QVERIFY2(viewer->DataHeaderLabel()->text().startsWith(QStringLiteral("Well ID = [%1]  ").arg(other)),
             qPrintable(viewer->DataHeaderLabel()->text()));
    QCOMPARE(viewer->DataModel()->rowCount(), 0);
    // Told once, in words of the program's own, naming the well.
    const auto told = [this, boxesBefore] { return p.messages->Texts() + p.boxes.mid(boxesBefore); };
    QTRY_COMPARE(told().size(), 1);
    const QString text = told().first();
    QVERIFY2(text.startsWith(XServiceOutage::Message())
                 && text.contains(QStringLiteral("No data for %1.").arg(other)),
             qPrintable(text));
    viewer->grab().save(p.OutputFolder() + QStringLiteral("/level-viewer-service-stopped.png"));
    QPointer<QWidget> open(viewer);
    viewer->close();
    QTRY_VERIFY(!open || !open->isVisible());
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeygroundwater.moc"
