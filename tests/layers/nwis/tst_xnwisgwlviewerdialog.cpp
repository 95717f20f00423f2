// The NWIS level and flow viewers: what they show when built, the control
// table's rows, edits, header clicks and the one load per burst of row
// changes, the current site's load through the pick round trip, a
// parameter change while replies are out, the unit swaps, the settings
// kept, and the workbook of what is drawn, read back by openpyxl and xlrd.

#include "nwisfixture.h"
#include "nwisstandin.h"
#include "qmxbook.h"
#include "qmxcolorcell.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"

#include "charts/chartoptions.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/qtcolorpicker.h"
#include "charts/xcolorcelldelegate.h"
#include "charts/xplotcurve.h"
#include "charts/xscaledraw.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/nwis/nwisseriesmodel.h"
#include "layers/nwis/nwistimeseriesretriever.h"
#include "layers/nwis/xnwiscurve.h"
#include "layers/nwis/xnwisgwlviewerdialog.h"
#include "layers/nwis/xnwisplot.h"
#include "layers/nwis/xnwiswfviewerdialog.h"
#include "layers/nwis/znwisstationdata.h"
#include "layers/nwis/znwiswelldata.h"
#include "map/xmapstate.h"
#include "tree/xobjectitem.h"

#include <qwt_scale_widget.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

using qmxtest::WebFixture;

namespace {
// Upper limit in milliseconds for waits on downloads and redraws. The waits end as soon as their
// condition holds, so a passing run does not spend this time.
const int kWait = 60000;

// The collection item the viewer serves: a pick it is asked for comes back
// to the viewer as FeaturePickedSignal, as the NWIS items do.
class Owner : public XObjectItem
{
    Q_OBJECT
public:
    // Takes over the collection, so the collection lives as long as the item. Tests get at it
    // through Collection() after it has been moved in.
    explicit Owner(std::unique_ptr<ZNWISData> data) : XObjectItem(nullptr, QStringLiteral("NWIS"))
    {
        SetData(std::move(data));
    }
    // The unchecked cast holds because the constructor accepts nothing but a ZNWISData.
    ZNWISData* Collection() { return static_cast<ZNWISData*>(Data()); }
    void FeaturePicked(QString featureId, int callerId) override
    {
        // Recorded before the signal goes out, so the pick is already counted when the viewer
        // reacts to it.
        picks << featureId;
        emit FeaturePickedSignal(featureId, callerId);
    }
    // The ids in the order asked for, repeats included. Tests use its size to tell one load from
    // several, so picks a test sends through the owner itself count too.
    QStringList picks;

signals:
    void FeaturePickedSignal(QString siteid, int CallerID);
};

// The test state: the file the save dialog answers, the files opened.
class State : public nwistest::State
{
public:
    // Records the address and reports success without starting a program, so an export test can
    // check what would have been opened.
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// Builds a series in memory so that a test can draw without a download. It is a daily series with
// parameter 72019 whatever the viewer's kind, the flow tests included; code is the statistic code.
// Records stay in the order given, and an empty list makes a series that exists but has no values.
QSharedPointer<NWISTimeSeries> Series(const QString& site, const QString& code,
                                      const QList<QPair<QDateTime, double>>& values)
{
    auto s = QSharedPointer<NWISTimeSeries>::create(site, QString(), QStringLiteral("72019"), code,
                                                    NWISTimeSeries::DailyValues);
    for (const auto& v : values) {
        NWISTimeSeriesRecord r;
        r.DateTime = v.first;
        r.Value = v.second;
        s->Records.append(r);
    }
    return s;
}

// QSettings::remove also removes the keys below the one given, so a group name clears the whole
// group. It opens the same file XSettings uses.
void RemoveSetting(const QString& key)
{
    QSettings(XSettings::FilePath(), QSettings::IniFormat).remove(key);
}

// A whole-hour time; Qt takes it as local time, since no time zone is given.
QDateTime At(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

// The stand-in's wells or stations of a behaviour.
QStringList DemoSites(bool wells, int n, NWISStandIn::Behaviour behaviour = NWISStandIn::Normal)
{
    QStringList ids;
    for (const NWISStandIn::Site& s : NWISStandIn::DemoSites())
        if (s.well == wells && s.behaviour == behaviour && ids.size() < n)
            ids << s.number;
    return ids;
}
} // namespace

class TestXNWISGWLViewerDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void built_data();
    void built();
    void keptParameter_data();
    void keptParameter();
    void controlRows();
    void styleEditsTheKindsGroup_data();
    void styleEditsTheKindsGroup();
    void headerSortedTwice();
    void symbolChooserCancelled();
    void oneLoadPerBurst();
    void callerZeroIgnored();
    void pickWhileNotReadyIgnored();
    void currentSiteLoad();
    void parameterChangeWithRepliesOut();
    void manualValuesOnAndOff();
    void unitSwaps_data();
    void unitSwaps();
    void settings_data();
    void settings();
    void workbook_data();
    void workbook();
    void workbookWithoutCurves();
    void workbookRefused();
    void headerStylesForEveryRow_data();
    void headerStylesForEveryRow();
    void optionsResizeSymbols();
    void flyToWithoutSite_data();
    void flyToWithoutSite();
    void progressStop_data();
    void progressStop();
    void siteWithoutValuesTold();
    void closeDuringDownload_data();
    void closeDuringDownload();
    void collectionRemovedDuringDownload();
    void destructionClearsPlotted();
    void stalledAndDamagedSites();
    void flowSitesDownloadedBeforeListed();

private:
    // A collection of the kind over the sites (selected as told), its
    // viewer built.
    XNWISGWLViewerDialog* Open(bool wells, const QStringList& ids, bool selected = true);
    // Lets events run until the collection's retriever has nothing left to do; returns false after
    // kWait.
    bool WaitForDownloads();

    std::unique_ptr<WebFixture> m_web;
    std::unique_ptr<NWISStandIn> m_nwis;
    std::unique_ptr<State> m_state;
    std::unique_ptr<Owner> m_owner;
    std::unique_ptr<XNWISGWLViewerDialog> m_viewer;
    // Texts passed to the message sink since init(), used to check both what the user is told and
    // that nothing was told.
    QStringList m_messages;
    XMessageSink::Handler m_previousSink;
};

void TestXNWISGWLViewerDialog::initTestCase()
{
    // The fixture must be listening before its address is used in the settings below. If this
    // check fails, Qt Test runs none of the tests.
    m_web = std::make_unique<WebFixture>();
    QVERIFY(m_web->Listening());
    m_nwis = std::make_unique<NWISStandIn>(m_web->Server());
    XSettings::SetValue(QStringLiteral("NWIS/WaterServicesAddress"), m_web->Address());
    XSettings::SetValue(QStringLiteral("NWIS/RequestTimeout"), 20000);
}

void TestXNWISGWLViewerDialog::init()
{
    m_state = std::make_unique<State>();
    m_messages.clear();
    // The handler captures this and keeps only the text; kind and title are dropped. cleanup()
    // puts the previous handler back.
    m_previousSink = XMessageSink::SetHandler(
        [this](XMessageSink::Kind, const QString&, const QString& text) { m_messages << text; });
    XMapState::Get()->pickedFeatureID.clear();
}

// Runs after failed tests too, so it undoes whatever a test may have changed: an armed dialog
// hook, the reply delay, the request timeout and the shared pick. The viewer goes before the owner
// because it was built on it, and the sink is restored only after both, so a message sent while
// they are destroyed still lands in m_messages.
void TestXNWISGWLViewerDialog::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_viewer.reset();
    m_owner.reset();
    m_nwis->SetDelay(0);
    XSettings::SetValue(QStringLiteral("NWIS/RequestTimeout"), 20000);
    XMessageSink::SetHandler(m_previousSink);
    m_state.reset();
    XMapState::Get()->pickedFeatureID.clear();
}

