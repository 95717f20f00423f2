// The well collection data object: construction, labels, lookups, unit ids
// and factors, legend groups, counts, the attribute table, loading wells and
// their aliases from the local data service, and the cross-section
// baselines (default baseline, lookups, picked cells, extent).
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/attributetablemodel.h"
#include "qmxtest.h"
#include "serviceuser.h"
#include "service/dataserviceclient.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"

#include <QImage>

#include <memory>

namespace {

// The application state as a collection sees it, filled by each test.
class TestState : public XWellsState
{
public:
    // Fills the lists before installing itself. A ZStationData reads the installed state while it
    // is constructed, so a test has to declare its TestState first; being destroyed in reverse
    // order, the collection then also goes before the state does.
    TestState()
    {
        lookups[StatusList].Add("1", "Active", Symbol(Qt::green));
        lookups[StatusList].Add("3", "Destroyed", Symbol(Qt::black));
        // Listed without a symbol on purpose: groupsAndSymbols() expects code 8 to fall back to
        // defaultSymbol.
        lookups[StatusList].Add("8", "Unknown status");
        lookups[FrequencyList].Add("2", "Monthly");
        lookups[FrequencyList].Add("11", "Continuous");
        lookups[FrequencyList].Add("12", "Irregular");
        lookups[UseList].Add("1", "Irrigation");
        lookups[UseList].Add("25", "Stock");
        lookups[TypeList].Add("1", "Production well");
        lookups[TypeList].Add("11", "Observation");
        lookups[AccessModeList].Add("1", "Public");
        wellAliasSources.insert("6", "State Well Number");
        // Keys are (unit of the well, unit of the user), with 85 for feet and 86 for metres. A
        // depth of 10 stored in feet becomes 10 * 0.3048 = 3.048 for a metric user.
        unitConversion.insert(qMakePair(85, 86), 0.3048);
        unitConversion.insert(qMakePair(86, 85), 3.28084);
        defaultSymbol = Symbol(Qt::gray);
        m_previous = XWellsState::Install(this);
    }
    ~TestState() override { XWellsState::Install(m_previous); }

    static QImage Symbol(Qt::GlobalColor colour)
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }

    // Returns the fixed view rectangle and notes the clamp flag, so that defaultBaseline() can
    // check that clamped bounds were asked for.
    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool clamp) const override
    {
        clampAsked = clamp;
        *x0 = view[0];
        *y0 = view[1];
        *x1 = view[2];
        *y1 = view[3];
        return true;
    }
    // Records the query and its cache flag, then runs the real fetch. The load tests read the
    // record to see which alias query was sent, or that none was.
    bool FetchMappedList(const QString& sql, bool useCache, QList<QPair<QString, QString>>* entries) const override
    {
        mappedSql << sql;
        mappedUseCache = useCache;
        return XWellsState::FetchMappedList(sql, useCache, entries);
    }

    double view[4] = {0, 0, 1100, 500};
    // The recording members are mutable because the overrides that write them are const.
    mutable bool clampAsked = false;
    mutable QStringList mappedSql;
    mutable bool mappedUseCache = false;

private:
    XWellsState* m_previous = nullptr;
};

// Builds a well with values that the label and table tests rely on: the site id is the id plus
// 1000, and the name and owner carry surplus blanks, so that a missing clean-up would show.
WellData Well(int id, double x = 0, double y = 0, bool shown = true, bool selected = false)
{
    WellData w;
    w.WellID = id;
    w.WellSiteID = id + 1000;
    w.MapX = x;
    w.MapY = y;
    w.IsShown = shown;
    w.IsSelected = selected;
    w.Name = QStringLiteral("Well  %1 ").arg(id);
    w.Owner = QStringLiteral(" Owner %1").arg(id);
    w.WellDepth = 250.5;
    w.GroundSurfaceElevation = 100;
    w.BaseOfAquiferElevation = -400;
    return w;
}

// The map key is the well id as decimal text, so wells are ordered as text, and lookups by id take
// a string.
void Add(ZStationData& data, const WellData& w) { data.wellDataMap.insert(QString::number(w.WellID), w); }

} // namespace

// Each test that needs a collection creates its TestState before it, and changes the state's
// settings in between where the constructor of the collection depends on them.
class TestZStationData : public QObject
{
    Q_OBJECT
private slots:
    void construction();
    void metricUserGetsMetricTitles();
    void labels_data();
    void labels();
    void labelOfUnknownId();
    void lookups_data();
    void lookups();
    void unitIdsAndFactors_data();
    void unitIdsAndFactors();
    void groupStyles_data();
    void groupStyles();
    void groupsAndSymbols();
    void counts();
    void featureSelection();
    void attributeTable_data();
    void attributeTable();
    void loadStationDataFromService();
    void loadStationDataFailingKeepsWells();
    void defaultBaseline_data();
    void defaultBaseline();
    void defaultBaselineWithoutShownWells();
    void baselineOfCell_data();
    void baselineOfCell();
    void baselineExtent_data();
    void baselineExtent();
    void findBaselineAndFollowWells();
};

