// The groundwater user's journey: the wells of two counties imported and
// a band of them selected on the map, then their reports, cross sections,
// Piper diagrams, charts and time-series viewers, each opened from the
// well's or the collection's menu.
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
#include "data/xsettings.h"
#include "data/xutility.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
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
    void crossSectionThroughTheWells();
    void wellAttributesFromTheSection();
    void multivariateChartOfTheCollection();
    void multiWellPiperDiagramFromTheWellMenu();
    void singleWellPiperDiagramFromTheWellMenu();
    void crossSectionViewerWithItsBaseline();
    void levelViewerFollowsTheCollection();
    void productionViewerShowsSteppedRates();
    void efficiencyViewerShowsEveryTest();
    void qualityViewerShowsTheAnalyte();
    void wellsAndBaselinesReopen();

private:
    Program p{QStringLiteral("journeygroundwater")};
    // The user's right click on the well's symbol, the entry of path chosen
    // in the well's menu that shows.
    bool WellMenu(const QStringList& path);

    int m_demoWells = 0;
    QString m_document;
    // A selected well drawn with room around it, so that a click finds it
    // alone, and its pixel.
    QString m_well;
    QPoint m_wellPixel;
};

void TestJourney::initTestCase()
{
    QString why;
    QVERIFY2(p.StartService(&why), qPrintable(why));
    m_document = p.HomeFile(QStringLiteral("journeygroundwater.quill"));
    QVERIFY2(p.Start(kDemoUser, kDemoPassword, QString(), &why), qPrintable(why));
    m_demoWells = p.ImportCountyWells(kCounties);
    QVERIFY2(m_demoWells > 100, qPrintable(QString::number(m_demoWells)));
    QVERIFY(p.Collection());
    // A band of them selected on the map, as the user does.
    p.SelectBand(p.Collection());
    QVERIFY(p.Collection()->StationData()->GetSelectedCount() >= 3);
    p.WellStandingAlone(true, &m_well, &m_wellPixel);
    QVERIFY2(!m_well.isEmpty(), "a selected well standing alone on the map");
}

bool TestJourney::WellMenu(const QStringList& path)
{
    return p.WellMenu(m_well, m_wellPixel, path);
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
    QVERIFY2(WellMenu({QStringLiteral("Export"), exportEntry}), qPrintable(p.why));
    QVERIFY(shown);
    QVERIFY(QFileInfo(file).size() > 0);
    // The well's sheet holds its levels of the period as the service keeps
    // them, in the user's unit.
    const QJsonObject sheet = SheetHolding(qmxbook::ReadBook(file), QStringLiteral("Well ID:"), m_well);
    QVERIFY(!sheet.isEmpty());
    const QStringList stored = p.Rows(
        QStringLiteral("SELECT GWLElevation FROM GroundwaterElevation WHERE WellID = %1 AND IsDubious = 0 AND "
                       "MeasurementDateTime >= '2000-01-01' AND MeasurementDateTime <= '2024-12-31 00:00:00' "
                       "ORDER BY MeasurementDateTime")
            .arg(m_well));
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
    QStringList checked;
    qmxtest::WhenShown<XGroundwaterQualityReportDialog>([&](XGroundwaterQualityReportDialog* dialog) {
        // The first group after "Custom" (its GUID holds a quote), chosen
        // as the user does, checks the group's members as the service
        // lists them.
        auto* groups = dialog->findChild<QComboBox*>(QStringLiteral("cbAnalyteGroup"));
        groups->setFocus();
        QTest::keyClick(groups, Qt::Key_Down);
        group = groups->currentText();
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("pTableWidget"));
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 0)->data(Qt::EditRole).toInt() >= 1)
                checked << table->item(row, 0)->text();
        }
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(1980, 1, 1));
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2024, 12, 31));
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/quality-report-dialog.png"));
        qmxtest::AnswerFileDialog(file);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    QVERIFY2(WellMenu({QStringLiteral("Export"), exportEntry}), qPrintable(p.why));
    QCOMPARE(group, QStringLiteral("Field parameters"));
    QStringList members = checked;
    members.sort();
    QCOMPARE(members, (QStringList{QStringLiteral("Specific conductance"), QStringLiteral("pH")}));
    QVERIFY(QFileInfo(file).size() > 0);
    const WellReportData& options = item->StationData()->qualityReportData;
    QCOMPARE(options.names, checked);
    QCOMPARE(options.code, p.db->Text(QStringLiteral("SELECT GUID FROM AnalyteGroup WHERE Name = 'Field parameters'")));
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
    QVERIFY2(WellMenu({QStringLiteral("Export"), exportEntry}), qPrintable(p.why));
    QCOMPARE(reported, item->StationData()->GetSelectedCount());
    QVERIFY(QFileInfo(file).size() > 0);
    const WellReportData& options = item->StationData()->constructionReportData;
    QCOMPARE(options.secondOption, 1);
    QCOMPARE(options.thirdOption, 1);
    p.Shot(QStringLiteral("construction-report"));
}

// Cross sections: a line through the collection's first shown wells, its
// wells' data loaded through the program's service and painted with the
// program's pattern table; the line is taken out again afterwards.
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
    CrossSectionBaseline line;
    line.owner = data;
    line.name = QStringLiteral("Journey section");
    for (const WellData& well : qAsConst(data->wellDataMap)) {
        if (well.IsShown)
            line.vertices << ZVertex2D(well.WellID, well.MapX, well.MapY);
        if (line.vertices.size() == 9)
            break;
    }
    QCOMPARE(line.vertices.size(), 9);
    line.UpdateGeometry();
    QCOMPARE(line.wellIds.size(), 9);
    for (double chainage : qAsConst(line.vertexChainage))
        line.profile << ZPoint2D(chainage, -999);
    data->baselines.append(line);
    XSetionPlot plot(nullptr, item);
    plot.SetCurrentBaseline(line.id);
    const CrossSectionBaseline* drawn = plot.CurrentBaseline();
    QVERIFY(drawn);
    QVERIFY2(drawn->wellDataFailure.isEmpty(), qPrintable(drawn->wellDataFailure));
    QVERIFY(!drawn->lithology.isEmpty());
    QVERIFY(drawn->yMin < drawn->yMax);
    QImage image(1200, 700, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        plot.Paint(painter, image.width(), image.height());
    }
    image.save(p.OutputFolder() + QStringLiteral("/cross-section.png"));
    // The blocks show the coloured patterns: pixels neither white nor grey.
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            coloured += c.saturation() > 60 ? 1 : 0;
        }
    QVERIFY2(coloured > 100, qPrintable(QString::number(coloured)));
    QVERIFY(!plot.m_legendCodes.isEmpty());
    data->baselines.removeLast();
}