XNWISGWLViewerDialog* TestXNWISGWLViewerDialog::Open(bool wells, const QStringList& ids, bool selected)
{
    std::unique_ptr<ZNWISData> data;
    if (wells)
        data = std::make_unique<ZNWISWellData>();
    else
        data = std::make_unique<ZNWISStationData>();
    for (const QString& id : ids) {
        const NWISStandIn::Site* known = NWISStandIn::FindSite(id);
        NWISSite s = known ? nwistest::Site(id, known->name, known->latitude, known->longitude) : nwistest::Site(id);
        s.Selected = selected;
        data->Sites.insert(id, s);
    }
    m_owner = std::make_unique<Owner>(std::move(data));
    // The flow viewer derives from the level viewer, which lets the tests handle both through one
    // pointer type.
    if (wells)
        m_viewer = std::make_unique<XNWISGWLViewerDialog>(m_owner.get(), nullptr);
    else
        m_viewer = std::make_unique<XNWISWFViewerDialog>(m_owner.get(), nullptr);
    return m_viewer.get();
}

// Both counters must reach zero: Remaining alone or Pending alone is not taken as finished. With
// nothing asked for it returns at once, so a test must start the download before calling it.
bool TestXNWISGWLViewerDialog::WaitForDownloads()
{
    NWISTimeSeriesRetriever* r = m_owner->Collection()->Retriever.get();
    return QTest::qWaitFor([r] { return r->Remaining == 0 && r->Pending == 0; }, kWait);
}

// The parameter texts and codes run in parallel: entry i of one list belongs to entry i of the
// other. An entry may carry two codes joined by a comma, and tests compare that string whole.
void TestXNWISGWLViewerDialog::built_data()
{
    QTest::addColumn<bool>("wells");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("manualSwitch");
    QTest::addColumn<QString>("group");
    QTest::newRow("levels") << true << "NWIS Groundwater Level History"
                            << QStringList{"Depth from land surface to water level", "Elevation above NGVD 1929",
                                           "Elevation above NAVD 1988", "Elevation above Mean Sea Level"}
                            << QStringList{"72019", "72020,62610", "62611", "72150"} << true
                            << "XNWISWLViewerDialogGeometry";
    QTest::newRow("flows") << false << "NWIS Stations" << QStringList{"Stream flow"} << QStringList{"00060,00061"}
                           << false << "XNWISWFViewerDialogGeometry";
}

void TestXNWISGWLViewerDialog::built()
{
    QFETCH(bool, wells);
    QFETCH(QString, title);
    QFETCH(QStringList, parameters);
    QFETCH(QStringList, codes);
    QFETCH(bool, manualSwitch);
    QFETCH(QString, group);
    XNWISGWLViewerDialog* v = Open(wells, {QStringLiteral("1001"), QStringLiteral("1002")});
    // Needed for more than the picture: a child widget reports isVisible() only once its window is
    // shown, so the check of the manual-values box would otherwise fail for levels.
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QVERIFY(v->IsBuilt() && v->IsReady());
    QCOMPARE(v->windowTitle(), title);
    QStringList texts, data;
    for (int i = 0; i < v->cbProperty->count(); ++i) {
        texts << v->cbProperty->itemText(i);
        data << v->cbProperty->itemData(i).toString();
    }
    QCOMPARE(texts, parameters);
    QCOMPARE(data, codes);
    QCOMPARE(v->cbShowManualValues->isVisible(), manualSwitch);
    // The flag's first state comes from the options, hidden or not.
    QVERIFY(v->cbShowManualValues->isChecked());
    QCOMPARE(v->ChartTabWidget->tabText(0), QStringLiteral("Chart"));
    QVERIFY(qobject_cast<XNWISPlot*>(v->plot));
    // Column 0 holds the On check box, so the headers are read from column 1.
    QCOMPARE(v->pControlTable->columnCount(), 8);
    QStringList headers;
    for (int c = 1; c < 8; ++c)
        headers << v->pControlTable->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, (QStringList{"Line Color", "Symbol", "Symbol Color", "Site ID", "Site Name", "Longitude",
                                   "Latitude"}));
    QCOMPARE(v->pControlTable->rowCount(), 0); // the item fills it
    QCOMPARE(v->pDataTable->horizontalHeader()->sortIndicatorSection(), 3);
    QCOMPARE(v->pDataTable->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(v->splitter->sizes().size(), 2);
    // The property names the settings group, which differs by kind so that the two viewers do not
    // overwrite each other's geometry. settings() reads the level group under a version prefix.
    QCOMPARE(v->property("viewerSettingsGroup").toString(), group);
    QStringList actions;
    for (QAction* a : v->pbAction->menu()->actions())
        actions << a->text();
    QCOMPARE(actions, (QStringList{"Export Data", "Save Chart", "Print Chart"}));
    v->WellCollectionNameChanged(QString(), QStringLiteral("Collection #4"));
    QCOMPARE(v->windowTitle(), (wells ? QStringLiteral("Groundwater Level Time Series [Collection #4]")
                                      : QStringLiteral("Stream Flow Time Series [Collection #4]")));
    // A picture to look at; nothing compares it.
    v->grab().save(qmxtest::TestOutputDir() + QString::fromLatin1(wells ? "/nwis-level-viewer-built.png" : "/nwis-flow-viewer-built.png"));
}

// A kept code selects its entry, here index 2 for 62611. A code not in the list falls back to the
// first entry and does not leave the box without a choice.
void TestXNWISGWLViewerDialog::keptParameter_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("current");
    QTest::newRow("third") << "62611" << 2;
    QTest::newRow("first") << "72019" << 0;
    QTest::newRow("unknown") << "99999" << 0;
}

void TestXNWISGWLViewerDialog::keptParameter()
{
    QFETCH(QString, kept);
    QFETCH(int, current);
    // Built by hand and not through Open(), because the code has to be in the options before the
    // viewer's constructor reads them.
    auto data = std::make_unique<ZNWISWellData>();
    data->ChartOptions.propertyCode = kept;
    m_owner = std::make_unique<Owner>(std::move(data));
    m_viewer = std::make_unique<XNWISGWLViewerDialog>(m_owner.get(), nullptr);
    QCOMPARE(m_viewer->cbProperty->currentIndex(), current);
}