void TestZStationData::construction()
{
    TestState state;
    // Four different sizes, set before the collection exists: the constructor copies them into the
    // chart options, and a mix-up between two charts would show.
    state.waterLevelSymbolSize = 3;
    state.waterQualitySymbolSize = 4;
    state.wellEfficiencySymbolSize = 1;
    state.productionSymbolSize = 5;
    ZStationData data;
    QCOMPARE(data.typeKey, QStringLiteral("Well"));
    QCOMPARE(data.name, QStringLiteral("Well Collection"));
    QCOMPARE(data.typeName, QStringLiteral("Well"));
    QCOMPARE(data.opacity, 95.0);
    QVERIFY(data.pickable);
    QCOMPARE(data.waterLevelChartOptions.yTitle, QStringLiteral("Groundwater Level Elevation [ft]"));
    QCOMPARE(data.waterLevelChartOptions.symbolSize, 3);
    QCOMPARE(data.waterQualityChartOptions.title, QStringLiteral("GW Quality/Subsurface Parameter"));
    QCOMPARE(data.waterQualityChartOptions.yRightTitle1, QStringLiteral("Groundwater Level Elevation [ft]"));
    QCOMPARE(data.waterQualityChartOptions.symbolSize, 4);
    QCOMPARE(data.wellEfficiencyChartOptions.yTitle, QStringLiteral("Overall Well Efficiency [%]"));
    QCOMPARE(data.wellEfficiencyChartOptions.y1, 100.0);
    QCOMPARE(data.wellEfficiencyChartOptions.symbolSize, 1);
    QCOMPARE(data.productionChartOptions.yTitle, QStringLiteral("Production Rate [acre-ft/day]"));
    QCOMPARE(data.productionChartOptions.symbolSize, 5);
    // Alias source 6 is the default, the one source that TestState lists; its name becomes a
    // column title in attributeTable().
    QCOMPARE(data.wellFiltrationOptionsData.SelectedWellAliasID, 6);
    QCOMPARE(data.chartsSplitterSizes, (QList<qint32>{480, 140}));
    // The visibility map is filled from the status list and keyed by name, and a group starts with
    // the value 1. Indexes 0 to 4 follow the lookup kinds status, frequency, use, type and access
    // mode.
    QCOMPARE(data.groupVisibility[0].keys(), (QStringList{"Active", "Destroyed", "Unknown status"}));
    QCOMPARE(data.groupVisibility[0].value("Destroyed"), 1);
    QCOMPARE(data.groupVisibility[4].keys(), QStringList{"Public"});
    QVERIFY(data.groupVisibility[1].contains("Continuous"));
}

void TestZStationData::metricUserGetsMetricTitles()
{
    TestState state;
    // The unit system has to be set before construction, because the axis titles are built there.
    state.unitSystem = 2;
    ZStationData data;
    QCOMPARE(data.waterLevelChartOptions.yTitle, QStringLiteral("Groundwater Level Elevation [m]"));
    QCOMPARE(data.productionChartOptions.yTitle, QStringLiteral("Production Rate [m^3/day]"));
    QCOMPARE(data.productionChartOptions.yRightTitle1, QStringLiteral("Groundwater Level Elevation [m]"));
    QCOMPARE(data.waterQualityChartOptions.yRightTitle1, QStringLiteral("Groundwater Level Elevation [m]"));
}

void TestZStationData::labels_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("surface");
    QTest::addColumn<double>("base");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0 none") << 0 << 250.5 << 100.0 << -400.0 << "";
    QTest::newRow("1 id") << 1 << 250.5 << 100.0 << -400.0 << "42";
    QTest::newRow("2 name simplified") << 2 << 250.5 << 100.0 << -400.0 << "Well 42";
    QTest::newRow("3 alias") << 3 << 250.5 << 100.0 << -400.0 << "SWN 42";
    QTest::newRow("4 owner") << 4 << 250.5 << 100.0 << -400.0 << "Owner 42";
    // Numbers are printed with six significant digits, so 1234.5678 becomes 1234.57.
    QTest::newRow("5 depth") << 5 << 1234.5678 << 100.0 << -400.0 << "1234.57";
    // A depth of zero counts as unknown, just like the missing-value marker -999999 in the next
    // row.
    QTest::newRow("5 depth zero") << 5 << 0.0 << 100.0 << -400.0 << "n/a";
    QTest::newRow("5 depth missing") << 5 << -999999.0 << 100.0 << -400.0 << "n/a";
    QTest::newRow("6 site") << 6 << 250.5 << 100.0 << -400.0 << "1042";
    // A negative elevation is a real value. Here just the marker -999999 gives "n/a".
    QTest::newRow("7 surface") << 7 << 250.5 << -12.25 << -400.0 << "-12.25";
    QTest::newRow("7 surface missing") << 7 << 250.5 << -999999.0 << -400.0 << "n/a";
    QTest::newRow("8 base") << 8 << 250.5 << 100.0 << -400.0 << "-400";
    QTest::newRow("8 base missing") << 8 << 250.5 << 100.0 << -999999.0 << "n/a";
    QTest::newRow("9 unknown") << 9 << 250.5 << 100.0 << -400.0 << "";
}