// Well attributes: a right-button release on a well's lithology in the
// cross-section plot opens its attribute dialog (the demo user holds right
// 11); OK writes the site through the service, and the property pane and the
// record show the new values.
void TestJourney::wellAttributesFromTheSection()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    QVERIFY(XWellsState::Current().HasRight(XSetionPlot::WellAttributeRight));
    ZStationData* data = item->StationData();
    CrossSectionBaseline line;
    line.owner = data;
    line.name = QStringLiteral("Attribute section");
    for (const WellData& well : qAsConst(data->wellDataMap)) {
        if (well.IsShown)
            line.vertices << ZVertex2D(well.WellID, well.MapX, well.MapY);
        if (line.vertices.size() == 5)
            break;
    }
    line.UpdateGeometry();
    for (double chainage : qAsConst(line.vertexChainage))
        line.profile << ZPoint2D(chainage, -999);
    data->baselines.append(line);
    XSetionPlot plot(nullptr, item);
    plot.resize(1200, 700);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    plot.SetCurrentBaseline(line.id);
    QVERIFY(plot.CurrentBaseline() && !plot.CurrentBaseline()->lithology.isEmpty());
    // A pixel of a lithology block.
    QPoint at;
    QString wellId;
    for (int x = 20; x < plot.width() && wellId.isEmpty(); x += 3)
        for (int y = 40; y < plot.height() && wellId.isEmpty(); y += 5) {
            const XSetionPlot::Readout r = plot.ReadoutAt(x, y, plot.width(), plot.height());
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
    QSignalSpy changed(&plot, &XSetionPlot::WellAttributesChanged);
    QTest::mousePress(&plot, Qt::RightButton, Qt::NoModifier, at);
    plot.grab().save(p.OutputFolder() + QStringLiteral("/cross-section-readout.png"));
    QTest::mouseRelease(&plot, Qt::RightButton, Qt::NoModifier, at);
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
    data->baselines.removeLast();
}

// Multi-chart windows: the collection's groundwater multivariate chart.
void TestJourney::multivariateChartOfTheCollection()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    const QStringList selected = item->StationData()->SelectedWellIds();
    QVERIFY(!selected.isEmpty());
    // An analyst holds the chart right (21), and the well's menu lists the command.
    if (!XWellsState::Current().HasRight(21))
        QSKIP("the demo user holds no right to the multivariate chart");
    QVERIFY2(WellMenu({QStringLiteral("Time Series"), QStringLiteral("Multivariate Chart")}), qPrintable(p.why));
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
    const QPoint at(m_wellPixel.x(), p.Canvas()->GetVtkWidget()->height() - 1 - m_wellPixel.y());
    QTest::mouseMove(p.Canvas()->GetVtkWidget(), at);
    QTest::mouseClick(p.Canvas()->GetVtkWidget(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE(XMapState::Get()->pickedFeatureID, m_well);
    QVERIFY2(WellMenu({QStringLiteral("Piper Diagram"), QStringLiteral("Multiple Selected Wells")}), qPrintable(p.why));
    auto* dialog = qobject_cast<XMwPiperDiagramDialog*>(item->ViewerWindow(XStationWindows::MultipleWellPiper));
    QVERIFY(dialog);
    QVERIFY(dialog->windowTitle().startsWith(QStringLiteral("Multiple-Well Piper Diagram [")));
    QVERIFY(dialog->IsBuilt());
    int listed = 0;
    for (const WellData& well : item->StationData()->wellDataMap)
        listed += well.IsSelected && well.IsShown ? 1 : 0;
    QCOMPARE(dialog->ControlTable()->rowCount(), listed);
    QCOMPARE(dialog->CurrentWellID(), m_well);
    // A row's comment lands in the well record, which the document keeps.
    dialog->ControlTable()->item(0, 7)->setText(QStringLiteral("journey note"));
    QCOMPARE(item->StationData()->wellDataMap.value(dialog->RowIds().first()).DiagramLabel,
             QStringLiteral("journey note"));
    QVERIFY(dialog->Plot()->GetImage().save(p.OutputFolder() + QStringLiteral("/multi-well-piper.png")));
    dialog->OK_Clicked();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::MultipleWellPiper));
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
    const QPoint at(m_wellPixel.x(), p.Canvas()->GetVtkWidget()->height() - 1 - m_wellPixel.y());
    QTest::mouseMove(p.Canvas()->GetVtkWidget(), at);
    QTest::mouseClick(p.Canvas()->GetVtkWidget(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE(XMapState::Get()->pickedFeatureID, m_well);
    QVERIFY2(WellMenu({QStringLiteral("Piper Diagram"), QStringLiteral("Individual Wells")}), qPrintable(p.why));
    auto* dialog = qobject_cast<XSwPiperDiagramDialog*>(item->ViewerWindow(XStationWindows::SingleWellPiper));
    QVERIFY(dialog);
    QVERIFY(dialog->windowTitle().startsWith(QStringLiteral("Single-Well Piper Diagram [")));
    QVERIFY(dialog->IsBuilt());
    QCOMPARE(dialog->CurrentWellID(), m_well);
    // One control row per sample of the data table, in the same order.
    QCOMPARE(dialog->ControlTable()->rowCount(), dialog->DataModel()->rowCount());
    QVERIFY(dialog->SiteLabel()->text().startsWith(QStringLiteral("Well ID = [") + m_well + "]"));
    const QImage diagram = dialog->Plot()->GetImage();
    QVERIFY(diagram.save(p.OutputFolder() + QStringLiteral("/single-well-piper.png")));
    const int samples = dialog->ControlTable()->rowCount();
    dialog->OK_Clicked();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::SingleWellPiper));
    // What the user sees: the samples' symbols inside the triangles.
    if (samples == 0)
        QSKIP("the well has no major-ion sample in the current period");
    QString why;
    QVERIFY2(SymbolsInPiperTriangles(diagram, &why), qPrintable(why));
}