void TestXNWISGWLViewerDialog::controlRows()
{
    // Given out of order on purpose: the table is expected to list 10 before 30. Site 20 drops out
    // as unselected and site 40 as hidden, which leaves two rows.
    XNWISGWLViewerDialog* v = Open(true, {"30", "10", "20", "40"});
    ZNWISData* data = m_owner->Collection();
    data->Sites["40"].Visible = false; // its class is hidden
    data->Sites["20"].Selected = false;
    data->Sites["10"].Longitude = -121.1234567;
    // Switching a site off must only clear its check box; the row stays listed.
    data->Sites["10"].GWLOn = 0;
    data->Sites["20"].GWLLineColor = QColor(1, 2, 3);
    v->PopulateControlTable();
    XTableWidget* t = v->pControlTable;
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(v->GetSiteID(0), QStringLiteral("10"));
    QCOMPARE(v->GetSiteID(1), QStringLiteral("30"));
    // A row past the end gives an empty id, so callers can ask without checking the range.
    QCOMPARE(v->GetSiteID(2), QString());
    QCOMPARE(t->item(0, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(t->item(1, 0)->checkState(), Qt::Checked);
    // Coordinates are shown with six decimals, rounded: -121.1234567 becomes -121.123457.
    QCOMPARE(t->item(0, 6)->text(), QStringLiteral("-121.123457"));
    QCOMPARE(t->item(0, 5)->text(), QStringLiteral("Site 10"));
    QVERIFY(!(t->item(0, 4)->flags() & Qt::ItemIsEditable));
    QCOMPARE(t->rowHeight(0), 26);
    QCOMPARE(XColorCellDelegate::CellColor(t, 1, 3), data->Sites["30"].GWLSymbolColor);
    // Added and removed by site; a site listed already, or unknown, is not
    // added.
    QVERIFY(!v->AddSiteRow("30"));
    QVERIFY(!v->AddSiteRow("99"));
    // AddSiteRow does not ask whether the site is selected, so 20 is accepted although
    // PopulateControlTable left it out. It goes to the end, after 10 and 30.
    QVERIFY(v->AddSiteRow("20"));
    QCOMPARE(v->GetSiteID(2), QStringLiteral("20"));
    QVERIFY(v->RemoveSiteRow("10"));
    QVERIFY(!v->RemoveSiteRow("10"));
    QVERIFY(!v->HasSiteRow("10"));
    QVERIFY(v->HasSiteRow("20"));
    // The colour cells moved up with their sites.
    QCOMPARE(XColorCellDelegate::CellColor(t, 1, 1), QColor(1, 2, 3));
    // True only if the current row changes. The second call finds 20 current already and the third
    // finds no row for 10; both return false, and row 1 stays current.
    QVERIFY(v->SelectSiteRow("20"));
    QVERIFY(!v->SelectSiteRow("20"));
    QVERIFY(!v->SelectSiteRow("10"));
    QCOMPARE(t->currentRow(), 1);
}

void TestXNWISGWLViewerDialog::styleEditsTheKindsGroup_data()
{
    QTest::addColumn<bool>("wells");
    QTest::newRow("levels") << true;
    QTest::newRow("flows") << false;
}

// Each site carries two style groups, GWL and Flow, and a viewer must write only its own. Each
// edit is therefore checked on both sides: the viewer's group changes, the other keeps its value.
void TestXNWISGWLViewerDialog::styleEditsTheKindsGroup()
{
    QFETCH(bool, wells);
    XNWISGWLViewerDialog* v = Open(wells, {"1001"});
    ZNWISData* data = m_owner->Collection();
    // With the series stored, dataReceived draws it at once and no request is needed.
    data->Series.insert("1001", Series("1001", "00003", {{At(2020, 1, 1), 5}, {At(2020, 1, 2), 6}}));
    v->PopulateControlTable();
    v->dataReceived("1001");
    QCOMPARE(v->curves.size(), 1);
    QVERIFY(qmxtest::ChooseCellColour(v->pControlTable, 0, 1, QColor(Qt::red)));
    // Refers to the collection's own site and not to a copy, so the checks further down see the
    // later edits.
    const NWISSite& site = data->Sites["1001"];
    QCOMPARE(wells ? site.GWLLineColor : site.FlowLineColor, QColor(Qt::red));
    // The other viewer's group stays as it was.
    QCOMPARE(wells ? site.FlowLineColor : site.GWLLineColor, QColor(Qt::blue));
    // The curve was made again in the new colour.
    QCOMPARE(v->curves.size(), 1);
    QCOMPARE(v->curves.first()->pen().color(), QColor(Qt::red));
    // The symbol column and the On box.
    v->pControlTable->item(0, 2)->setData(Qt::EditRole, 3);
    // Symbol numbers are the viewer's own, not Qwt's: 3 draws a diamond, as the style check below
    // shows, while QwtSymbol::Diamond has the value 2.
    QCOMPARE(wells ? site.GWLSymbol : site.FlowSymbol, 3);
    QVERIFY(v->curves.first()->symbol());
    QCOMPARE(int(v->curves.first()->symbol()->style()), int(QwtSymbol::Diamond));
    v->pControlTable->item(0, 0)->setCheckState(Qt::Unchecked);
    // Clearing the On box both stores 0 in the viewer's own flag and takes the curve off the
    // chart.
    QCOMPARE(wells ? site.GWLOn : site.FlowOn, 0);
    QCOMPARE(wells ? site.FlowOn : site.GWLOn, 1);
    QVERIFY(v->curves.isEmpty());
}

// The symbol colours are unlike for each site, red 40, 80 and 120, so a colour left behind by the
// sort shows up. The first click on the ID header gives 3, 2, 1 and the second 1, 2, 3.
void TestXNWISGWLViewerDialog::headerSortedTwice()
{
    XNWISGWLViewerDialog* v = Open(true, {"1", "2", "3"});
    v->show();
    ZNWISData* data = m_owner->Collection();
    for (const QString id : {"1", "2", "3"})
        data->Sites[id].GWLSymbolColor = QColor(id.toInt() * 40, 0, 0);
    v->PopulateControlTable();
    QVERIFY(v->SelectSiteRow("2"));
    QHeaderView* header = v->pControlTable->horizontalHeader();
    emit header->sectionClicked(4);
    QCOMPARE(v->GetSiteID(0), QStringLiteral("3"));
    QCOMPARE(v->GetSiteID(2), QStringLiteral("1"));
    // The current row is looked up by site and not by number, since a sort has to keep the site
    // current wherever its row goes.
    QCOMPARE(v->GetSiteID(v->pControlTable->currentRow()), QStringLiteral("2"));
    emit header->sectionClicked(4);
    QCOMPARE(v->GetSiteID(0), QStringLiteral("1"));
    QCOMPARE(v->GetSiteID(2), QStringLiteral("3"));
    QCOMPARE(v->GetSiteID(v->pControlTable->currentRow()), QStringLiteral("2"));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(XColorCellDelegate::CellColor(v->pControlTable, row, 3), data->Sites[v->GetSiteID(row)].GWLSymbolColor);
    // The sort moved rows without a pick.
    QTest::qWait(400);
    // A row change leads to a pick only after a delay of 300 ms, so the check must come after a
    // longer wait; made at once, it would pass even if the sort had started the timer.
    QVERIFY(m_owner->picks.isEmpty());
}

void TestXNWISGWLViewerDialog::symbolChooserCancelled()
{
    XNWISGWLViewerDialog* v = Open(true, {"1", "2"});
    v->PopulateControlTable();
    QString label;
    // Armed before the header click, because the checks right after the click expect the chooser
    // to have been answered already.
    qmxtest::WhenShown<QInputDialog>([&](QInputDialog* dialog) {
        label = dialog->labelText();
        dialog->reject();
    });
    emit v->pControlTable->horizontalHeader()->sectionClicked(2);
    QCOMPARE(label, QStringLiteral("Symbol:"));
    // A rejected chooser must leave the symbols alone; without the check of the result, its preset
    // entry would be written to the rows.
    QCOMPARE(m_owner->Collection()->Sites["1"].GWLSymbol, 0);
    // Accepted, every row takes the symbol.
    qmxtest::WhenShown<QInputDialog>([&](QInputDialog* dialog) {
        dialog->setTextValue(QStringLiteral("Star"));
        dialog->accept();
    });
    emit v->pControlTable->horizontalHeader()->sectionClicked(2);
    // Star is symbol 4. Both rows take it, not only the current one, and the flow group stays at
    // 0.
    QCOMPARE(m_owner->Collection()->Sites["1"].GWLSymbol, 4);
    QCOMPARE(m_owner->Collection()->Sites["2"].GWLSymbol, 4);
    QCOMPARE(m_owner->Collection()->Sites["2"].FlowSymbol, 0);
}

void TestXNWISGWLViewerDialog::oneLoadPerBurst()
{
    XNWISGWLViewerDialog* v = Open(true, {"1", "2", "3", "4"});
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    v->PopulateControlTable();
    // Counts the timer itself besides the picks: five row changes may give only one timeout, so a
    // change has to restart the running timer and not add another.
    QSignalSpy fired(v->RowTimer(), &QTimer::timeout);
    for (int row : {0, 1, 2, 3, 1})
        v->pControlTable->setCurrentCell(row, 4);
    QTRY_COMPARE_WITH_TIMEOUT(m_owner->picks.size(), 1, kWait);
    // The burst ends on row 1, which holds site 2. Sites 1, 3 and 4 were passed over and must not
    // be asked for.
    QCOMPARE(m_owner->picks, QStringList{"2"});
    QCOMPARE(fired.size(), 1);
    QCOMPARE(v->currentSiteId, QStringLiteral("2"));
    // The round trip came back as a pick: the row stays, no second load.
    QTest::qWait(400);
    QCOMPARE(m_owner->picks.size(), 1);
}

// Caller 0 marks a pick the viewer has to leave alone; any other number, such as 7 here or -1
// elsewhere, is taken. The series is stored beforehand, so the accepted pick has data to show
// without a download.
void TestXNWISGWLViewerDialog::callerZeroIgnored()
{
    XNWISGWLViewerDialog* v = Open(true, {"1", "2"});
    m_owner->Collection()->Series.insert("2", Series("2", "00003", {{At(2020, 1, 1), 5}}));
    v->PopulateControlTable();
    v->FeaturePicked("2", 0);
    QCOMPARE(v->currentSiteId, QString());
    v->FeaturePicked("2", 7);
    QCOMPARE(v->currentSiteId, QStringLiteral("2"));
    QCOMPARE(v->GetSiteID(v->pControlTable->currentRow()), QStringLiteral("2"));
}

// A pick that comes while the viewer is busy with another (the download it
// starts lets waiting events through) is ignored; the next one is taken.
void TestXNWISGWLViewerDialog::pickWhileNotReadyIgnored()
{
    const QStringList ids = DemoSites(true, 2);
    XNWISGWLViewerDialog* v = Open(true, ids);
    v->PopulateControlTable();
    QVERIFY(v->IsReady());
    // The start values are the failing ones, so the test cannot pass if the second pick is never
    // made.
    bool ran = false, readyThen = true;
    // Waits its turn until the first pick has begun (events are let through
    // before that as well, while the wait cursor goes up).
    std::function<void()> second = [&] {
        if (v->currentSiteId != ids.at(0)) {
            QMetaObject::invokeMethod(v, second, Qt::QueuedConnection);
            return;
        }
        ran = true;
        readyThen = v->IsReady();
        v->FeaturePicked(ids.at(1), -1);
    };
    QMetaObject::invokeMethod(v, second, Qt::QueuedConnection);
    // Nothing stored for the site: the pick starts its download.
    v->FeaturePicked(ids.at(0), -1);
    // No event loop runs between the call and this check, so the second pick must have come from
    // inside the first FeaturePicked, which is the case under test.
    QVERIFY(ran);
    QVERIFY(!readyThen);
    QCOMPARE(v->currentSiteId, ids.at(0));
    QVERIFY(v->IsReady());
    // The first pick's download has to end before the next pick, so that the second site is
    // refused or taken on its own account.
    QVERIFY(WaitForDownloads());
    v->FeaturePicked(ids.at(1), -1);
    QCOMPARE(v->currentSiteId, ids.at(1));
}

// The three sites have one role each: the first is selected and On, the second selected but Off,
// the third unselected and then picked. Only the first may have curves in the list, while the
// third is drawn through the separate picked curve.
void TestXNWISGWLViewerDialog::currentSiteLoad()
{
    const QStringList ids = DemoSites(true, 3);
    QCOMPARE(ids.size(), 3);
    XNWISGWLViewerDialog* v = Open(true, ids);
    ZNWISData* data = m_owner->Collection();
    data->Sites[ids.at(2)].Selected = false;
    data->Sites[ids.at(1)].GWLOn = 0;
    // Not shown: a table that gets the focus makes its first row current,
    // which is a pick of its own 300 ms later.
    v->PopulateControlTable();
    // Unticking the box starts a download of daily values by itself, so the wait below has
    // something to wait for although RequestAll is not called.
    v->cbShowManualValues->setChecked(false);
    QVERIFY(WaitForDownloads());
    // A pick of the unselected site: it is downloaded and drawn in black.
    m_owner->FeaturePicked(ids.at(2), -1);
    QTRY_VERIFY_WITH_TIMEOUT(v->pickedDailyCurve != nullptr, kWait);
    QCOMPARE(v->pickedDailyCurve->pen().color(), QColor(Qt::black));
    QVERIFY(v->DataLabel->text().startsWith(QStringLiteral("Site ID = [") + ids.at(2) + "]  Site Name = ["));
    QVERIFY(v->DataModel()->rowCount() > 0);
    // Steps through the table 97 rows at a time; a sample of the long table is enough to show that
    // no other site's rows are mixed in.
    for (int r = 0; r < v->DataModel()->rowCount(); r += 97)
        QCOMPARE(v->DataModel()->index(r, 0).data().toString(), ids.at(2));
    // Only the first selected site, whose On flag is set, has curves of
    // its own; the picked site has none in the list.
    QStringList drawn;
    // A site can have several curves, one for each series, so the titles are reduced to one per
    // site before comparing.
    for (XPlotCurve* c : qAsConst(v->curves))
        drawn << c->titleText;
    drawn.removeDuplicates();
    QCOMPARE(drawn, QStringList{ids.at(0)});
    // Every series of the site is in the table.
    int values = 0;
    for (const auto& s : data->Series.values(ids.at(2)))
        for (const NWISTimeSeriesRecord& r : s->Records)
            values += NWISSeriesModel::IsMeasured(*s, r) ? 1 : 0;
    QVERIFY(v->DataModel()->rowCount() <= values);
    v->grab().save(qmxtest::TestOutputDir() + "/nwis-level-viewer-picked.png");
    // Decades of dates and a level tick every few feet at the default size:
    // every tick kept, labels drawn only where they stay apart.
    const auto* dates = dynamic_cast<const XScaleDraw*>(v->plot->axisScaleDraw(QwtPlot::xBottom));
    QVERIFY(dates && dates->spacedLabels);
    QVERIFY(dynamic_cast<const XSpacedScaleDraw*>(v->plot->axisScaleDraw(QwtPlot::yLeft)));
    for (const int axis : {int(QwtPlot::xBottom), int(QwtPlot::yLeft)}) {
        const QwtScaleDraw* draw = v->plot->axisScaleDraw(axis);
        const QFont font = v->plot->axisWidget(axis)->font();
        const QList<double> ticks = v->plot->axisScaleDiv(axis).ticks(QwtScaleDiv::MajorTick);
        // The rectangles of the labels that would be drawn, moved from label coordinates to their
        // place on the axis, so neighbours can be tested for overlap.
        QList<QRectF> labels;
        for (double t : ticks)
            if (XScaleDraw::SpacedLabelShown(*draw, font, t))
                labels << QRectF(draw->labelRect(font, t)).translated(draw->labelPosition(t));
        // The limits work together: at least three labels keep the axis readable, fewer labels
        // than ticks proves that some were left out, and no two neighbours may touch. Showing none
        // at all would satisfy the last one alone.
        QVERIFY2(labels.size() >= 3, qPrintable(QString::number(labels.size())));
        QVERIFY(labels.size() < ticks.size());
        for (int i = 1; i < labels.size(); ++i)
            QVERIFY2(!labels.at(i).intersects(labels.at(i - 1)), qPrintable(QString::number(axis)));
    }
}

void TestXNWISGWLViewerDialog::parameterChangeWithRepliesOut()
{
    const QStringList ids = DemoSites(true, 3);
    XNWISGWLViewerDialog* v = Open(true, ids);
    v->PopulateControlTable();
    // The delay keeps the first replies out long enough for the parameter to change before they
    // arrive; the Pending check below confirms that they are still out.
    m_nwis->SetDelay(300);
    v->RequestAll();
    QVERIFY(m_owner->Collection()->Retriever->Pending > 0);
    // The user chooses another parameter while the replies are out.
    v->cbProperty->setCurrentIndex(1);
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user, so
    // the test sends it.
    emit v->cbProperty->activated(1);
    QCOMPARE(m_owner->Collection()->ChartOptions.propertyCode, QStringLiteral("72020,62610"));
    QVERIFY(m_owner->Collection()->ChartOptions.yTitle.startsWith("Elevation above NGVD 1929 [ft]"));
    QVERIFY(WaitForDownloads());
    QTRY_VERIFY_WITH_TIMEOUT(!v->curves.isEmpty(), kWait);
    // Longer than the 300 ms delay, so a late reply for the old parameter would have come in by
    // now and shown up among the series.
    QTest::qWait(800);
    for (const auto& s : qAsConst(m_owner->Collection()->Series))
        QCOMPARE(s->ParameterCode, QStringLiteral("72020,62610"));
    for (XPlotCurve* c : qAsConst(v->curves))
        QCOMPARE(XNWISCurve::SeriesOf(c)->ParameterCode, QStringLiteral("72020,62610"));
}

void TestXNWISGWLViewerDialog::manualValuesOnAndOff()
{
    const QStringList ids = DemoSites(true, 2);
    XNWISGWLViewerDialog* v = Open(true, ids);
    v->PopulateControlTable();
    // Cleared just before the step under test, so the count below holds only the requests this
    // step made.
    m_web->ClearRequests();
    v->cbShowManualValues->setChecked(true);
    v->RequestAll();
    QVERIFY(WaitForDownloads());
    // With manual values on, a site takes two requests, so two sites make four. With them off, it
    // takes one.
    QCOMPARE(m_web->Requests().size(), 2 * ids.size());
    bool manual = false;
    for (XPlotCurve* c : qAsConst(v->curves))
        manual = manual || XNWISCurve::SeriesOf(c)->Kind == NWISTimeSeries::ManualValues;
    QVERIFY(manual);
    // Off: the series go and come back as daily values only.
    m_web->ClearRequests();
    // Switching off must also drop the stored manual series, not just hide their curves, which is
    // why the collection and not the chart is checked at the end.
    v->cbShowManualValues->setChecked(false);
    QVERIFY(WaitForDownloads());
    QCOMPARE(m_web->Requests().size(), ids.size());
    for (const auto& s : qAsConst(m_owner->Collection()->Series))
        QCOMPARE(s->Kind, qint32(NWISTimeSeries::DailyValues));
}

void TestXNWISGWLViewerDialog::unitSwaps_data()
{
    QTest::addColumn<bool>("wells");
    QTest::addColumn<QString>("us");
    QTest::addColumn<QString>("metric");
    QTest::newRow("levels") << true << "[ft]" << "[m]";
    QTest::newRow("flows") << false << "[cfs]" << "[m^3/s]";
}

void TestXNWISGWLViewerDialog::unitSwaps()
{
    QFETCH(bool, wells);
    QFETCH(QString, us);
    QFETCH(QString, metric);
    // The state hands out conversion factors by a pair of unit numbers. The first pair is the one
    // applied to levels, where 100 becomes 30.48, and the second to flows, where 100 becomes
    // 2.83168. A wrong pair would give another value.
    m_state->unitConversion.insert(qMakePair(85, 86), 0.3048);
    m_state->unitConversion.insert(qMakePair(16, 81), 0.0283168);
    XNWISGWLViewerDialog* v = Open(wells, {"1"});
    ZNWISData* data = m_owner->Collection();
    data->Series.insert("1", Series("1", "00003", {{At(2020, 1, 1), 100}, {At(2020, 1, 2), 100}}));
    v->PopulateControlTable();
    v->dataReceived("1");
    QCOMPARE(v->curves.first()->sample(0).y(), 100.0);
    m_state->unitSystem = 2;
    // Changing the unit system in the state does not redraw anything by itself; TimePeriodChanged
    // makes the viewer read it again and renew title, curves and table header together.
    v->TimePeriodChanged();
    QVERIFY2(data->ChartOptions.yTitle.endsWith(metric), qPrintable(data->ChartOptions.yTitle));
    QVERIFY(v->plot->axisTitle(QwtPlot::yLeft).text().endsWith(metric));
    QCOMPARE(v->curves.first()->sample(0).y(), wells ? 30.48 : 2.83168);
    QCOMPARE(v->DataModel()->headerData(NWISSeriesModel::ValueColumn, Qt::Horizontal, Qt::DisplayRole)
                 .toString()
                 .contains(metric),
             true);
    // The parameter's title in metric units, turned back by the period.
    v->PropertyChanged();
    QVERIFY(data->ChartOptions.yTitle.endsWith(" " + metric));
    m_state->unitSystem = 1;
    v->TimePeriodChanged();
    QVERIFY2(data->ChartOptions.yTitle.endsWith(us), qPrintable(data->ChartOptions.yTitle));
    // Back to exactly 100: the curve is made from the stored values again, not by converting the
    // converted ones.
    QCOMPARE(v->curves.first()->sample(0).y(), 100.0);
}

// The header state is used only if its stored version is 4. Size and position need a complete set:
// with the height missing, the width that is still there must not be used. The two are judged
// apart, so one can fail while the other is restored.
void TestXNWISGWLViewerDialog::settings_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("withHeight");
    QTest::addColumn<bool>("headerRestored");
    QTest::addColumn<bool>("geometryRestored");
    QTest::newRow("all kept") << 4 << true << true << true;
    QTest::newRow("another header version") << 3 << true << false << true;
    QTest::newRow("no height") << 4 << false << true << false;
}

void TestXNWISGWLViewerDialog::settings()
{
    QFETCH(int, version);
    QFETCH(bool, withHeight);
    QFETCH(bool, headerRestored);
    QFETCH(bool, geometryRestored);
    // The group is prefixed with the application's version, or with 0.0 if none is set. The test
    // has to build the same name as the viewer to find its keys.
    const QString group = QCoreApplication::applicationVersion().isEmpty()
                              ? QStringLiteral("0.0/XNWISWLViewerDialogGeometry")
                              : QCoreApplication::applicationVersion() + "/XNWISWLViewerDialogGeometry";
    // Removes what an earlier run or row left behind; otherwise the first viewer would not start
    // from the defaults.
    RemoveSetting(group);
    // Defaults first: the splitter 480 over 140.
    {
        XNWISGWLViewerDialog* v = Open(true, {"1"});
        // Room enough for both panes' least heights.
        v->resize(900, 900);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        // The layout shares the room out in the proportion 480 : 140.
        const QList<int> sizes = v->splitter->sizes();
        // 480 : 140 is about 3.43. The range 3.2 to 3.7 allows for the splitter handle and for
        // rounding to whole pixels.
        QVERIFY2(sizes.at(0) > 3.2 * sizes.at(1) && sizes.at(0) < 3.7 * sizes.at(1), qPrintable(QString::number(sizes.at(0))));
        // Moves column 5 to visual place 1, a change that is easy to recognise when the header
        // state comes back.
        v->pControlTable->horizontalHeader()->moveSection(5, 1);
        v->splitter->setSizes({500, 200});
        v->move(40, 50);
        v->resize(777, 666);
        // Destroying the viewer is what writes the settings, so the keys can be checked only after
        // this line.
        m_viewer.reset();
    }
    QVERIFY(XSettings::Value(group + "/width").isValid());
    QCOMPARE(XSettings::Value(group + "/HeaderStateVersion").toInt(), 4);
    // Written over the stored version after the viewer is gone, so the next viewer meets a header
    // state that does or does not match its own version.
    XSettings::SetValue(group + "/HeaderStateVersion", version);
    if (!withHeight)
        RemoveSetting(group + "/height");
    XNWISGWLViewerDialog* v = Open(true, {"1"});
    QCOMPARE(v->pControlTable->horizontalHeader()->visualIndex(5) == 1, headerRestored);
    QCOMPARE(v->width() == 777, geometryRestored);
    // The splitter's sizes come back in every case (500 : 200).
    v->resize(900, 900);
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    const QList<int> sizes = v->splitter->sizes();
    // 500 : 200 is 2.5. The window is enlarged first, so the check is on the proportion and not on
    // the sizes that were stored.
    QVERIFY2(sizes.at(0) > 2.3 * sizes.at(1) && sizes.at(0) < 2.7 * sizes.at(1), qPrintable(QString::number(sizes.at(0))));
}

// Levels are exported to both file formats. The metric row uses flows, so the conversion factor
// and the flow title are covered by one export.
void TestXNWISGWLViewerDialog::workbook_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("wells");
    QTest::addColumn<int>("unitSystem");
    QTest::newRow("xlsx levels") << "xlsx" << true << 1;
    QTest::newRow("xls levels") << "xls" << true << 1;
    QTest::newRow("xlsx flows metric") << "xlsx" << false << 2;
}