void TestZStationData::labels()
{
    TestState state;
    QFETCH(int, field);
    QFETCH(double, depth);
    QFETCH(double, surface);
    QFETCH(double, base);
    ZStationData data;
    data.labelField = field;
    // The surplus blanks check that aliases are simplified as names are: "  SWN   42 " has to come
    // out as "SWN 42".
    data.wellAliasList.idToName.insert("42", "  SWN   42 ");
    WellData w = Well(42);
    w.WellDepth = depth;
    w.GroundSurfaceElevation = surface;
    w.BaseOfAquiferElevation = base;
    // The first check runs before the well is in the map: GetWellLabel() works from the record
    // alone, while GetWellLabelById() has to find the well first.
    QTEST(data.GetWellLabel(w), "expected");
    Add(data, w);
    QTEST(data.GetWellLabelById("42"), "expected");
}

void TestZStationData::labelOfUnknownId()
{
    TestState state;
    ZStationData data;
    data.labelField = 2;
    Add(data, Well(1));
    // An id that is not in the map is its own label. A known well without an alias gets an empty
    // label instead, as the last check shows.
    QCOMPARE(data.GetWellLabelById("77"), QStringLiteral("77"));
    data.labelField = 3;
    QCOMPARE(data.GetWellLabelById("1"), QString()); // no alias
}

void TestZStationData::lookups_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("status") << 0 << 3 << "Destroyed";
    QTest::newRow("frequency") << 1 << 11 << "Continuous";
    QTest::newRow("use") << 2 << 25 << "Stock";
    QTest::newRow("type") << 3 << 11 << "Observation";
    QTest::newRow("access mode") << 4 << 1 << "Public";
    // A code missing from the list, or a kind outside 0 to 4, gives an empty name and not an
    // error.
    QTest::newRow("code not listed") << 0 << 5 << "";
    QTest::newRow("kind outside") << 5 << 1 << "";
    QTest::newRow("negative kind") << -1 << 1 << "";
}

void TestZStationData::lookups()
{
    TestState state;
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, name);
    QTEST(ZStationData::GetWellLookupName(code, kind), "name");
    // With a name, the reverse lookup must return to the same code. Without one, "Active" is
    // looked up in the row's kind: the status list (kind 0) has it as code 1, and the kinds
    // outside the range give 0, the result for a name not found.
    if (!name.isEmpty())
        QCOMPARE(ZStationData::GetWellLookupId(name, kind), code);
    else
        QCOMPARE(ZStationData::GetWellLookupId(QStringLiteral("Active"), kind), kind == 0 ? 1 : 0);
}

void TestZStationData::unitIdsAndFactors_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("lengthUnit");
    QTest::addColumn<int>("volumeUnit");
    QTest::addColumn<double>("factor");
    // A well that is not loaded falls back to length unit 85, volume unit 103 and factor 1, so its
    // values pass unchanged.
    QTest::newRow("unknown well") << 1 << "99" << 85 << 103 << 1.0;
    QTest::newRow("feet well, feet user") << 1 << "1" << 85 << 104 << 1.0;
    // The factor turns the well's own unit into the user's: 86 to 85 is 3.28084. When both agree
    // it is 1.
    QTest::newRow("metre well, feet user") << 1 << "2" << 86 << 103 << 3.28084;
    QTest::newRow("feet well, metric user") << 2 << "1" << 85 << 104 << 0.3048;
    QTest::newRow("metre well, metric user") << 2 << "2" << 86 << 103 << 1.0;
    // A unit system other than 1 and 2 converts nothing, even for a metre well.
    QTest::newRow("other unit system") << 3 << "2" << 86 << 103 << 1.0;
}

void TestZStationData::unitIdsAndFactors()
{
    TestState state;
    QFETCH(int, unitSystem);
    QFETCH(QString, id);
    state.unitSystem = unitSystem;
    ZStationData data;
    WellData feet = Well(1);
    // Just this well departs from the default volume unit and just the other from the default
    // length unit, so each id is seen to come from its own field.
    feet.VolumeUnitID = 104;
    WellData metres = Well(2);
    metres.LengthUnitID = 86;
    Add(data, feet);
    Add(data, metres);
    QTEST(data.GetWellLengthUnitId(id), "lengthUnit");
    QTEST(data.GetWellVolumeUnitId(id), "volumeUnit");
    QTEST(data.GetWellLengthUnitFactor(id), "factor");
}