// Cross-section viewer: opened from the collection, its baseline drawn on the map and dragged there.
void TestJourney::crossSectionViewerWithItsBaseline()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    const QList<CrossSectionBaseline> before = data->baselines;
    // No web elevations from a test run.
    const bool online = data->crossSectionOptions.onlineGroundSurface;
    data->crossSectionOptions.onlineGroundSurface = false;
    QVERIFY2(WellMenu({QStringLiteral("Cross Sections")}), qPrintable(p.why));
    auto* viewer = qobject_cast<XSectionViewerDialog*>(item->ViewerWindow(XStationWindows::CrossSectionViewer));
    QVERIFY(viewer);
    QVERIFY(viewer->windowTitle().startsWith(QStringLiteral("Cross Sections [")));
    QCOMPARE(viewer->ControlTable()->rowCount(), data->baselines.size());
    QVERIFY(!data->baselines.isEmpty());
    CrossSectionBaseline* line = item->CurrentBaseline();
    QVERIFY(line);
    QCOMPARE(viewer->Plot()->CurrentBaseline(), line);
    QVERIFY(viewer->grab().save(p.OutputFolder() + QStringLiteral("/cross-section-viewer.png")));
    // The baseline visual is the program's, on the map.
    auto* visual = dynamic_cast<VBaseline*>(item->BaselineVisual());
    QVERIFY(visual);
    QVERIFY(visual->GetCollection(0)->GetNumberOfItems() > 0);
    // A handle of the line dragged on the map and let go: the map's pick
    // road reaches the collection and the viewer.
    int cell = 0;
    for (const CrossSectionBaseline& b : qAsConst(data->baselines)) {
        if (&b == line)
            break;
        if (b.shown)
            cell += b.vertices.size();
    }
    const ZVertex2D end = line->vertices.last();
    const double point[3] = {end.x + 50, end.y + 50, 0};
    const int last = cell + line->vertices.size() - 1;
    QVERIFY(visual->MoveVertex(last, point));
    QCOMPARE(line->vertices.last().x, end.x + 50);
    QVERIFY(!visual->VertexClicked(last, point));
    viewer->SetCurrentRowOnControlTable(QString());
    XMapState::Get()->BaselinePicked(visual, last);
    QCOMPARE(viewer->RowId(viewer->ControlTable()->currentRow()), line->id);
    QPointer<XSectionViewerDialog> closed(viewer);
    viewer->reject();
    QTRY_VERIFY(!closed);
    item->SetCurrentBaseline(nullptr);
    data->baselines = before;
    data->crossSectionOptions.onlineGroundSurface = online;
    item->Rebuild(true);
}