void TestXNWISGWLViewerDialog::workbook()
{
    QFETCH(QString, suffix);
    QFETCH(bool, wells);
    QFETCH(int, unitSystem);
    m_state->unitSystem = unitSystem;
    m_state->unitConversion.insert(qMakePair(16, 81), 0.0283168);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("levels.") + suffix);
    // The answer the state gives in place of the save dialog; it has to be set before
    // Export_Clicked.
    m_state->fileToSave = name;
    // Letters from several alphabets, read back from the file, show that names survive both
    // workbook formats unharmed.
    const QString nonLatin = QStringLiteral("Río Ñuble 川 Łódź");
    // One site for each case: 100 has two series, 200 an empty one, 300 is unselected but picked,
    // 400 is hidden although it has data, and 500 has no series. The sheets expected are therefore
    // 100, 200, 300 and 500, behind the list of sites.
    XNWISGWLViewerDialog* v = Open(wells, {"100", "200", "300", "400", "500"});
    ZNWISData* data = m_owner->Collection();
    data->Sites["100"].SiteName = nonLatin;
    data->Sites["300"].Selected = false; // picked below
    data->Sites["400"].Visible = false;  // class hidden
    // Of these four records only the 16 of 1 January 2020 may reach the sheet: the first and last
    // lie outside the chart's range set below, and -999999 inside the range means no value.
    auto s100 = Series("100", "00003",
                       {{At(2019, 6, 1), 1}, {At(2020, 1, 1, 6), 16}, {At(2020, 3, 1), -999999}, {At(2021, 6, 1), 3}});
    data->Series.insert("100", s100);
    data->Series.insert("100", Series("100", "00001", {{At(2020, 2, 1), 2.34567}}));
    data->Series.insert("200", Series("200", "00003", {}));
    data->Series.insert("300", Series("300", "00008", {{At(2020, 5, 1), 7}}));
    data->Series.insert("400", Series("400", "00003", {{At(2020, 5, 1), 7}}));
    XMapState::Get()->pickedFeatureID = "300";
    v->PopulateControlTable();
    for (const char* id : {"100", "200", "300"})
        v->dataReceived(id);
    // The chart's range is in seconds and also decides which values are exported, so it is set
    // after the curves are drawn and just before the export.
    data->ChartOptions.x0 = XUtility::DateTimeToSeconds(At(2020, 1, 1));
    data->ChartOptions.x1 = XUtility::DateTimeToSeconds(At(2020, 12, 31));
    v->Export_Clicked();
    const QString written = suffix == "xls" ? name : name;
    QCOMPARE(m_state->opened, QList<QUrl>{QUrl::fromLocalFile(written)});
    const QJsonObject book = qmxbook::ReadBook(written);
    QCOMPARE(qmxbook::SheetNames(book), (QStringList{"Sites", "100", "200", "300", "500"}));
    const QJsonObject sites = qmxbook::Sheet(book, "Sites");
    QCOMPARE(qmxbook::Text(sites, 0, 0), QStringLiteral("Site ID"));
    QCOMPARE(qmxbook::Text(sites, 0, 3), QStringLiteral("Latitude"));
    QCOMPARE(qmxbook::Cell(sites, 0, 0).value("bold").toBool(), true);
    QCOMPARE(qmxbook::Text(sites, 1, 1), nonLatin);
    QCOMPARE(qmxbook::Number(sites, 1, 3), 38.5);
    QCOMPARE(qmxbook::Text(sites, 3, 0), QStringLiteral("300"));

    // The unit in the title follows both the viewer's kind and the unit system, and the same title
    // serves as sheet heading and as header of the value column.
    const QString unit = wells ? (unitSystem == 2 ? "[m]" : "[ft]") : (unitSystem == 2 ? "[m^3/s]" : "[cfs]");
    const QString title = (wells ? QStringLiteral("Depth from land surface to water level ")
                                 : QStringLiteral("Stream flow ")) + unit;
    const QJsonObject s = qmxbook::Sheet(book, "100");
    QVERIFY(qmxbook::HasMerge(s, {0, 0, 0, 3}));
    QCOMPARE(qmxbook::Text(s, 0, 0), title);
    QCOMPARE(qmxbook::Cell(s, 0, 0).value("size").toDouble(), 16.0);
    QCOMPARE(qmxbook::Text(s, 1, 0), QStringLiteral("Time Range"));
    QCOMPARE(qmxbook::Text(s, 1, 1), QStringLiteral("01/01/2020 to 12/31/2020"));
    QCOMPARE(qmxbook::Text(s, 3, 1), nonLatin);
    QCOMPARE(qmxbook::Text(s, 4, 0), QStringLiteral("Longitude (WGS 84):"));
    QCOMPARE(qmxbook::Number(s, 4, 1), -121.75);
    QCOMPARE(qmxbook::Text(s, 7, 0), QStringLiteral("Date/Time"));
    QCOMPARE(qmxbook::Text(s, 7, 1), title);
    QCOMPARE(qmxbook::Text(s, 7, 2), QStringLiteral("Statistic Code"));
    QCOMPARE(qmxbook::Cell(s, 7, 2).value("wrap").toBool(), true);
    // The series in the collection's order (the later one first), only
    // the values inside the chart's range; the no-data value is none.
    const double factor = !wells && unitSystem == 2 ? 0.0283168 : 1.0;
    // Spreadsheet dates count days: 43831 is 1 January 2020, so 1 February is 31 more, 43862. The
    // 16 taken at 06:00 gives 43831.25, a quarter of a day.
    QCOMPARE(qmxbook::Number(s, 8, 0), 43862.0);
    QVERIFY(qmxbook::Cell(s, 8, 0).value("date").toBool());
    // Rounded to three decimals after the conversion: 2.34567 becomes 2.346, and with the flow
    // factor 0.066. Rounding first would lose digits of small flows.
    QCOMPARE(qmxbook::Number(s, 8, 1), XUtility::Round(2.34567 * factor, 3));
    QCOMPARE(qmxbook::Text(s, 8, 2), StatisticCodeLabel("00001"));
    QCOMPARE(qmxbook::Number(s, 9, 0), 43831.25);
    QCOMPARE(qmxbook::Number(s, 9, 1), XUtility::Round(16 * factor, 3));
    QCOMPARE(qmxbook::Text(s, 9, 2), StatisticCodeLabel("00003"));
    QVERIFY(qmxbook::Cell(s, 10, 0).isEmpty());
    // Empty series: "no data"; no series at all: the head only.
    QCOMPARE(qmxbook::Text(qmxbook::Sheet(book, "200"), 8, 0), QStringLiteral("no data"));
    QVERIFY(qmxbook::Cell(qmxbook::Sheet(book, "500"), 8, 0).isEmpty());
    QCOMPARE(qmxbook::Text(qmxbook::Sheet(book, "500"), 7, 0), QStringLiteral("Date/Time"));
}