void TestZStationData::groupStyles_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("symbol");
    QTest::addColumn<double>("colour");
    // A status symbol is 30 plus the code: 3 gives 33 and 7 gives 37, the highest allowed. Code 8
    // would give 38, so it falls back to 31.
    QTest::newRow("status 3") << 0 << 3 << "Destroyed" << 33 << 255.0;
    QTest::newRow("status 8 past 37") << 0 << 8 << "Unknown status" << 31 << 255.0;
    QTest::newRow("status 7 is 37") << 0 << 7 << "" << 37 << 255.0;
    // Code 11 reaches 16, the highest frequency symbol. Code 12 is past it and falls back to 15.
    QTest::newRow("frequency 11") << 1 << 11 << "Continuous" << 16 << 255.0;
    QTest::newRow("frequency 12 past 16") << 1 << 12 << "Irregular" << 15 << 255.0;
    // Use symbols start at 51 for code 1 and end at 70. Code 25 would be 75 and falls back to 51,
    // but keeps its name.
    QTest::newRow("use 1") << 2 << 1 << "Irrigation" << 51 << 255.0;
    QTest::newRow("use 25 past 70") << 2 << 25 << "Stock" << 51 << 255.0;
    // A use code missing from the list takes over both the name and the symbol of use 1.
    QTest::newRow("use without name") << 2 << 7 << "Irrigation" << 51 << 255.0;
    // Types work like uses, with symbols 71 to 80: code 11 would be 81 and falls back to 71, and a
    // code without a name is treated as type 1.
    QTest::newRow("type 11 past 80") << 3 << 11 << "Observation" << 71 << 255.0;
    QTest::newRow("type 1") << 3 << 1 << "Production well" << 71 << 255.0;
    QTest::newRow("type without name") << 3 << 4 << "Production well" << 71 << 255.0;
    QTest::newRow("access mode") << 4 << 1 << "Public" << 0 << 255.0;
    QTest::newRow("access mode without name") << 4 << 3 << "Undetermined" << 0 << 255.0;
    // A legend field outside 0 to 4 clears the name and sets the symbol and all three colour parts
    // to zero.
    QTest::newRow("field outside") << 5 << 1 << "" << 0 << 0.0;
}

void TestZStationData::groupStyles()
{
    TestState state;
    QFETCH(int, field);
    QFETCH(int, code);
    ZStationData data;
    data.legendField = field;
    // Starting values that no row expects, so an output that GetGroupStyle() leaves untouched
    // fails the check.
    QString name = QStringLiteral("left over");
    double r = -1, g = -1, b = -1;
    int symbol = -1;
    data.GetGroupStyle(code, name, r, g, b, symbol);
    QTEST(name, "name");
    QTEST(symbol, "symbol");
    QTEST(r, "colour");
    QTEST(g, "colour");
    QTEST(b, "colour");
}

void TestZStationData::groupsAndSymbols()
{
    TestState state;
    ZStationData data;
    WellData a = Well(1);
    a.StatusID = 1;
    a.UseID = 25;
    WellData b = Well(2);
    b.StatusID = 8;
    b.UseID = 1;
    Add(data, a);
    Add(data, b);
    QVERIFY(data.GroupHasWells(1));
    QVERIFY(data.GroupHasWells(8));
    QVERIFY(!data.GroupHasWells(3));
    // The arguments are the well id and then the group code: well 2 has status 8. Well 5 does not
    // exist and so belongs to no group.
    QVERIFY(data.IsWellInLegendGroup(2, 8));
    QVERIFY(!data.IsWellInLegendGroup(2, 1));
    QVERIFY(!data.IsWellInLegendGroup(5, 8));
    QCOMPARE(data.GetGroupSymbolImage(1), TestState::Symbol(Qt::green));
    QCOMPARE(data.GetGroupSymbolImage(8), state.defaultSymbol); // listed without a picture
    // The same wells are now grouped by use. Code 25 exists as a use, while 8 was just a status
    // and no longer matches.
    data.legendField = 2;
    QVERIFY(data.GroupHasWells(25));
    QVERIFY(!data.GroupHasWells(8));
    // A field outside the range has no groups at all, and its symbol is a null image and not the
    // default symbol.
    data.legendField = 7;
    QVERIFY(!data.GroupHasWells(1));
    QVERIFY(data.GetGroupSymbolImage(1).isNull());
}

void TestZStationData::counts()
{
    TestState state;
    ZStationData data;
    // Ids: selected and shown, selected but hidden, shown only, hidden only.
    Add(data, Well(1, 0, 0, true, true));
    Add(data, Well(2, 0, 0, false, true));
    Add(data, Well(3, 0, 0, true, false));
    Add(data, Well(4, 0, 0, false, false));
    // Selection counts just for shown wells: well 2 is selected but hidden, so well 1 alone
    // remains.
    QCOMPARE(data.GetSelectedCount(), 1);
    QCOMPARE(data.GetShownCount(), 2);
    QCOMPARE(data.SelectedFeatureCount(), 1);
    QCOMPARE(data.FeatureCount(), 2);
    // Every well has status 0 here; id 9 is listed but not loaded.
    data.wellIdList = QStringList{"1", "2", "3", "4", "9"};
    // This count goes through wellIdList and leaves shown aside: wells 3 and 4 are unselected,
    // although 4 is hidden. Id 9 has no record and is skipped.
    QCOMPARE(data.CountUnselectedInGroup(0), 2);
    QCOMPARE(data.CountUnselectedInGroup(1), 0);
    // Taking well 3 off the id list lowers the count to 1 although its record stays in the map.
    data.wellIdList.removeAll("3");
    QCOMPARE(data.CountUnselectedInGroup(0), 1);
}

void TestZStationData::featureSelection()
{
    TestState state;
    ZStationData data;
    Add(data, Well(1));
    data.SetFeatureSelected("1", true);
    QVERIFY(data.IsFeatureSelected("1"));
    // Selecting an unknown id must do nothing. The size check below catches an access that would
    // insert an empty well under the new key.
    data.SetFeatureSelected("2", true);
    QVERIFY(!data.IsFeatureSelected("2"));
    QCOMPARE(data.wellDataMap.size(), 1);
    data.SetFeatureSelected("1", false);
    QVERIFY(!data.IsFeatureSelected("1"));
}