// Groundwater viewers: the water-level viewer of the collection.
void TestJourney::levelViewerFollowsTheCollection()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    const QStringList selected = data->SelectedWellIds();
    QVERIFY(selected.size() >= 3);
    // The right click on the well picks it: the viewer opens on it.
    XTreeState::Current().ClearPickedFeature();
    QVERIFY2(WellMenu({QStringLiteral("Time Series"), QStringLiteral("Groundwater Level")}), qPrintable(p.why));
    auto* viewer = qobject_cast<XWLViewerDialog*>(item->ViewerWindow(XStationWindows::WaterLevelViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Groundwater Level Time Series [%1]").arg(data->name));
    QCOMPARE(viewer->CurrentWellID(), m_well);
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    int listed = 0;
    for (const WellData& well : data->wellDataMap)
        listed += well.IsSelected && well.IsShown ? 1 : 0;
    XTableWidget* table = viewer->ControlTable();
    QCOMPARE(table->rowCount(), listed);
    QVERIFY(!viewer->curves.isEmpty());
    // A second request shows the same viewer.
    QVERIFY2(WellMenu({QStringLiteral("Time Series"), QStringLiteral("Groundwater Level")}), qPrintable(p.why));
    QCOMPARE(item->ViewerWindow(XStationWindows::WaterLevelViewer), viewer);

    // A pick on the map reaches the viewer: its records, its row, its header.
    const QString first = selected.at(0) != m_well ? selected.at(0) : selected.at(1);
    item->FeaturePicked(first, -1);
    QCOMPARE(viewer->CurrentWellID(), first);
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    QCOMPARE(viewer->ControlTableWellId(table->currentRow()), first);
    QVERIFY2(viewer->DataHeaderLabel()->text().startsWith(QStringLiteral("Well ID = [%1]  ").arg(first)),
             qPrintable(viewer->DataHeaderLabel()->text()));
    // A pick with caller id 0 is not for the viewer.
    emit item->WellPickedSignal(selected.at(2).toInt(), 0);
    QCOMPARE(viewer->CurrentWellID(), first);

    // A burst of row changes passes one pick to the collection.
    // It ends on a well with a curve of its own.
    int target = -1;
    for (int row = 0; row < table->rowCount() && target < 0; ++row)
        for (XPlotCurve* c : viewer->curves)
            if (c->titleText == viewer->ControlTableWellId(row) && viewer->ControlTableWellId(row) != first
                && viewer->ControlTableWellId(row) != m_well)
                target = row;
    QVERIFY(target >= 0);
    QSignalSpy picks(item, &XStationItem::WellPickedSignal);
    for (int row : {(target + 1) % table->rowCount(), (target + 2) % table->rowCount(), target})
        table->setCurrentCell(row, 4);
    const QString last = viewer->ControlTableWellId(target);
    QTRY_COMPARE(picks.count(), 1);
    QTest::qWait(400);
    QCOMPARE(picks.count(), 1);
    QCOMPARE(picks.first().at(0).toInt(), last.toInt());
    QCOMPARE(viewer->CurrentWellID(), last);

    // The "Well ID" header sorts descending, then ascending; the current
    // well's row stays current and every picker works on its own row.
    for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
        viewer->ControlTableHeaderClicked(4);
        for (int row = 1; row < table->rowCount(); ++row) {
            const int above = viewer->ControlTableWellId(row - 1).toInt();
            const int here = viewer->ControlTableWellId(row).toInt();
            QVERIFY(order == Qt::DescendingOrder ? above > here : above < here);
        }
        QCOMPARE(viewer->ControlTableWellId(table->currentRow()), last);
        for (int row = 0; row < table->rowCount(); ++row)
            QCOMPARE(qobject_cast<XColorPicker*>(table->cellWidget(row, 1))->row, row);
    }
    const int lastRow = table->currentRow();
    auto* picker = qobject_cast<XColorPicker*>(table->cellWidget(lastRow, 1));
    picker->setCurrentColor(QColor(Qt::darkGreen));
    emit picker->valueChanged(picker->row, 1);
    QCOMPARE(data->wellDataMap.value(last).WaterLevelStyle.lineColor, QColor(Qt::darkGreen));

    // The chart shows the current well's curve at its levels.
    XWLPlot* chart = viewer->Chart();
    viewer->resize(1200, 800);
    QCoreApplication::processEvents();
    chart->replot();
    {
        // What the user sees: a curve with points inside the chart's axes.
        QString why;
        QVERIFY2(CurvesInsideAxes(chart, &why), qPrintable(why));
    }
    XPlotCurve* curve = nullptr;
    for (XPlotCurve* c : viewer->curves)
        curve = c->titleText == last ? c : curve;
    QVERIFY(curve);
    QCOMPARE(chart->zoomer->selectedCurve, curve);
    const QImage shot = chart->grab().toImage();
    QVERIFY(shot.save(p.OutputFolder() + QStringLiteral("/level-viewer.png")));
    const QPointF sample = curve->sample(int(curve->dataSize() / 2));
    const QPoint at = chart->canvas()->mapTo(chart, QPoint(int(chart->transform(QwtPlot::xBottom, sample.x())),
                                                           int(chart->transform(QwtPlot::yLeft, sample.y()))));
    bool drawn = false;
    for (int dx = -3; dx <= 3 && !drawn; ++dx)
        for (int dy = -3; dy <= 3 && !drawn; ++dy)
            drawn = QColor(shot.pixel(at + QPoint(dx, dy))) == QColor(Qt::darkGreen);
    QVERIFY2(drawn, qPrintable(QStringLiteral("nothing drawn at %1,%2").arg(at.x()).arg(at.y())));

    // The current well leaves the collection's cache while its records fill
    // the data table: a later Dubious flag still writes that record.
    GWLevelModel* model = viewer->DataModel();
    viewer->RemoveWell(last, true);
    QVERIFY(!viewer->IsWellListed(last));
    QVERIFY(!data->levelCache.contains(last));
    int row = 0;
    while (row < model->rowCount() && model->index(row, 7).data(Qt::EditRole).toInt() != 0)
        ++row;
    QVERIFY(row < model->rowCount());
    const QString recordId = model->index(row, 10).data(Qt::DisplayRole).toString();
    QVERIFY(model->setData(model->index(row, 7), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(p.Rows(QStringLiteral("select WellID, IsDubious from GroundwaterElevation where GroundwaterElevationID = %1")
                      .arg(recordId)),
             QStringList{last + QStringLiteral("\t1")});
    QVERIFY(model->setData(model->index(row, 7), Qt::Unchecked, Qt::CheckStateRole));

    // Export opens the level report; closing saves the geometry.
    bool reported = false;
    qmxtest::WhenShown<XGroundwaterLevelReportDialog>([&](XGroundwaterLevelReportDialog* dialog) {
        reported = true;
        dialog->reject();
    });
    viewer->exportAction->trigger();
    QVERIFY(reported);
    viewer->OK_Clicked();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::WaterLevelViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = QCoreApplication::applicationVersion() + QStringLiteral("/XWLViewerDialogGeometry/");
    QCOMPARE(settings.value(group + QStringLiteral("HeaderStateVersion")).toInt(), 4);
    QVERIFY(settings.contains(group + QStringLiteral("width")));

    // Opened again from the well's menu while another well is picked: the
    // right click picks the well the menu is of.
    item->FeaturePicked(first, -1);
    QVERIFY2(WellMenu({QStringLiteral("Time Series"), QStringLiteral("Groundwater Level")}), qPrintable(p.why));
    viewer = qobject_cast<XWLViewerDialog*>(item->ViewerWindow(XStationWindows::WaterLevelViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->CurrentWellID(), m_well);
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    QCOMPARE(viewer->ControlTableWellId(viewer->ControlTable()->currentRow()), m_well);
    p.Shot(QStringLiteral("level-viewer"));
    viewer->close();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::WaterLevelViewer));
}

// Production viewer: opened through the collection's slot with levels on the
// right axis; stepped rates at a known period; a current-only well in black;
// a flag edit; removal with drop; the settings without header states.
void TestJourney::productionViewerShowsSteppedRates()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    // Two shown wells with production: one listed, one outside the selection.
    QStringList producing;
    for (const WellData& well : data->wellDataMap) {
        const QString id = QString::number(well.WellID);
        if (well.WellID % 10 != 4)
            continue;
        const QSharedPointer<DBGWProductionData> periods = data->GetGWProductionData(id, false);
        if (well.IsShown && periods && periods->records.size() >= 3 &&
            periods->records.first().EndDateTime > periods->records.first().StartDateTime)
            producing << id;
    }
    QVERIFY2(producing.size() >= 2, qPrintable(producing.join(',')));
    const QString listed = producing.at(0), outside = producing.at(1);
    const bool listedWasSelected = data->wellDataMap.value(listed).IsSelected;
    const bool outsideWasSelected = data->wellDataMap.value(outside).IsSelected;
    data->SetFeatureSelected(listed, true);
    data->SetFeatureSelected(outside, false);
    WellData& well = data->wellDataMap[listed];
    well.DisplayValue4 = 1;
    well.FourthStyle.lineColor = QColor(Qt::darkMagenta);
    data->productionChartOptions.auxCurve = 1;
    XMapState::Get()->pickedFeatureID.clear();
    // No menu of the program offers this viewer; its slot is the only way in.
    item->DisplayWaterProduction();
    auto* viewer = qobject_cast<XGWProductionViewerDialog*>(item->ViewerWindow(XStationWindows::ProductionViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Groundwater Production Time Series [%1]").arg(data->name));
    QVERIFY(viewer->IsReady() && viewer->TableEvents());
    QVERIFY(!viewer->cbShowEDDMarks->isVisible() && !viewer->cbShowDynamicWL->isVisible());
    // The well's production and its levels on the right axis.
    XPlotCurve* production = viewer->FindCurve(listed, true);
    XPlotCurve* levels = viewer->FindGWLCurve(listed);
    QVERIFY(production && levels && production != levels);
    QCOMPARE(levels->yAxis(), int(QwtPlot::yRight));
    QCOMPARE(levels->pen().style(), Qt::DotLine);
    // Two points per period at volume / days (acre-ft stored and shown).
    const GWProductionRecord& first = data->GetGWProductionData(listed, false)->records.first();
    const double days = (first.EndDateTime - first.StartDateTime) / 86400000.0;
    QVERIFY(days > 0);
    QCOMPARE(production->sample(0), QPointF(first.StartDateTime / 1000.0, first.Volume / days));
    QCOMPARE(production->sample(1), QPointF(first.EndDateTime / 1000.0, first.Volume / days));

    // The chart draws the step in the well's colour.
    XGWProductionPlot* chart = viewer->Chart();
    viewer->resize(1200, 800);
    QCoreApplication::processEvents();
    viewer->RescaleAndReplot();
    {
        // What the user sees: a curve with points inside the chart's axes.
        QString why;
        QVERIFY2(CurvesInsideAxes(viewer->Chart(), &why), qPrintable(why));
    }
    const QImage shot = chart->grab().toImage();
    QVERIFY(shot.save(p.OutputFolder() + QStringLiteral("/production-viewer.png")));
    int step = int(production->dataSize() / 4) * 2;
    const QPointF mid((production->sample(step).x() + production->sample(step + 1).x()) / 2,
                      production->sample(step).y());
    const QPoint at = chart->canvas()->mapTo(chart, QPoint(int(chart->transform(QwtPlot::xBottom, mid.x())),
                                                           int(chart->transform(QwtPlot::yLeft, mid.y()))));
    bool drawn = false;
    for (int dx = -3; dx <= 3 && !drawn; ++dx)
        for (int dy = -3; dy <= 3 && !drawn; ++dy)
            drawn = QColor(shot.pixel(at + QPoint(dx, dy))) == QColor(Qt::darkMagenta);
    QVERIFY2(drawn, qPrintable(QStringLiteral("no step drawn at %1,%2").arg(at.x()).arg(at.y())));

    // Switching the well off takes both curves; on again brings both back.
    XTableWidget* table = viewer->ControlTable();
    const int row = [&] {
        for (int r = 0; r < table->rowCount(); ++r)
            if (viewer->ControlTableWellId(r) == listed)
                return r;
        return -1;
    }();
    QVERIFY(row >= 0);
    table->item(row, 0)->setData(Qt::EditRole, 0);
    QVERIFY(!viewer->FindCurve(listed, false));
    QCOMPARE(well.DisplayValue4, 0);
    table->item(row, 0)->setData(Qt::EditRole, 1);
    QVERIFY(viewer->FindCurve(listed, true) && viewer->FindGWLCurve(listed));

    // A pick of the listed well fills the data table; a Dubious flag there
    // rebuilds its curve without that period.
    item->FeaturePicked(listed, -1);
    QCOMPARE(viewer->CurrentWellID(), listed);
    GWProductionModel* model = viewer->DataModel();
    QVERIFY(model->rowCount() > 0);
    QVERIFY(viewer->DataHeaderLabel()->text().startsWith(QStringLiteral("Well ID = [%1]  ").arg(listed)));
    const size_t before = viewer->FindCurve(listed, true)->dataSize();
    // A period of positive length that is not dubious yet.
    auto plainPeriod = [model](int r) {
        return model->index(r, 5).data(Qt::EditRole).toInt() == 0 &&
               model->index(r, 1).data(Qt::EditRole).toDouble() > model->index(r, 0).data(Qt::EditRole).toDouble();
    };
    int record = 0;
    while (record < model->rowCount() && !plainPeriod(record))
        ++record;
    QVERIFY(record < model->rowCount());
    const QString recordId = model->index(record, 9).data(Qt::DisplayRole).toString();
    QVERIFY(model->setData(model->index(record, 5), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(p.Rows(QStringLiteral("select IsDubious from WellProduction where WellProductionID = %1").arg(recordId)),
             QStringList{QStringLiteral("1")});
    QCOMPARE(viewer->FindCurve(listed, true)->dataSize(), before - 2);
    QVERIFY(model->setData(model->index(record, 5), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(viewer->FindCurve(listed, true)->dataSize(), before);
    // A pick with caller id 0 is not for the viewer.
    emit item->WellPickedSignal(outside.toInt(), 0);
    QCOMPARE(viewer->CurrentWellID(), listed);

    // A well outside the selection shows as black current-well curves only.
    item->FeaturePicked(outside, -1);
    QCOMPARE(viewer->CurrentWellID(), outside);
    QVERIFY(viewer->focusCurve && viewer->secondaryFocusCurve);
    QCOMPARE(viewer->focusCurve->pen().color(), QColor(Qt::black));
    QCOMPARE(viewer->focusCurve->pen().width(), 2);
    QVERIFY(!viewer->focusCurve->pickable);
    QCOMPARE(viewer->secondaryFocusCurve->yAxis(), int(QwtPlot::yRight));
    QVERIFY(!viewer->FindCurve(outside, false));
    QVERIFY(!viewer->IsWellListed(outside));
    // A flag edit of the current-only well rebuilds its black curve.
    const size_t outsideBefore = viewer->focusCurve->dataSize();
    int outsideRecord = 0;
    while (outsideRecord < model->rowCount() && !plainPeriod(outsideRecord))
        ++outsideRecord;
    QVERIFY(outsideRecord < model->rowCount());
    QVERIFY(model->setData(model->index(outsideRecord, 5), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(viewer->focusCurve);
    QCOMPARE(viewer->focusCurve->dataSize(), outsideBefore - 2);
    QCOMPARE(viewer->focusCurve->pen().color(), QColor(Qt::black));
    QVERIFY(model->setData(model->index(outsideRecord, 5), Qt::Unchecked, Qt::CheckStateRole));

    // Removal with drop takes the row, both curves and the cached periods.
    viewer->RemoveWell(listed, true);
    QVERIFY(!viewer->IsWellListed(listed));
    QVERIFY(!viewer->FindCurve(listed, false));
    QVERIFY(!data->productionCache.contains(listed));

    // Export opens the production report; OK keeps geometry and splitter only.
    bool reported = false;
    qmxtest::WhenShown<XGWProductionReportDialog>([&](XGWProductionReportDialog* dialog) {
        reported = true;
        dialog->reject();
    });
    viewer->exportAction->trigger();
    QVERIFY(reported);
    viewer->OK_Clicked();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::ProductionViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group =
        QCoreApplication::applicationVersion() + QStringLiteral("/XGWProductionViewerDialogGeometry/");
    QVERIFY(settings.contains(group + QStringLiteral("width")));
    QVERIFY(settings.contains(group + QStringLiteral("spv0")));
    QVERIFY(!settings.contains(group + QStringLiteral("HeaderStateVersion")));
    data->productionChartOptions.auxCurve = 0;
    data->SetFeatureSelected(listed, listedWasSelected);
    data->SetFeatureSelected(outside, outsideWasSelected);
}

// Well-efficiency viewer: opened through the collection's slot; a curve over
// every test whatever the time window, the left axis 0 to 100; a well whose
// tests are all dubious drawn only with the dubious box; the current well's
// profile on the right axis; a current-only well in black replaced by its
// own style after a flag edit; removal with drop; settings with headers.
void TestJourney::efficiencyViewerShowsEveryTest()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    QStringList tested;
    QString allDubious;
    for (const WellData& well : data->wellDataMap) {
        if (well.WellID <= 2000 || well.WellID % 10 != 9 || !well.IsShown)
            continue;
        const QString id = QString::number(well.WellID);
        const QSharedPointer<DBWellEfficiencyData> tests = data->GetWellEfficiencyData(id);
        if (!tests || tests->records.size() < 3)
            continue;
        const bool dubious = std::all_of(tests->records.begin(), tests->records.end(),
                                         [](const WellEfficiencyRecord& r) { return r.IsDubious; });
        if (dubious)
            allDubious = id;
        else if (well.GroundSurfaceElevation != -999999 && well.WellDepth > 0)
            tested << id;
    }
    QVERIFY2(tested.size() >= 2 && !allDubious.isEmpty(), qPrintable(tested.join(',') + '/' + allDubious));
    const QString listed = tested.at(0), outside = tested.at(1);
    QMap<QString, bool> wasSelected;
    for (const QString& id : {listed, outside, allDubious})
        wasSelected[id] = data->wellDataMap.value(id).IsSelected;
    data->SetFeatureSelected(listed, true);
    data->SetFeatureSelected(allDubious, true);
    data->SetFeatureSelected(outside, false);
    for (const QString& id : {listed, allDubious})
        data->wellDataMap[id].DisplayValue5 = 1;
    WellData& well = data->wellDataMap[listed];
    well.WellEfficiencyStyle.lineColor = QColor(Qt::darkMagenta);
    chartOptions& options = data->wellEfficiencyChartOptions;
    options.showDubious = false;
    options.displayWellProfile = true;
    options.yRangeMode = 0;
    XMapState::Get()->pickedFeatureID.clear();
    // No menu of the program offers this viewer; its slot is the only way in.
    item->DisplayWellEfficiency();
    auto* viewer = qobject_cast<XWEViewerDialog*>(item->ViewerWindow(XStationWindows::EfficiencyViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Well Efficiency Time Series [%1]").arg(data->name));
    QVERIFY(viewer->IsReady() && viewer->IsListening());
    QVERIFY(!viewer->cbShowEDDMarks->isVisible() && !viewer->cbShowDynamicWL->isVisible());
    QVERIFY(viewer->IsWellListed(listed) && viewer->IsWellListed(allDubious));

    // Every non-dubious test at (date, overall efficiency).
    XPlotCurve* curve = viewer->FindCurve(listed);
    QVERIFY(curve);
    const QSharedPointer<DBWellEfficiencyData> tests = data->GetWellEfficiencyData(listed);
    QVector<QPointF> expected;
    for (const WellEfficiencyRecord& r : tests->records)
        if (!r.IsDubious)
            expected << QPointF(r.TestDate / 1000.0, double(r.OverallEfficiency));
    QCOMPARE(int(curve->dataSize()), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(curve->sample(i), expected.at(i));
    QCOMPARE(curve->pen().color(), QColor(Qt::darkMagenta));
    // The all-dubious well keeps its row but has no curve.
    QVERIFY(!viewer->FindCurve(allDubious));
    XWEPlot* chart = viewer->Chart();
    QCOMPARE(chart->axisScaleDiv(QwtPlot::yLeft).lowerBound(), 0.0);
    QCOMPARE(chart->axisScaleDiv(QwtPlot::yLeft).upperBound(), 100.0);

    // The chart draws the well's tests in its colour.
    viewer->resize(1200, 800);
    QCoreApplication::processEvents();
    viewer->RescaleAndReplot();
    {
        // What the user sees: a curve with points inside the chart's axes.
        QString why;
        QVERIFY2(CurvesInsideAxes(viewer->Chart(), &why), qPrintable(why));
    }
    const QImage shot = chart->grab().toImage();
    QVERIFY(shot.save(p.OutputFolder() + QStringLiteral("/efficiency-viewer.png")));
    const QPointF mid = (curve->sample(0) + curve->sample(1)) / 2;
    const QPoint at = chart->canvas()->mapTo(chart, QPoint(int(chart->transform(QwtPlot::xBottom, mid.x())),
                                                           int(chart->transform(QwtPlot::yLeft, mid.y()))));
    bool drawn = false;
    for (int dx = -3; dx <= 3 && !drawn; ++dx)
        for (int dy = -3; dy <= 3 && !drawn; ++dy)
            drawn = QColor(shot.pixel(at + QPoint(dx, dy))) == QColor(Qt::darkMagenta);
    QVERIFY2(drawn, qPrintable(QStringLiteral("no line drawn at %1,%2").arg(at.x()).arg(at.y())));

    // With the dubious box the all-dubious well is drawn; unchecked it goes.
    viewer->cbShowDubiousData->setChecked(true);
    QVERIFY(QMetaObject::invokeMethod(viewer, "ShowDubiousDataClicked"));
    QVERIFY(options.showDubious);
    QVERIFY(viewer->FindCurve(allDubious));
    QCOMPARE(int(viewer->FindCurve(listed)->dataSize()), int(tests->records.size()));
    viewer->cbShowDubiousData->setChecked(false);
    QVERIFY(QMetaObject::invokeMethod(viewer, "ShowDubiousDataClicked"));
    QVERIFY(!viewer->FindCurve(allDubious));

    // A pick shows the well's tests, its profile bars on a scaled right axis.
    item->FeaturePicked(listed, -1);
    QCOMPARE(viewer->CurrentWellID(), listed);
    QVERIFY(viewer->DataHeaderLabel()->text().startsWith(QStringLiteral("Well ID = [%1]  ").arg(listed)));
    QVERIFY(viewer->ProfileAxisScaled());
    QVERIFY(!viewer->extraItems.isEmpty());
    const double top = well.GroundSurfaceElevation * ZStationData::LengthUnitFactor(well);
    const QwtScaleDiv& right = chart->axisScaleDiv(QwtPlot::yRight);
    QVERIFY2(right.lowerBound() <= top && top <= right.upperBound(),
             qPrintable(QStringLiteral("%1 outside %2..%3").arg(top).arg(right.lowerBound()).arg(right.upperBound())));
    QVERIFY(chart->axisTitle(QwtPlot::yRight).text().endsWith(QStringLiteral("Well ID: ") + listed));
    // Zoomed in, a right click resets the view and draws the profile again
    // at the new right edge, the right axis as the profiles scaled it.
    const QRectF full = chart->zoomer->zoomBase();
    chart->zoomer->zoom(QRectF(full.left(), full.top(), full.width() / 4, full.height()));
    QVERIFY(chart->zoomer->zoomRectIndex() > 0);
    const double rightLower = right.lowerBound(), rightUpper = right.upperBound();
    QTest::mouseClick(chart->canvas(), Qt::RightButton, Qt::NoModifier, chart->canvas()->rect().center());
    QCOMPARE(int(chart->zoomer->zoomRectIndex()), 0);
    QVERIFY(!viewer->extraItems.isEmpty());
    auto* bar = dynamic_cast<QwtPlotCurve*>(viewer->extraItems.first());
    QVERIFY(bar && bar->dataSize() == 2);
    QCOMPARE(bar->sample(0).x(), chart->zoomer->zoomRect().right());
    QCOMPARE(chart->axisScaleDiv(QwtPlot::yRight).lowerBound(), rightLower);
    QCOMPARE(chart->axisScaleDiv(QwtPlot::yRight).upperBound(), rightUpper);
    // A pick with caller id 0 is not for the viewer.
    emit item->WellPickedSignal(outside.toInt(), 0);
    QCOMPARE(viewer->CurrentWellID(), listed);

    // A well outside the selection: a black, unpickable curve of width 2.
    item->FeaturePicked(outside, -1);
    QCOMPARE(viewer->CurrentWellID(), outside);
    QVERIFY(viewer->focusCurve);
    QCOMPARE(viewer->focusCurve->pen().color(), QColor(Qt::black));
    QCOMPARE(viewer->focusCurve->pen().width(), 2);
    QVERIFY(!viewer->focusCurve->pickable);
    QVERIFY(!viewer->IsWellListed(outside));
    // A flag edit of one of its tests replaces it by a curve in its style.
    WellEfficiencyModel* model = viewer->DataModel();
    int record = 0;
    while (record < model->rowCount() && model->index(record, 14).data(Qt::EditRole).toInt() != 0)
        ++record;
    QVERIFY(record < model->rowCount());
    const QString recordId = model->index(record, 16).data(Qt::DisplayRole).toString();
    QVERIFY(model->setData(model->index(record, 14), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(p.Rows(QStringLiteral("select IsDubious from WellEfficiency where WellEfficiencyID = %1").arg(recordId)),
             QStringList{QStringLiteral("1")});
    QVERIFY(!viewer->focusCurve);
    XPlotCurve* replaced = viewer->FindCurve(outside);
    QVERIFY(replaced);
    QCOMPARE(replaced->pen().color(), data->wellDataMap.value(outside).WellEfficiencyStyle.lineColor);
    QVERIFY(replaced->pickable);
    QVERIFY(model->setData(model->index(record, 14), Qt::Unchecked, Qt::CheckStateRole));

    // Removal with drop takes the row, the curve and the cached tests.
    item->FeaturePicked(listed, -1);
    viewer->RemoveWell(listed, true);
    QVERIFY(!viewer->IsWellListed(listed));
    QVERIFY(!viewer->FindCurve(listed));
    QVERIFY(!data->efficiencyCache.contains(listed));

    // Export opens the efficiency report; OK keeps the header states too.
    bool reported = false;
    qmxtest::WhenShown<XWellEfficiencyReportDialog>([&](XWellEfficiencyReportDialog* dialog) {
        reported = true;
        dialog->reject();
    });
    viewer->exportAction->trigger();
    QVERIFY(reported);
    viewer->OK_Clicked();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::EfficiencyViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = QCoreApplication::applicationVersion() + QStringLiteral("/XWEViewerDialogGeometry/");
    QVERIFY(settings.contains(group + QStringLiteral("width")));
    QCOMPARE(settings.value(group + QStringLiteral("HeaderStateVersion")).toInt(), 4);
    QVERIFY(settings.contains(group + QStringLiteral("DataTableHorizontalHeaderState")));
    XTreeState::Current().ClearPickedFeature();
    for (auto it = wasSelected.cbegin(); it != wasSelected.cend(); ++it)
        data->SetFeatureSelected(it.key(), it.value());
}

// Water-quality viewer: opened through the collection's slot; the method
// list "All" first; nitrate at a listed well drawn from exactly its
// results; a pick fills the data table, caller id 1 is ignored; the demo
// user (without right 17) sees no marks and a Ctrl click stores none; the
// settings with the header states.
void TestJourney::qualityViewerShowsTheAnalyte()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    // Two shown wells of the collection with nitrate results (one each in
    // the demo counties).
    QStringList shown;
    for (const WellData& w : data->wellDataMap)
        if (w.IsShown)
            shown << QString::number(w.WellID);
    QVERIFY(!shown.isEmpty());
    const QStringList sampled = p.Rows(
        QStringLiteral("SELECT s.WellID FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID WHERE "
                       "r.AnalyteID = 25 AND r.IsDubious = 0 AND s.WellID IN (%1) GROUP BY s.WellID "
                       "ORDER BY s.WellID LIMIT 2")
            .arg(shown.join(QLatin1Char(','))));
    QVERIFY2(sampled.size() == 2, qPrintable(QStringLiteral("%1 shown wells").arg(shown.size())));
    const QString listed = sampled.at(0), other = sampled.at(1);
    const bool wasSelected = data->wellDataMap.value(listed).IsSelected;
    data->SetFeatureSelected(listed, true);
    WellData& well = data->wellDataMap[listed];
    well.DisplayValue3 = 1;
    well.WaterQualityStyle.lineColor = QColor(Qt::darkMagenta);
    data->waterQualityChartOptions.propertyCode = QStringLiteral("Nitrate as N");
    XMapState::Get()->pickedFeatureID.clear();
    QVERIFY2(WellMenu({QStringLiteral("Time Series"), QStringLiteral("GW Quality/Subsurface Parameter")}), qPrintable(p.why));
    auto* viewer = qobject_cast<XWQViewerDialog*>(item->ViewerWindow(XStationWindows::QualityViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("GW Quality/Subsurface Parameter Time Series [%1]").arg(data->name));
    QVERIFY(viewer->IsArmed() && viewer->IsReady());
    QVERIFY(viewer->cbMeasurementMethod->count() >= 2);
    QCOMPARE(viewer->cbMeasurementMethod->itemData(0).toString(), QStringLiteral("0"));
    QCOMPARE(viewer->cbMeasurementMethod->itemText(0), QStringLiteral("All"));
    QCOMPARE(viewer->cbAnalyte->currentText(), QStringLiteral("Nitrate as N"));
    QCOMPARE(viewer->Chart()->title().text(), QStringLiteral("Nitrate as N"));

    // The listed well's curve holds its results the demo user may see.
    XPlotCurve* curve = viewer->FindCurve(listed, true);
    QVERIFY(curve);
    QStringList drawn;
    for (int id : curve->sampleIds)
        drawn << QString::number(id);
    QCOMPARE(drawn, p.Rows(QStringLiteral("SELECT r.SampleResultID FROM Sample AS s JOIN SampleResult AS r ON "
                                        "r.SampleID = s.SampleID WHERE s.WellID = %1 AND r.AnalyteID = 25 AND "
                                        "r.IsDubious = 0 ORDER BY r.SampleResultID")
                            .arg(listed)));
    // Marks are for right 17 only; a Ctrl click of the demo user stores none.
    QVERIFY(curve->valueMarkers.isEmpty());
    viewer->resize(1200, 800);
    QCoreApplication::processEvents();
    viewer->RescaleAndReplot();
    {
        // What the user sees: a curve with points inside the chart's axes.
        QString why;
        QVERIFY2(CurvesInsideAxes(viewer->Chart(), &why), qPrintable(why));
    }
    item->FeaturePicked(listed, -1);
    QCOMPARE(viewer->CurrentWellID(), listed);
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    QCOMPARE(viewer->Chart()->zoomer->selectedCurve, curve);
    const QString firstId = drawn.first();
    const QStringList before = p.Rows(QStringLiteral("SELECT NeedAttention FROM SampleResult WHERE SampleResultID = %1").arg(firstId));
    const QPointF first = curve->sample(0);
    QTest::mouseClick(viewer->Chart()->canvas(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(qRound(viewer->Chart()->transform(QwtPlot::xBottom, first.x())),
                             qRound(viewer->Chart()->transform(QwtPlot::yLeft, first.y()))));
    QVERIFY(curve->valueMarkers.isEmpty());
    QCOMPARE(p.Rows(QStringLiteral("SELECT NeedAttention FROM SampleResult WHERE SampleResultID = %1").arg(firstId)), before);
    p.Shot(QStringLiteral("quality-viewer"));
    // Picks with caller id 1 are not for this viewer.
    emit item->WellPickedSignal(other.toInt(), XWQViewerDialog::IgnoredCallerId);
    QCOMPARE(viewer->CurrentWellID(), listed);

    viewer->OK_Clicked();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::QualityViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = QCoreApplication::applicationVersion() + QStringLiteral("/XWQViewerDialogGeometry/");
    QVERIFY(settings.contains(group + QStringLiteral("width")));
    QCOMPARE(settings.value(group + QStringLiteral("HeaderStateVersion")).toInt(), 4);
    data->SetFeatureSelected(listed, wasSelected);
}

// The collection with a baseline of the cross-section viewer saved, closed
// and started again on the file: the wells, their selection and the
// baseline come back, and the baseline is drawn on the map.
void TestJourney::wellsAndBaselinesReopen()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    QVERIFY2(WellMenu({QStringLiteral("Cross Sections")}), qPrintable(p.why));
    auto* viewer = qobject_cast<XSectionViewerDialog*>(item->ViewerWindow(XStationWindows::CrossSectionViewer));
    QVERIFY(viewer);
    QVERIFY(!data->baselines.isEmpty());
    QPointer<XSectionViewerDialog> closed(viewer);
    viewer->reject();
    QTRY_VERIFY(!closed);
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
    p.Shot(QStringLiteral("wells-reopened"));
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeygroundwater.moc"