void TestXNWISGWLViewerDialog::workbookWithoutCurves()
{
    QTemporaryDir dir;
    // Has no suffix on purpose; the second half of the test expects the viewer to add one and to
    // open the file under the completed name.
    m_state->fileToSave = dir.filePath(QStringLiteral("none"));
    XNWISGWLViewerDialog* v = Open(true, {"1"});
    v->Export_Clicked();
    // An export with nothing drawn ends with this message and leaves no file to open.
    QCOMPARE(m_messages, QStringList{"No data to be exported!"});
    QVERIFY(m_state->opened.isEmpty());
    // A name without a workbook suffix gets ".xlsx".
    m_owner->Collection()->Series.insert("1", Series("1", "00003", {{At(2020, 1, 1), 5}}));
    v->PopulateControlTable();
    v->dataReceived("1");
    v->Export_Clicked();
    QCOMPARE(m_state->opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.xlsx")))});
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("none.xlsx"))));
}

// A file the book cannot write: the book's own message in the box, nothing
// opened.
void TestXNWISGWLViewerDialog::workbookRefused()
{
    QTemporaryDir dir;
    // The folder does not exist in the fresh temporary directory, so the save has to fail on any
    // platform.
    m_state->fileToSave = dir.filePath(QStringLiteral("missing/folder/levels.xlsx"));
    XNWISGWLViewerDialog* v = Open(true, {"1"});
    m_owner->Collection()->Series.insert("1", Series("1", "00003", {{At(2020, 1, 1), 5}}));
    v->PopulateControlTable();
    v->dataReceived("1");
    v->Export_Clicked();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(!m_messages.first().isEmpty());
    // The file is opened only after a successful save; a failure ends with the one message.
    QVERIFY(m_state->opened.isEmpty());
}