void TestZStationData::attributeTable_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("feetWellDepth");
    QTest::addColumn<QString>("metreWellDepth");
    // Values are converted to the user's unit and then rounded to two decimals: 250.555 ft *
    // 0.3048 = 76.369, shown as 76.37, and 25.056 m * 3.28084 = 82.205, shown as 82.20.
    QTest::newRow("feet") << 1 << "[ft]" << "250.56" << "82.20";
    QTest::newRow("metric") << 2 << "[m]" << "76.37" << "25.06";
}

void TestZStationData::attributeTable()
{
    TestState state;
    QFETCH(int, unitSystem);
    QFETCH(QString, unit);
    state.unitSystem = unitSystem;
    ZStationData data;
    data.wellAliasList.idToName.insert("1", " SWN  1");
    WellData feet = Well(1);
    feet.WellDepth = 250.555;
    feet.Longitude = -121.1234564;
    feet.Latitude = 38.5;
    feet.MeasurementFrequencyID = 2;
    feet.ReferencePointElevation = -999999;
    WellData metres = Well(2);
    metres.LengthUnitID = 86;
    metres.WellDepth = 25.056;
    Add(data, feet);
    Add(data, metres);
    Add(data, Well(3, 0, 0, false, true)); // selected but hidden: no row
    AttributeTableModel model;
    // Old content that the fill has to replace; otherwise the width and row checks below would
    // fail.
    model.cells << "left over";
    model.columnWidths << 1 << 2;
    data.FillAttributeTable(&model);
    // The second title is the name of the selected alias source, and the five elevation and depth
    // titles carry the user's unit.
    const QStringList titles = {"Well ID", "State Well Number", "Well Name", "Longitude", "Latitude",
                                "WL Measurement\nFrequency", "Owner", "Ground Surface\nElevation " + unit,
                                "Reference Point\nElevation " + unit, "Well\nDepth " + unit,
                                "Min Perforated\nDepth " + unit, "Max Perforated\nDepth " + unit};
    QCOMPARE(model.columnNames, titles);
    QCOMPARE(model.columnTitles, titles);
    QCOMPARE(model.columnWidths, (QList<int>{70, 70, 150, 70, 70, 120, 70, 100, 100, 70, 100, 100}));
    QCOMPARE(model.columnEditorTypes, QVector<int>(12, 5).toList());
    QCOMPARE(model.columnDataTypes, QVector<int>(12, 3).toList());
    QCOMPARE(model.columnToolTips.size(), 12);
    QCOMPARE(model.columnToolTips.first(), QStringLiteral("Click header to sort\nDrag header to move column"));
    QCOMPARE(model.latitudeColumn, 4);
    QCOMPARE(model.longitudeColumn, 3);
    QCOMPARE(model.idColumn, 0);
    // Latitude, longitude and the elevation and depth columns. The well id in column 0 is not
    // among them.
    QCOMPARE(model.numericColumns, (QList<int>{4, 3, 7, 8, 9, 10, 11}));
    QCOMPARE(model.RowCount(), 2);
    // A row starts with a state entry in the flat cell list, ahead of its columns. Cell(0, 0)
    // therefore already means the well id and not this entry.
    QCOMPARE(model.cells.first().toInt(), 0); // row state
    QCOMPARE(model.Cell(0, 0).toInt(), 1);
    QCOMPARE(model.Cell(0, 1).toString(), QStringLiteral("SWN 1"));
    // The table keeps the name as stored, blanks included, while the alias above is simplified.
    QCOMPARE(model.Cell(0, 2).toString(), QStringLiteral("Well  1 "));
    // Coordinates are written with six decimals: -121.1234564 is cut to -121.123456 and 38.5 is
    // padded to 38.500000.
    QCOMPARE(model.Cell(0, 3).toString(), QStringLiteral("-121.123456"));
    QCOMPARE(model.Cell(0, 4).toString(), QStringLiteral("38.500000"));
    QCOMPARE(model.Cell(0, 5).toString(), QStringLiteral("Monthly"));
    QCOMPARE(model.Cell(0, 8).toString(), QString()); // missing elevation
    QTEST(model.Cell(0, 9).toString(), "feetWellDepth");
    QTEST(model.Cell(1, 9).toString(), "metreWellDepth");
    QCOMPARE(model.Cell(1, 1).toString(), QString());
}