void TestXNWISGWLViewerDialog::headerStylesForEveryRow_data()
{
    QTest::addColumn<bool>("wells");
    QTest::addColumn<bool>("currentToFront");
    QTest::newRow("levels") << true << false;
    QTest::newRow("flows") << false << true;
}

// The line-colour header's colour goes to every row and curve; the symbol
// header's choice in the flow viewer brings the current site's curve to the
// front.
void TestXNWISGWLViewerDialog::headerStylesForEveryRow()
{
    QFETCH(bool, wells);
    QFETCH(bool, currentToFront);
    XNWISGWLViewerDialog* v = Open(wells, {"1", "2"});
    ZNWISData* data = m_owner->Collection();
    for (const char* id : {"1", "2"})
        data->Series.insert(id, Series(id, "00003", {{At(2020, 1, 1), 5}, {At(2020, 1, 2), 6}}));
    v->PopulateControlTable();
    v->dataReceived("1");
    v->dataReceived("2");
    // Set directly and not by a pick, so no picked curve joins the two in the list and the
    // zoomer's curve is not changed beforehand.
    v->currentSiteId = "1";
    qmxtest::WhenShown<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor(Qt::darkGreen));
        dialog->accept();
    });
    emit v->pControlTable->horizontalHeader()->sectionClicked(1);
    for (const char* id : {"1", "2"}) {
        const NWISSite& site = data->Sites[id];
        QCOMPARE(wells ? site.GWLLineColor : site.FlowLineColor, QColor(Qt::darkGreen));
    }
    // The curves are made again in the new colour; a count above 2 would mean that the old ones
    // were left on the chart.
    QCOMPARE(v->curves.size(), 2);
    for (XPlotCurve* c : qAsConst(v->curves))
        QCOMPARE(c->pen().color(), QColor(Qt::darkGreen));
    // The last curve made is the zoomer's; the symbol choice may change that.
    const auto selected = [v] {
        const auto* curve = dynamic_cast<const XPlotCurve*>(v->plot->zoomer->selectedCurve);
        return curve ? curve->titleText : QString();
    };
    QCOMPARE(selected(), QStringLiteral("2"));
    qmxtest::WhenShown<QInputDialog>([](QInputDialog* dialog) {
        dialog->setTextValue(QStringLiteral("Circle"));
        dialog->accept();
    });
    emit v->pControlTable->horizontalHeader()->sectionClicked(2);
    // Site 2 was drawn last and is in front before the choice. The flow viewer then moves the
    // current site 1 to the front, the level viewer leaves the order as it is.
    QCOMPARE(selected(), currentToFront ? QStringLiteral("1") : QStringLiteral("2"));
}

// The two size rules differ, and the test holds each to its own. With n = 3 a newly made curve
// gets 8 + 4 = 12 and the options give 6 + 5 = 11, so the change from 12 to 11 proves that the
// options were applied to the existing curve.
void TestXNWISGWLViewerDialog::optionsResizeSymbols()
{
    XNWISGWLViewerDialog* v = Open(true, {"1"});
    ZNWISData* data = m_owner->Collection();
    data->ChartOptions.symbolSize = 3;
    // A curve of symbol 0 would have nothing to measure, so a real symbol is chosen before the
    // curve is drawn.
    data->Sites["1"].GWLSymbol = 1;
    data->Series.insert("1", Series("1", "00003", {{At(2020, 1, 1), 5}, {At(2020, 1, 2), 6}}));
    v->PopulateControlTable();
    v->dataReceived("1");
    QVERIFY(v->curves.first()->symbol());
    // A new curve's symbol: 2^n + 4.
    QCOMPARE(v->curves.first()->symbol()->size(), QSize(12, 12));
    // Shows that the dialog really came up; the hook alone would not report that it was never
    // called.
    bool shown = false;
    qmxtest::WhenShown<HydrographOptionDialog>([&](HydrographOptionDialog* dialog) {
        shown = true;
        dialog->accept();
    });
    v->pbOptions->click();
    QVERIFY(shown);
    // Resized by the options: 2n + 5.
    QCOMPARE(v->curves.first()->symbol()->size(), QSize(11, 11));
}

// The two viewers word the pan message differently, and the level viewer uses "site" for one
// button and "well" for the other. The texts are compared exactly.
void TestXNWISGWLViewerDialog::flyToWithoutSite_data()
{
    QTest::addColumn<bool>("wells");
    QTest::addColumn<QString>("zoomTo");
    QTest::addColumn<QString>("panTo");
    QTest::newRow("levels") << true << "Pick a site first!" << "Pick a well first!";
    QTest::newRow("flows") << false << "Pick a site first!" << "Pick a site first!";
}

// init() has cleared the shared pick, so neither button has a site to go to. Each tells so once,
// in the order clicked.
void TestXNWISGWLViewerDialog::flyToWithoutSite()
{
    QFETCH(bool, wells);
    QFETCH(QString, zoomTo);
    QFETCH(QString, panTo);
    XNWISGWLViewerDialog* v = Open(wells, {"1"});
    v->pbGoto->click();
    v->pbPanto->click();
    QCOMPARE(m_messages, (QStringList{zoomTo, panTo}));
}

void TestXNWISGWLViewerDialog::progressStop_data()
{
    QTest::addColumn<bool>("wells");
    QTest::newRow("levels") << true;
    QTest::newRow("flows") << false;
}

// The download's progress window offers Stop; pressed, the replies out are
// dropped, nothing is told, and the next download draws the sites once.
void TestXNWISGWLViewerDialog::progressStop()
{
    QFETCH(bool, wells);
    const QStringList ids = DemoSites(wells, 2);
    XNWISGWLViewerDialog* v = Open(wells, ids);
    NWISTimeSeriesRetriever* retriever = m_owner->Collection()->Retriever.get();
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    v->PopulateControlTable();
    // Longer than the 12 seconds allowed below for the progress window to appear, so no reply can
    // arrive before Stop is pressed.
    m_nwis->SetDelay(15000);
    v->RequestAll();
    QVERIFY(retriever->Pending > 0);
    // The level download shows its progress after a moment, the flow
    // download at once.
    QTRY_VERIFY_WITH_TIMEOUT(retriever->Progress && retriever->Progress->isVisible(), 12000);
    auto* stop = retriever->Progress->findChild<QPushButton*>();
    QVERIFY(stop);
    QCOMPARE(stop->text(), QStringLiteral("Stop"));
    QTest::mouseClick(stop, Qt::LeftButton);
    // Checked right after the click, with no wait: Stop has to bring both counters to zero itself
    // and not leave that to the replies.
    QCOMPARE(retriever->Pending, 0);
    QCOMPARE(retriever->Remaining, 0);
    QTRY_VERIFY(!retriever->Progress->isVisible());
    QVERIFY(m_owner->Collection()->Series.isEmpty());
    QVERIFY(v->curves.isEmpty());
    QVERIFY(m_messages.isEmpty());
    // Still usable: the next download draws each site's series once.
    m_nwis->SetDelay(0);
    v->RequestAll();
    QVERIFY(WaitForDownloads());
    QTRY_VERIFY_WITH_TIMEOUT(!v->curves.isEmpty(), kWait);
    for (const QString& id : ids) {
        const int stored = m_owner->Collection()->Series.count(id);
        // The upper limit catches replies of the stopped download being stored beside those of the
        // new one, which would give a site more series than one download yields.
        QVERIFY(stored >= 2 && stored <= (wells ? 4 : 3));
    }
    QVERIFY(m_messages.isEmpty());
}

// A site the service holds no values of for the parameter: the download's
// end says so once, and the data caption says it for the current site.
void TestXNWISGWLViewerDialog::siteWithoutValuesTold()
{
    const QStringList good = DemoSites(true, 1);
    const QStringList empty = DemoSites(true, 1, NWISStandIn::SendsNoSeries);
    QCOMPARE(empty.size(), 1);
    XNWISGWLViewerDialog* v = Open(true, good + empty);
    v->PopulateControlTable();
    v->RequestAll();
    QVERIFY(WaitForDownloads());
    // Compares the whole list, so a site with values must not be counted as empty either.
    QCOMPARE(m_owner->Collection()->Retriever->EmptySites(), empty);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().startsWith(QStringLiteral("NWIS holds no values of the chosen parameter")),
             qPrintable(m_messages.first()));
    QVERIFY(m_messages.first().contains(empty.first()));
    QVERIFY(!m_messages.first().contains(good.first()));
    // Picked: the caption tells why the table stays empty; a site with
    // values has the plain caption.
    m_owner->FeaturePicked(empty.first(), -1);
    QCOMPARE(v->currentSiteId, empty.first());
    QVERIFY(v->DataLabel->text().endsWith(XNWISGWLViewerDialog::NoValuesText()));
    QCOMPARE(v->DataModel()->rowCount(), 0);
    m_owner->FeaturePicked(good.first(), -1);
    QVERIFY(!v->DataLabel->text().contains(XNWISGWLViewerDialog::NoValuesText()));
    QVERIFY(v->DataModel()->rowCount() > 0);
    // Asked again, a stored site is not told again.
    m_messages.clear();
    v->RequestAll();
    QVERIFY(WaitForDownloads());
    QVERIFY(m_messages.isEmpty());
}