void TestZStationData::loadStationDataFromService()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    qmxtest::DataService server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    DataServiceClient client(server.Endpoint());
    // The user has to be signed in on the client before the load, and stays so until the end of
    // the test.
    ServiceUser signedIn(&client, 2);
    TestState state;
    ZStationData data;
    // Differs from the default of 6, so the query text below proves that the selected source is
    // the one used.
    data.wellFiltrationOptionsData.SelectedWellAliasID = 12;
    Add(data, Well(2, 5, 5)); // replaced by the fetched record
    // An id that yields no well does not make the load fail: "bogus" is simply absent from the
    // resulting keys.
    const bool loaded = data.LoadStationData({"1", "2", "3", "bogus"});
    QVERIFY(loaded);
    QCOMPARE(data.wellDataMap.keys(), (QStringList{"1", "2", "3"}));
    QCOMPARE(data.wellDataMap.value("2").WellID, 2);
    QVERIFY(data.wellDataMap.value("2").MapX != 5);
    // Comparing the whole list also checks that the aliases were fetched with a single query.
    QCOMPARE(state.mappedSql,
             QStringList{"select wellid, alias from wellAlias where wellaliassourceid = 12 order by wellid"});
    QVERIFY(state.mappedUseCache);
    // Source 12 gives aliases "X..." to the first eight wells.
    data.labelField = 3;
    QVERIFY(data.GetWellLabelById("1").startsWith(QLatin1Char('X')));
    QVERIFY(data.wellAliasList.idToName.size() >= 3);
}

void TestZStationData::loadStationDataFailingKeepsWells()
{
    DataServiceClient dead(QByteArray("http://127.0.0.1:") + QByteArray::number(qmxtest::DeadPort()) + "/");
    ServiceUser signedIn(&dead, 2);
    RetrieverContext::SetProvider([] {
        RetrieverContext context = RetrieverContext::Defaults();
        // Makes the waits of the retriever return at once, so that the failing request does not
        // hold up the test.
        context.wait = [](qint64) {};
        return context;
    });
    TestState state;
    ZStationData data;
    Add(data, Well(7));
    data.wellAliasList.idToName.insert("7", "kept");
    const bool loaded = data.LoadStationData({"1", "2"});
    // Restored before the first check: a failing QVERIFY leaves the function at once and would
    // pass this provider on to later tests. That is why the result is kept in a variable first.
    RetrieverContext::SetProvider(nullptr);
    QVERIFY(!loaded);
    QCOMPARE(data.wellDataMap.keys(), QStringList{"7"});
    QCOMPARE(data.wellAliasList.idToName.value("7"), QStringLiteral("kept"));
    // Once the wells cannot be loaded, the alias query is not even tried.
    QVERIFY(state.mappedSql.isEmpty());
    // An alias list whose query fails is not an empty list: it keeps what
    // it had.
    data.wellAliasList.sql = QStringLiteral("select wellid, alias from wellAlias where wellaliassourceid = 6 order by wellid");
    QVERIFY(!data.wellAliasList.run(true));
    QCOMPARE(data.wellAliasList.idToName.value("7"), QStringLiteral("kept"));
}

void TestZStationData::defaultBaseline_data()
{
    // The view 0..1100 x 0..500: centre (550, 250), ends at x 50 and 1050.
    QTest::addColumn<QList<QPointF>>("wells");
    QTest::addColumn<QList<bool>>("shown");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("vertices"); // "id:x:y" joined by blanks
    // The line is horizontal, at the height of its anchor well. With a single shown well it has
    // three vertices: both ends and the well, without midpoints. Vertex id 0 means a free point.
    QTest::newRow("one well") << QList<QPointF>{{300, 100}} << QList<bool>{true} << ""
                              << "0:50:100 1:300:100 0:1050:100";
    QTest::newRow("one shown of two") << QList<QPointF>{{300, 100}, {560, 240}} << QList<bool>{true, false} << ""
                                      << "0:50:100 1:300:100 0:1050:100";
    // Well 2 is about 14 from the centre and so becomes the anchor. Free points are added halfway
    // to both ends: (50 + 560) / 2 = 305 and (560 + 1050) / 2 = 805.
    QTest::newRow("nearest of many") << QList<QPointF>{{300, 100}, {560, 240}, {900, 400}}
                                     << QList<bool>{true, true, true} << ""
                                     << "0:50:240 0:305:240 2:560:240 0:805:240 0:1050:240";
    // The picked well wins although well 2 is nearer to the centre. The midpoints move with it:
    // (50 + 300) / 2 = 175 and (300 + 1050) / 2 = 675.
    QTest::newRow("picked shown well") << QList<QPointF>{{300, 100}, {560, 240}} << QList<bool>{true, true} << "1"
                                       << "0:50:100 0:175:100 1:300:100 0:675:100 0:1050:100";
    QTest::newRow("picked hidden well not used")
        << QList<QPointF>{{300, 100}, {560, 240}, {700, 300}} << QList<bool>{false, true, true} << "1"
        << "0:50:240 0:305:240 2:560:240 0:805:240 0:1050:240";
    // Both wells are 100 from the centre, so the one that comes first in the map is kept.
    QTest::newRow("tie goes to first key") << QList<QPointF>{{450, 250}, {650, 250}} << QList<bool>{true, true} << ""
                                           << "0:50:250 0:250:250 1:450:250 0:750:250 0:1050:250";
    // The well is almost at the line's left end and at the lower edge of the view, so it replaces
    // that end. One midpoint remains: (50.05 + 1050) / 2 = 550.025.
    QTest::newRow("anchor at left end and bottom")
        << QList<QPointF>{{50.05, 0.05}, {2000, 2000}} << QList<bool>{true, true} << ""
        << "1:50.05:0.05 0:550.025:0.05 0:1050:0.05";
    // The mirrored case: the well replaces the right end, and the midpoint is (50 + 1049.95) / 2 =
    // 549.975.
    QTest::newRow("anchor at right end and top")
        << QList<QPointF>{{1049.95, 499.95}, {-2000, -2000}} << QList<bool>{true, true} << ""
        << "0:50:499.95 0:549.975:499.95 1:1049.95:499.95";
    // Being at the end in x is not enough, as y = 100 is away from the edges. All five vertices
    // stay, and the left end, the first midpoint and the well share the point (50, 100).
    QTest::newRow("at the end in x only") << QList<QPointF>{{50, 100}, {3000, 3000}} << QList<bool>{true, true} << ""
                                          << "0:50:100 0:50:100 1:50:100 0:550:100 0:1050:100";
}