// The OK button behaves differently by kind: the flow viewer stops its download, the level viewer
// lets it go on. Closing the window stops it in both.
void TestXNWISGWLViewerDialog::closeDuringDownload_data()
{
    QTest::addColumn<bool>("wells");
    QTest::addColumn<bool>("closeStops");
    QTest::newRow("levels") << true << false;
    QTest::newRow("flows") << false << true;
}

void TestXNWISGWLViewerDialog::closeDuringDownload()
{
    QFETCH(bool, wells);
    QFETCH(bool, closeStops);
    const QStringList ids = DemoSites(wells, 2);
    XNWISGWLViewerDialog* v = Open(wells, ids);
    NWISTimeSeriesRetriever* retriever = m_owner->Collection()->Retriever.get();
    QSignalSpy closed(v, &XNWISGWLViewerDialog::dialogClosed);
    v->show();
    // Long enough for the requests to be still out when the button is pressed; otherwise Pending
    // would be zero whether or not closing stops anything.
    m_nwis->SetDelay(1500);
    v->RequestAll();
    QVERIFY(retriever->Pending > 0);
    v->buttonOk->click();
    // One dialogClosed for each way of closing: the button gives the first and close() the second,
    // so neither may send it twice.
    QCOMPARE(closed.size(), 1);
    QCOMPARE(retriever->Pending == 0, closeStops);
    // Closing the window stops it in both.
    v->show();
    v->RequestAll();
    v->close();
    QCOMPARE(closed.size(), 2);
    QCOMPARE(retriever->Pending, 0);
    // The viewer gone with replies still out: a new one downloads and draws.
    v->RequestAll();
    m_viewer.reset();
    m_nwis->SetDelay(0);
    // The retriever belongs to the collection and outlives the viewer, so it must come to an end
    // by itself with nobody left to draw.
    QVERIFY(WaitForDownloads());
    m_viewer = std::make_unique<XNWISGWLViewerDialog>(m_owner.get(), nullptr);
    if (!wells)
        m_viewer = std::make_unique<XNWISWFViewerDialog>(m_owner.get(), nullptr);
    m_viewer->PopulateControlTable();
    m_viewer->RequestAll();
    QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->curves.isEmpty(), kWait);
}

// The item deletes its viewer, then the collection with its retriever,
// while replies are out; a later collection's download, answered after
// them, finds nothing of the first left to call.
void TestXNWISGWLViewerDialog::collectionRemovedDuringDownload()
{
    const QStringList ids = DemoSites(true, 2);
    XNWISGWLViewerDialog* v = Open(true, ids);
    // Keeps the first replies out while viewer and collection are destroyed, so that they are due
    // during the second download.
    m_nwis->SetDelay(600);
    v->RequestAll();
    QVERIFY(m_owner->Collection()->Retriever->Pending > 0);
    const int asked = m_web->Requests().size();
    // The viewer has to go first, since it was built on the owner and reaches the collection and
    // its retriever through it.
    m_viewer.reset();
    m_owner.reset();
    XNWISGWLViewerDialog* again = Open(true, ids);
    again->PopulateControlTable();
    again->RequestAll();
    QVERIFY(WaitForDownloads());
    QTRY_VERIFY_WITH_TIMEOUT(!again->curves.isEmpty(), kWait);
    // The second collection has to send requests of its own; curves alone would not show where
    // their data came from.
    QVERIFY(m_web->Requests().size() > asked);
    QVERIFY(m_messages.isEmpty());
}

void TestXNWISGWLViewerDialog::destructionClearsPlotted()
{
    XNWISGWLViewerDialog* v = Open(true, {"1"});
    // The test keeps its own shared pointer, so the series can still be looked at after the viewer
    // is gone.
    auto series = Series("1", "00003", {{At(2020, 1, 1), 5}, {At(2020, 1, 2), 6}});
    m_owner->Collection()->Series.insert("1", series);
    v->PopulateControlTable();
    v->dataReceived("1");
    QVERIFY(series->Plotted);
    m_viewer.reset();
    // The flag sits on the series and so outlives the viewer. The destructor has to clear it, so
    // that the viewer made next finds the series undrawn and draws it once.
    QVERIFY(!series->Plotted);
    m_viewer = std::make_unique<XNWISGWLViewerDialog>(m_owner.get(), nullptr);
    m_viewer->PopulateControlTable();
    m_viewer->dataReceived("1");
    QCOMPARE(m_viewer->curves.size(), 1);
}

// A site whose request never ends and one whose reply is no WaterML: the
// viewer stays usable, draws the others and names the two once.
void TestXNWISGWLViewerDialog::stalledAndDamagedSites()
{
    // Short, so the site that never answers fails soon. cleanup() sets the usual 20000 again.
    XSettings::SetValue(QStringLiteral("NWIS/RequestTimeout"), 1500);
    const QStringList good = DemoSites(true, 2);
    const QStringList hangs = DemoSites(true, 1, NWISStandIn::Hangs);
    const QStringList html = DemoSites(true, 1, NWISStandIn::SendsHtml);
    QCOMPARE(hangs.size(), 1);
    QCOMPARE(html.size(), 1);
    XNWISGWLViewerDialog* v = Open(true, good + hangs + html);
    // As in currentSiteLoad(), unticking the box starts the download, now of daily values only.
    v->cbShowManualValues->setChecked(false);
    v->PopulateControlTable();
    QVERIFY(WaitForDownloads());
    QStringList drawn;
    for (XPlotCurve* c : qAsConst(v->curves))
        drawn << c->titleText;
    // Several series of one site share a title, and replies come in any order, so duplicates are
    // removed and both lists sorted before comparing.
    drawn.removeDuplicates();
    drawn.sort();
    QStringList expected = good;
    expected.sort();
    QCOMPARE(drawn, expected);
    // One message for both failed sites, told at the end of the download, and not one for each
    // failure.
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(hangs.first()));
    QVERIFY(m_messages.first().contains(html.first()));
    QVERIFY(!m_messages.first().contains(good.first()));
    // Still usable: every site listed, a row can be made current.
    QVERIFY(v->SelectSiteRow(good.at(1)));
    QCOMPARE(v->pControlTable->rowCount(), 4);
}

void TestXNWISGWLViewerDialog::flowSitesDownloadedBeforeListed()
{
    const QStringList ids = DemoSites(false, 2);
    XNWISGWLViewerDialog* v = Open(false, ids);
    // Counting starts after the viewer is built, so only the requests of AddSites are in the list.
    m_web->ClearRequests();
    v->AddSites(ids);
    // Checked before any wait of the test's own: when AddSites returns, both stations must be in
    // the table, whether or not their series have been drawn.
    QCOMPARE(v->pControlTable->rowCount(), 2);
    QVERIFY(WaitForDownloads());
    // One request a station, daily flows only.
    QCOMPARE(m_web->Requests().size(), ids.size());
    for (const QString& request : m_web->Requests()) {
        // The path for daily values and the parameter with both its codes, joined by an unescaped
        // comma, are what the service is asked for in each request.
        QVERIFY2(request.startsWith(QLatin1String("/nwis/dv/")), qPrintable(request));
        QVERIFY2(request.contains(QLatin1String("parameterCD=00060,00061")), qPrintable(request));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!v->curves.isEmpty(), kWait);
    for (XPlotCurve* c : qAsConst(v->curves))
        QCOMPARE(XNWISCurve::SeriesOf(c)->Kind, qint32(NWISTimeSeries::DailyValues));
}

QMX_TEST_MAIN(TestXNWISGWLViewerDialog)
#include "tst_xnwisgwlviewerdialog.moc"