void TestZStationData::defaultBaseline()
{
    TestState state;
    QFETCH(QList<QPointF>, wells);
    QFETCH(QList<bool>, shown);
    QFETCH(QString, picked);
    ZStationData data;
    for (int i = 0; i < wells.size(); ++i)
        Add(data, Well(i + 1, wells[i].x(), wells[i].y(), shown[i]));
    data.pickedWell = [picked] { return picked; };
    data.baselines.append(CrossSectionBaseline()); // an earlier one stays first
    QVERIFY(data.CreateDefaultBaseline());
    QVERIFY(state.clampAsked);
    QCOMPARE(data.baselines.size(), 2);
    const CrossSectionBaseline& b = data.baselines.last();
    QStringList vertices;
    // Ten significant digits keep values such as 550.025 exact in the text, while whole numbers
    // print without decimals.
    for (const ZVertex2D& v : b.vertices)
        vertices << QStringLiteral("%1:%2:%3").arg(v.wellId).arg(v.x, 0, 'g', 10).arg(v.y, 0, 'g', 10);
    QTEST(vertices.join(QLatin1Char(' ')), "vertices");
    QCOMPARE(b.owner, &data);
    QCOMPARE(b.name, QStringLiteral("Cross Section"));
    // Finds the anchor as the vertex with a non-zero well id; the free points carry 0.
    int anchor = 0;
    for (const ZVertex2D& v : b.vertices)
        anchor = v.wellId ? v.wellId : anchor;
    // The line lists its well once per entry standing on it: the anchor's
    // own, and free entries that fell (all but) on the same spot.
    const WellData& well = data.wellDataMap[QString::number(anchor)];
    // Counts the vertices standing on the well. In the row "at the end in x only" these are three,
    // so wellIds has to hold the same id three times.
    int onWell = 0;
    for (const ZVertex2D& v : b.vertices)
        onWell += std::hypot(v.x - well.MapX, v.y - well.MapY) < 1e-6 ? 1 : 0;
    QCOMPARE(b.wellIds.size(), onWell);
    for (const qint32 id : b.wellIds)
        QCOMPARE(id, anchor);
    // The collection's extent covers the new baseline.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const ZVertex2D& v : b.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // Creating the baseline must already have updated the extent, as the test does not call
    // UpdateBaselineExtent(). The earlier baseline has no vertices and adds nothing.
    QCOMPARE(data.ExtentMinX(), minX);
    QCOMPARE(data.ExtentMaxX(), maxX);
    QCOMPARE(data.ExtentMinY(), minY);
    QCOMPARE(data.ExtentMaxY(), maxY);
}

void TestZStationData::defaultBaselineWithoutShownWells()
{
    TestState state;
    qmxtest::MessageCapture messages;
    ZStationData data;
    // The well is hidden, and a hidden well cannot carry a cross section.
    Add(data, Well(1, 10, 10, false));
    QVERIFY(!data.CreateDefaultBaseline());
    QVERIFY(data.baselines.isEmpty());
    QCOMPARE(messages.Texts(), QStringList{"At least one well is required for a cross section."});
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
    QCOMPARE(messages.Messages().first().title, QStringLiteral("Quillmere Explorer"));
    ZStationData empty;
    // A collection without wells fails in the same way and adds a second message.
    QVERIFY(!empty.CreateDefaultBaseline());
    QCOMPARE(messages.Messages().size(), 2);
}

void TestZStationData::baselineOfCell_data()
{
    QTest::addColumn<QList<int>>("vertexCounts"); // negative: hidden
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("owner"); // index into the list, -1 none
    // Shown baselines take one cell per vertex, one after another: cells 0 to 4 belong to the
    // first, the hidden one takes none, and cells 5 to 7 belong to the third. Cell 8 is past the
    // end.
    const QList<int> three = {5, -4, 3};
    QTest::newRow("first cell") << three << 0 << 0;
    QTest::newRow("last of first") << three << 4 << 0;
    QTest::newRow("hidden takes none") << three << 5 << 2;
    QTest::newRow("last cell") << three << 7 << 2;
    QTest::newRow("past the end") << three << 8 << -1;
    QTest::newRow("negative") << three << -1 << -1;
    QTest::newRow("no baselines") << QList<int>{} << 0 << -1;
    QTest::newRow("all hidden") << QList<int>{-3, -2} << 1 << -1;
    // The first baseline is shown but has no vertices, so cell 0 already belongs to the second.
    QTest::newRow("empty baseline skipped") << QList<int>{0, 2} << 0 << 1;
}

void TestZStationData::baselineOfCell()
{
    TestState state;
    QFETCH(QList<int>, vertexCounts);
    QFETCH(int, cell);
    QFETCH(int, owner);
    ZStationData data;
    for (int n : vertexCounts) {
        CrossSectionBaseline b;
        b.shown = n >= 0;
        for (int i = 0; i < std::abs(n); ++i)
            b.vertices << ZVertex2D(0, i, i);
        data.baselines << b;
    }
    QCOMPARE(data.GetBaselineIdOfCell(cell), owner < 0 ? QString() : data.baselines.at(owner).id);
}

void TestZStationData::baselineExtent_data()
{
    QTest::addColumn<QList<QList<QPointF>>>("lines");
    QTest::addColumn<QList<bool>>("shown");
    QTest::addColumn<QRectF>("extent"); // left, top = min y, width, height
    // The rectangle repeats the extent preset by the test: from (-1, -2) to (3, 4), so width 4 and
    // height 6. With nothing to measure, these values must survive.
    QTest::newRow("none: unchanged") << QList<QList<QPointF>>{} << QList<bool>{} << QRectF(-1, -2, 4, 6);
    QTest::newRow("one") << QList<QList<QPointF>>{{{10, 20}, {30, -5}}} << QList<bool>{true} << QRectF(10, -5, 20, 25);
    // The extent spans both lines: x from 10 to 5100 is a width of 5090, y from 20 to 6000 a
    // height of 5980.
    QTest::newRow("two far apart") << QList<QList<QPointF>>{{{10, 20}, {30, 25}}, {{5000, 6000}, {5100, 5900}}}
                                   << QList<bool>{true, true} << QRectF(10, 20, 5090, 5980);
    // A baseline counts just when it is shown and has at least two vertices, which leaves the line
    // from (1, 2) to (3, 4).
    QTest::newRow("hidden and single vertex ignored")
        << QList<QList<QPointF>>{{{-900, -900}, {900, 900}}, {{7000, 7000}}, {{1, 2}, {3, 4}}}
        << QList<bool>{false, true, true} << QRectF(1, 2, 2, 2);
    QTest::newRow("only unqualified: unchanged") << QList<QList<QPointF>>{{{-900, -900}, {900, 900}}, {{7000, 7000}}}
                                                 << QList<bool>{false, true} << QRectF(-1, -2, 4, 6);
}

void TestZStationData::baselineExtent()
{
    TestState state;
    QFETCH(QList<QList<QPointF>>, lines);
    QFETCH(QList<bool>, shown);
    ZStationData data;
    // The accessors return references, so the test can write through them. These values must not
    // be merged into a measured extent, as the row "one" shows with its minimum x of 10.
    data.ExtentMinX() = -1;
    data.ExtentMinY() = -2;
    data.ExtentMaxX() = 3;
    data.ExtentMaxY() = 4;
    for (int i = 0; i < lines.size(); ++i) {
        CrossSectionBaseline b;
        b.shown = shown[i];
        for (const QPointF& p : lines[i])
            b.vertices << ZVertex2D(0, p.x(), p.y());
        data.baselines << b;
    }
    data.UpdateBaselineExtent();
    QFETCH(QRectF, extent);
    QCOMPARE(data.ExtentMinX(), extent.left());
    QCOMPARE(data.ExtentMinY(), extent.top());
    QCOMPARE(data.ExtentMaxX(), extent.right());
    QCOMPARE(data.ExtentMaxY(), extent.bottom());
}

void TestZStationData::findBaselineAndFollowWells()
{
    TestState state;
    ZStationData data;
    Add(data, Well(4, 100, 200));
    CrossSectionBaseline a, b;
    a.owner = b.owner = &data;
    // One vertex for each case: on a loaded well, on no well, and on a well that the collection
    // does not have.
    b.vertices << ZVertex2D(4, 1, 1) << ZVertex2D(0, 7, 8) << ZVertex2D(9, 3, 3);
    // Cleared by hand, so that the last check proves that following the wells marks both the
    // profile and the well data as out of date.
    b.profileStale = b.wellDataStale = false;
    data.baselines << a << b;
    // The list holds copies of a and b with the same ids, and the search returns a pointer to the
    // element in the list, not to the local object.
    QCOMPARE(data.FindBaseline(b.id), &data.baselines[1]);
    QCOMPARE(data.FindBaseline(a.id), &data.baselines[0]);
    QVERIFY(!data.FindBaseline(QStringLiteral("{no such id}")));
    QVERIFY(a.id != b.id);
    data.UpdateBaselineWells();
    const CrossSectionBaseline& moved = data.baselines[1];
    QCOMPARE(moved.vertices[0].x, 100.0); // on well 4: follows it
    QCOMPARE(moved.vertices[0].y, 200.0);
    QCOMPARE(moved.vertices[1].x, 7.0);  // on no well
    QCOMPARE(moved.vertices[2].x, 3.0);  // well 9 is not in the collection
    QVERIFY(moved.profileStale && moved.wellDataStale);
}

// The attribute-table model makes its row icons: a GUI application.
QMX_TEST_MAIN(TestZStationData)
#include "tst_zstationdata.moc"
