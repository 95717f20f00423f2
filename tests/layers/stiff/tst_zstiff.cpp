// The Stiff pattern map's data object: the balance checks and milliequivalents
// (the cases of the chemistry), the location and sample texts as sent, the
// reply rows read as samples, the calls a new map, a reload and a tolerance
// change make, station removal, and the document record written byte by
// byte with the stored ids filtered on reading.
#include "layers/stiff/zstiff.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/wellaccessconditions.h"
#include "data/xutility.h"
#include "piperstifffixture.h"
#include "qmxtest.h"

#include <QDataStream>

#include <functional>

using qmxtest::ChemistryState;
using qmxtest::UserState;
using Sample = SampleResultForStiffDiagram;
// Lets a whole sample travel in a QVariant, which addColumn<Sample> and QFETCH(Sample, ...) need.
// It has to stand at global scope and before the first use as a test column.
Q_DECLARE_METATYPE(SampleResultForStiffDiagram)

namespace {

// Writer and reader must use the same stream version, because the encoding of some Qt types
// depends on it. Fixing it also keeps the bytes independent of the default of the Qt in use.
const int kStream = 12;

// Runs the given writer on a fresh in-memory stream. The real record and the expected one both
// pass through here, so a difference between them can only come from what the writers put in.
QByteArray Bytes(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStream);
    write(out);
    return bytes;
}

// The numbers here are repeated as text in kBox and StationsInArea and as dates in ExpectedBatch,
// so a change here must be made there too.
void SetBox(ZStiff& stiff)
{
    stiff.minLongitude = -122.5;
    stiff.maxLongitude = -121;
    stiff.minLatitude = 38;
    stiff.maxLatitude = 39;
    stiff.startTime = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    stiff.endTime = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
}

// Coordinates are compared as text with nine decimals, so -122.5 has to appear as -122.500000000.
// The leading space is part of the query and gives two spaces after the preceding "and".
const char* const kBox = " ws.Longitude >= -122.500000000 and ws.Longitude <= -121.000000000 and ws.Latitude >= "
                         "38.000000000 and ws.Latitude <= 39.000000000";

// The text serves both as the expected query and as the key under which a reply is stored, so a
// single differing space makes a test fail. The access condition comes from the shared builder and
// its own wording is not checked here. The 7 and 3 must match the UserState of the test.
QString WellsInArea(const QList<int>& rights)
{
    return QStringLiteral("select distinct w.wellid, w.wellname, ws.longitude, ws.latitude from well as w, wellsite "
                          "as ws where ws.WellSiteId = w.WellSiteId and ")
           + BuildWellAccessCondition(rights, 7, 3) + QStringLiteral(" and ") + QLatin1String(kBox);
}

// Unlike the well query, the box comes before the access condition, and the coordinates come from
// the station table itself instead of a joined site table.
QString StationsInArea(const QList<int>& rights)
{
    return QStringLiteral("select distinct sws.swstationid, sws.name, sws.longitude, sws.latitude from swstation as "
                          "sws where  sws.Longitude >= -122.500000000 and sws.Longitude <= -121.000000000 and "
                          "sws.Latitude >= 38.000000000 and sws.Latitude <= 39.000000000 and ")
           + ZSWStationData::BuildStationAccessCondition(rights, 7, 3);
}

// One reply line: id, name, longitude and latitude separated by tabs. The placeholders are filled
// one after another, so a name must not contain a percent sign followed by a digit, or a later
// number would land inside it.
QString Row(int id, const QString& name, double longitude, double latitude)
{
    return QStringLiteral("%1\t%2\t%3\t%4").arg(id).arg(name).arg(longitude, 0, 'f', 6).arg(latitude, 0, 'f', 6);
}

// The value column of one analyte as the batch writes it.
QString ValueColumn(bool wells, int analyte, const QString& alias)
{
    // A subquery giving one value per sample: with several results for the same analyte, the one
    // with the lowest result id that is not dubious wins. Wells and stations differ in table,
    // linking column and ordering column.
    auto value = [&](const char* expression) {
        return QStringLiteral("(select top 1 ") + QLatin1String(expression) + QStringLiteral(" from ")
               + (wells ? QStringLiteral("sampleresult") : QStringLiteral("swsampleresult"))
               + QStringLiteral(" sr where sr.AnalyteID = ") + QString::number(analyte) + QStringLiteral(" and ")
               + (wells ? QStringLiteral("sr.sampleID = s.sampleID") : QStringLiteral("sr.swsampleid = s.sampleID"))
               + QStringLiteral(" and sr.IsDubious != 1 order by ")
               + (wells ? QStringLiteral("sr.SampleResultID") : QStringLiteral("sr.ID")) + QStringLiteral(")");
    };
    const QString result = value("ConvertedResultValue");
    // A measured value goes first; the detection limit is used only when there is none. With no
    // value and a limit of 2, option 0 gives about 1.414, option 1 gives 1 and every other option
    // gives 0.
    return QStringLiteral("case when ") + result + QStringLiteral(" is not null then ") + result
           + QStringLiteral(" when @ND_Option = 0 then ") + value("ConvertedDetectionLimit / 1.4142135")
           + QStringLiteral(" when @ND_Option = 1 then ") + value("ConvertedDetectionLimit / 2.0")
           + QStringLiteral(" else 0 end as ") + alias;
}

// The batch has two stages: it collects the ids of the usable samples in a table variable, then
// selects one row per collected sample with its analyte values. The ids argument is the
// comma-joined station list in its own order, which is not sorted.
QString ExpectedBatch(bool wells, int nd, const QList<int>& rights, const QString& ids)
{
    const QString results = wells ? QStringLiteral("sampleresult") : QStringLiteral("swsampleresult");
    const QString link = wells ? QStringLiteral("sr.sampleid = s.sampleid") : QStringLiteral("sr.swsampleid = s.id");
    QString sql = QStringLiteral("DECLARE @ND_Option INT; SET @ND_Option = ") + QString::number(nd)
                  + QStringLiteral("; ");
    // Joining the results yields one row per matching analyte, so the group by that follows is
    // what brings each sample down to a single entry.
    sql += wells ? QStringLiteral("DECLARE @SampleIDs table (WellID int NOT NULL, SampleID int not null, SampleDate "
                                  "datetime not null);Insert into @SampleIDs select s.wellid, s.sampleid, "
                                  "s.SampleDate from [sample] as s, sampleresult as sr, well as w ")
                 : QStringLiteral("DECLARE @SampleIDs table (StationID int NOT NULL, SampleID int not null, "
                                  "SampleDate datetime not null);Insert into @SampleIDs select s.SwStationID, s.id, "
                                  "s.SampleDate from [swsample] as s, swsampleresult as sr, swstation as sws ");
    // The period ends on 11/30 at 23:59:59 but the text names 12/01, the day after. A bare date
    // means midnight in SQL, so naming 11/30 would lose the samples taken during that last day.
    sql += QStringLiteral("where s.sampledate between '09/01/2022' and '12/01/2022' and ");
    sql += wells ? QStringLiteral(" s.sampleid = sr.sampleid and s.wellid = w.wellid and sr.AnalyteId in (1, 4, 7, "
                                  "9, 21, 32, 36, 47, 49) and ")
                   + BuildSampleAccessCondition(rights, 7, 3) + QStringLiteral(" and w.WellID in (") + ids
                   + QStringLiteral(") group by s.wellid, s.sampleid, s.sampledate having  ")
                 : QStringLiteral(" s.id = sr.swsampleid and s.swstationid = sws.swstationid and sr.AnalyteId in "
                                  "(1, 4, 7, 9, 21, 32, 36, 47, 49) and ")
                   + ZSWStationData::BuildSampleAccessCondition(rights, 7, 3)
                   + QStringLiteral(" and sws.SwStationID in (") + ids
                   + QStringLiteral(") group by s.SwStationID, s.id, s.sampledate having  ");
    QStringList exists;
    // A sample is kept only if each of these nine analytes has a value or a detection limit that
    // is not dubious. Here 9 comes before 7, unlike in the ascending "in" list above, and the
    // order matters because the text is compared whole.
    for (int analyte : {1, 4, 9, 7, 21, 32, 36, 47, 49})
        exists << QStringLiteral("exists (select * from ") + results + QStringLiteral(" as sr where sr.analyteid = ")
                      + QString::number(analyte) + QStringLiteral(" and ") + link
                      + QStringLiteral(" and sr.IsDubious != 1 and (convertedResultValue is not null or "
                                       "convertedDetectionLimit is not null))");
    sql += exists.join(QStringLiteral(" and ")) + QStringLiteral(" ");
    sql += wells ? QStringLiteral("order by s.wellid, s.sampledate ASC;Select S.WellID, S.SampleID, S.SampleDate, ")
                 : QStringLiteral("order by s.SwStationID, s.sampledate ASC;Select S.StationID, S.SampleID, "
                                  "S.SampleDate, ");
    // This order is the contract with ReadSampleRow, which takes the values by position after
    // station id, sample id and date. Silica, fluoride, TDS and NO3N are not among the nine
    // required analytes, so their columns can lack a value.
    const QList<QPair<int, QString>> columns{
        {1, "Alkalinity"}, {7, "Calcium"},   {21, "Magnesium"}, {32, "Potassium"},   {36, "Sodium"},
        {47, "Sulfate"},   {49, "Chloride"}, {9, "Carbonate"},  {4, "Bicarbonate"}, {62, "Silica"},
        {65, "Fluoride"},  {38, "TDS"},      {25, "NO3N"}};
    QStringList values;
    for (const auto& c : columns)
        values << ValueColumn(wells, c.first, c.second);
    sql += values.join(QStringLiteral(", ")) + QStringLiteral(" from  @SampleIDs as s ");
    sql += wells ? QStringLiteral("order by s.WellID, s.SampleDate, s.SampleID")
                 : QStringLiteral("order by s.StationID, s.SampleDate, s.SampleID");
    return sql;
}

// Sodium comes before potassium here, while the reply columns have them the other way round.
// Fields not passed keep the defaults of the struct, and the balance cases rely on fluoride and
// nitrate being 0 there.
Sample WithIons(double ca, double mg, double na, double k, double co3, double hco3, double so4, double cl)
{
    Sample s;
    s.calcium = ca;
    s.magnesium = mg;
    s.sodium = na;
    s.potassium = k;
    s.carbonate = co3;
    s.bicarbonate = hco3;
    s.sulfate = so4;
    s.chloride = cl;
    return s;
}

} // namespace

// Qt Test runs the private slots in order and feeds each test from the slot of the same name
// ending in _data. Most tests create a local ChemistryState, which records the queries sent and
// answers them from replies keyed by the exact query text, so nothing carries over from one test
// to the next.
class TestZStiff : public QObject
{
    Q_OBJECT
private slots:
    void newMapDefaults();
    void milliequivalents_data();
    void milliequivalents();
    void ionBalance_data();
    void ionBalance();
    void calculatedTds();
    void tdsBalance_data();
    void tdsBalance();
    void locationQueriesAsSent_data();
    void locationQueriesAsSent();
    void sampleBatchAsSent_data();
    void sampleBatchAsSent();
    void replyRowsAsSamples();
    void newMapThenReloadCallsTheService();
    void toleranceChangesSendNothing();
    void removeStation();
    void recordWrittenFieldByField();
    void storedIdsFilteredOnReading_data();
    void storedIdsFilteredOnReading();
};

void TestZStiff::newMapDefaults()
{
    ChemistryState state;
    // The period has to be set before the map is constructed, since the map takes its start time
    // from it at construction.
    state.periodStart = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    state.periodEnd = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
    ZStiff stiff;
    QCOMPARE(stiff.typeKey, QStringLiteral("Stiff Pattern Map"));
    QCOMPARE(stiff.name, QStringLiteral("Stiff Pattern Map"));
    QCOMPARE(stiff.typeName, QStringLiteral("Stiff Pattern Map"));
    QCOMPARE(stiff.version, QStringLiteral("1.00"));
    QVERIFY(stiff.pickable);
    QCOMPARE(stiff.startTime, state.periodStart);
    QCOMPARE(stiff.color, QColor(255, 0, 0, 255));
    QCOMPARE(stiff.ionBalanceTolerance, 5.0);
    QCOMPARE(stiff.tdsBalanceTolerance, 20.0);
    QCOMPARE(ZStiff::patternHeights[2], 15.0);
    QCOMPARE(ZStiff::widthFactors[2], 0.1);
    // No selection on a Stiff map.
    stiff.SetFeatureSelected(QStringLiteral("1"), true);
    QVERIFY(!stiff.IsFeatureSelected(QStringLiteral("1")));
    QCOMPARE(stiff.FeatureCount(), 0);
}

void TestZStiff::milliequivalents_data()
{
    // The conversions run while the table is built, so the test itself only compares numbers. Each
    // input is the mass of one mole in milligrams, so the expected result is the charge of the
    // ion: 40.08 mg/L of calcium gives 2.
    QTest::addColumn<double>("meq");
    QTest::addColumn<double>("expected");
    QTest::newRow("Ca") << Sample::CalciumMeq(40.08) << 2.0;
    QTest::newRow("Mg") << Sample::MagnesiumMeq(24.31) << 2.0;
    QTest::newRow("Na") << Sample::SodiumMeq(22.99) << 1.0;
    QTest::newRow("K") << Sample::PotassiumMeq(39.1) << 1.0;
    QTest::newRow("CO3") << Sample::CarbonateMeq(60.01) << 2.0;
    QTest::newRow("HCO3") << Sample::BicarbonateMeq(61.01) << 1.0;
    // The sulfate conversion works with 96 exactly; a more precise molar mass would miss the 1e-12
    // tolerance of the comparison.
    QTest::newRow("SO4") << Sample::SulfateMeq(96) << 2.0;
    QTest::newRow("Cl") << Sample::ChlorideMeq(35.45) << 1.0;
    QTest::newRow("F") << Sample::FluorideMeq(19) << 1.0;
    QTest::newRow("NO3-N") << Sample::NitrateNMeq(14) << 1.0;
    // Alkalinity is expressed as calcium carbonate, so 100.09 mg/L counts as 2 meq/L.
    QTest::newRow("alkalinity as CaCO3") << Sample::AlkalinityMeq(100.09) << 2.0;
}

void TestZStiff::milliequivalents()
{
    QFETCH(double, meq);
    QFETCH(double, expected);
    QVERIFY2(qAbs(meq - expected) < 1e-12, qPrintable(QString::number(meq, 'g', 17)));
}

// The percentage is 100 * (cations - anions) / (cations + anions) in meq/L. For the first sample
// this is 100 * 0.5 / 19.5 = 2.5641.
void TestZStiff::ionBalance_data()
{
    QTest::addColumn<Sample>("sample");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("percent");
    QTest::addColumn<bool>("passes");
    // 10 meq/L of sodium against 9.5 of chloride: 2.56 %.
    const Sample s1 = WithIons(0, 0, 229.9, 0, 0, 0, 0, 9.5 * 35.45);
    QTest::newRow("2.56 % within 5") << s1 << 5.0 << 2.5641 << true;
    QTest::newRow("2.56 % beyond 2.5") << s1 << 2.5 << 2.5641 << false;
    // 1 meq/L of cations and none of anions: exactly 100 %.
    const Sample s2 = WithIons(0, 0, 22.99, 0, 0, 0, 0, 0);
    QTest::newRow("the bound is inclusive") << s2 << 100.0 << 100.0 << true;
    QTest::newRow("just below the bound") << s2 << 99.99 << 100.0 << false;
    // With anions alone the result is -100, so the sign tells which side is in excess.
    QTest::newRow("anions above cations") << WithIons(0, 0, 0, 0, 0, 0, 0, 35.45) << 100.0 << -100.0 << true;
    // With both sums 0 the percentage is reported as 0 instead of dividing by zero, yet the check
    // fails even at a tolerance of 1000. Passing therefore cannot be decided from the percentage
    // alone.
    QTest::newRow("all ions 0 fail") << WithIons(0, 0, 0, 0, 0, 0, 0, 0) << 1000.0 << 0.0 << false;
    Sample s3 = WithIons(0, 0, 22.99, 0, 0, 0, 0, 0);
    s3.fluoride = 19;
    // 19 mg/L of fluoride is 1 meq/L and cancels the 1 meq/L of sodium, so even a tolerance of 0
    // passes.
    QTest::newRow("fluoride counts as an anion") << s3 << 0.0 << 0.0 << true;
    Sample s4 = WithIons(0, 0, 22.99, 0, 0, 0, 0, 0);
    s4.nitrateN = 14;
    s4.alkalinity = 500;
    // 14 mg/L of nitrate nitrogen balances the sodium exactly. If the alkalinity of 500 were
    // counted, it would add about 10 meq/L of anions and the result would be far from 0.
    QTest::newRow("nitrate counts, alkalinity does not") << s4 << 0.0 << 0.0 << true;
}

void TestZStiff::ionBalance()
{
    QFETCH(Sample, sample);
    QFETCH(double, tolerance);
    QFETCH(double, percent);
    // The expected percentages are rounded to four decimals, hence the wide margin of 1e-3.
    QVERIFY2(qAbs(sample.IonBalancePercent() - percent) < 1e-3, qPrintable(QString::number(sample.IonBalancePercent())));
    QTEST(sample.IonBalancePasses(tolerance), "passes");
}

void TestZStiff::calculatedTds()
{
    // The two values of 1000 would swamp the total if carbonate or bicarbonate were added. The
    // expected sum is 6 + 8.86 + 36 = 50.86.
    Sample s = WithIons(1, 2, 3, 4, 1000, 1000, 5, 6);
    s.alkalinity = 10;
    s.nitrateN = 2;
    s.fluoride = 7;
    s.silica = 8;
    // Carbonate and bicarbonate are not part of it.
    QCOMPARE(s.CalculatedTds(), 0.6 * 10 + 4.43 * 2 + 1 + 2 + 3 + 4 + 6 + 5 + 7 + 8);
}

// The check takes the ratio of measured to calculated TDS. Calcium is the only ion set, so its
// value is the calculated TDS. The ratio may run from a fixed 0.99 up to 1 + tolerance / 100, both
// ends included.
void TestZStiff::tdsBalance_data()
{
    QTest::addColumn<double>("measured");
    QTest::addColumn<double>("calcium");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("passes");
    QTest::newRow("1200 of 1000 at 20") << 1200.0 << 1000.0 << 20.0 << true;
    QTest::newRow("1200 of 1000 at 19") << 1200.0 << 1000.0 << 19.0 << false;
    // A ratio of 0.985 fails here and also at a tolerance of 1000 in the next row: the tolerance
    // widens only the upper side.
    QTest::newRow("985 of 1000 at 20") << 985.0 << 1000.0 << 20.0 << false;
    QTest::newRow("985 of 1000 at 1000") << 985.0 << 1000.0 << 1000.0 << false;
    QTest::newRow("990 of 1000: the lower bound") << 990.0 << 1000.0 << 0.0 << true;
    // -1 marks a sample without a measured TDS, and such a sample never passes, however wide the
    // tolerance.
    QTest::newRow("no measured TDS") << -1.0 << 1000.0 << 1000.0 << false;
    // A calculated TDS of 0 leaves no ratio to form and counts as a failure.
    QTest::newRow("calculated 0") << 10.0 << 0.0 << 1000.0 << false;
}

void TestZStiff::tdsBalance()
{
    QFETCH(double, measured);
    QFETCH(double, calcium);
    QFETCH(double, tolerance);
    Sample s;
    s.calcium = calcium;
    s.tds = measured;
    QTEST(s.TdsBalancePasses(tolerance), "passes");
}

void TestZStiff::locationQueriesAsSent_data()
{
    QTest::addColumn<QList<int>>("rights");
    QTest::newRow("no rights") << QList<int>{};
    QTest::newRow("31,32,41") << QList<int>{31, 32, 41};
    QTest::newRow("all wells and stations") << QList<int>{33, 34, 43, 44};
}

void TestZStiff::locationQueriesAsSent()
{
    QFETCH(QList<int>, rights);
    // The same 7 and 3 go into the expected texts, otherwise the access conditions would not
    // agree.
    UserState user(7, 3, rights);
    ChemistryState state;
    ZStiff wells;
    SetBox(wells);
    wells.LoadWellsInArea();
    ZStiff stations;
    SetBox(stations);
    // Type 1 means stations. The other map keeps its default type, which is wells.
    stations.dataType = 1;
    stations.LoadStationsInArea();
    QCOMPARE(state.sent, QStringList({WellsInArea(rights), StationsInArea(rights)}));
    // Loaded once.
    wells.LoadWellsInArea();
    // The first call counts as loaded even though no reply was set up for it, so the second call
    // sends nothing.
    QCOMPARE(state.sent.size(), 2);
    // These two functions only build text. Their queries carry no access condition, so the ids
    // have to be filtered before they are passed in, as storedIdsFilteredOnReading checks.
    QCOMPARE(ZStiff::WellsByIdQuery({QStringLiteral("4"), QStringLiteral("9")}),
             QStringLiteral("select distinct w.wellid, w.wellname, ws.longitude, ws.latitude from well as w, "
                            "wellsite as ws where ws.WellSiteId = w.WellSiteId and w.wellid in  (4,9 )"));
    QCOMPARE(ZStiff::StationsByIdQuery({QStringLiteral("901")}),
             QStringLiteral("select distinct w.swstationid, w.name, w.longitude, w.latitude from swstation as w "
                            "where w.swstationid in  (901 )"));
}

void TestZStiff::sampleBatchAsSent_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("nonDetect");
    QTest::addColumn<QList<int>>("rights");
    QTest::newRow("wells, limit / 1.4142135") << 0 << 0 << QList<int>{};
    QTest::newRow("wells, limit / 2, all samples") << 0 << 1 << QList<int>{103, 104};
    QTest::newRow("stations, non-detects as 0") << 1 << 2 << QList<int>{203};
}

void TestZStiff::sampleBatchAsSent()
{
    QFETCH(int, dataType);
    QFETCH(int, nonDetect);
    QFETCH(QList<int>, rights);
    UserState user(7, 3, rights);
    ChemistryState state;
    // The setting appears unchanged as @ND_Option at the head of the batch, and the SQL itself
    // chooses the substitute value.
    state.nonDetect = nonDetect;
    ZStiff stiff;
    SetBox(stiff);
    stiff.dataType = dataType;
    // 12 stands before 5 on purpose of the comparison: the batch must keep the order of the list
    // and not sort it.
    stiff.stationIds = QStringList{QStringLiteral("12"), QStringLiteral("5")};
    QCOMPARE(stiff.SampleQuery(), ExpectedBatch(dataType == 0, nonDetect, rights, QStringLiteral("12,5")));
}

void TestZStiff::replyRowsAsSamples()
{
    ChemistryState state;
    ZStiff stiff;
    // A reply row carries only the station id; position and name are looked up in these two maps,
    // so they must be filled before rows are read.
    stiff.stationLocations.insert(12, ZPoint2D(100, 200));
    stiff.stationNames.insert(12, QStringLiteral("Mill Creek"));
    Sample s;
    // This row has 15 fields, one short of the 16 of a full row, and is refused.
    QVERIFY(!stiff.ReadSampleRow(QStringLiteral("12\t3\t10/5/2022 10:00:00 AM\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t\t"),
                                 &s));
    // The ions balance exactly: 2 + 1 + 0.1 + 1 = 4.1 meq/L of cations against 1 + 0.1 + 3 = 4.1
    // of anions. The unreadable carbonate and the empty columns at the end do not make the row
    // fail.
    QVERIFY(stiff.ReadSampleRow(
        QStringLiteral("12\t3\t10/5/2022 2:30:00 PM\t150\t40.08\t12.155\t3.91\t22.99\t48\t3.545\tx\t183.03\t\t\t\t"),
        &s));
    QCOMPARE(s.stationId, 12);
    QCOMPARE(s.sampleId, 3);
    QCOMPARE(s.sampleDate, XUtility::DateTimeToSeconds(QDateTime(QDate(2022, 10, 5), QTime(14, 30))));
    QCOMPARE(s.alkalinity, 150.0);
    QCOMPARE(s.calcium, 40.08);
    QCOMPARE(s.magnesium, 12.155);
    QCOMPARE(s.potassium, 3.91);
    QCOMPARE(s.sodium, 22.99);
    QCOMPARE(s.sulfate, 48.0);
    QCOMPARE(s.chloride, 3.545);
    QCOMPARE(s.carbonate, 0.0); // not a number
    QCOMPARE(s.bicarbonate, 183.03);
    QCOMPARE(s.silica, 0.0);
    QCOMPARE(s.fluoride, 0.0);
    // A missing TDS becomes -1 and not 0 like the other columns, so that "not measured" stays
    // distinct from a value; the TDS flag below is false because of it.
    QCOMPARE(s.tds, -1.0);
    QCOMPARE(s.nitrateN, 0.0);
    QCOMPARE(s.x, 100.0);
    QCOMPARE(s.y, 200.0);
    QCOMPARE(s.stationName, QStringLiteral("Mill Creek"));
    QVERIFY(s.ionBalanceOk);
    QVERIFY(!s.tdsBalanceOk);
    // A freshly read sample is marked as drawn even though its TDS check failed.
    QVERIFY(s.drawn);
    // Station 99 is in neither map, and the row is still accepted with position 0 and no name. The
    // same sample object is reused, so this also shows that the earlier position and name are
    // overwritten.
    QVERIFY(stiff.ReadSampleRow(QStringLiteral("99\t4\t10/5/2022 10:00:00 AM\t0\t0\t0\t0\t0\t0\t0\t0\t0\t2\t3\t230\t4"),
                                &s));
    QCOMPARE(s.silica, 2.0);
    QCOMPARE(s.fluoride, 3.0);
    QCOMPARE(s.tds, 230.0);
    QCOMPARE(s.nitrateN, 4.0);
    QCOMPARE(s.x, 0.0);
    QCOMPARE(s.stationName, QString());
}

void TestZStiff::newMapThenReloadCallsTheService()
{
    UserState user(7, 3, {});
    ChemistryState state;
    ZStiff stiff;
    SetBox(stiff);
    // The third row has no longitude and must be dropped. Otherwise 6 would join the id list and
    // the batch text would no longer match the key "12,5" of the next reply.
    state.replies.insert(WellsInArea({}), {Row(12, QStringLiteral("QW-12"), -121.5, 38.5),
                                           Row(5, QStringLiteral("QW-5"), -121.6, 38.6),
                                           QStringLiteral("6\tno position\t\t38")});
    // Both rows have a calculated TDS of 0.6 * 150 + 130.68 = 220.68. The measured 230 gives a
    // ratio of 1.04 and passes at the default tolerance of 20; 150 gives 0.68 and falls below the
    // lower bound.
    state.replies.insert(ExpectedBatch(true, 0, {}, QStringLiteral("12,5")),
                         {QStringLiteral("5\t1\t9/20/2022 10:30:00 AM\t150\t40.08\t12.155\t3.91\t22.99\t48\t3.545\t0\t"
                                         "183.03\t0\t0\t230\t0"),
                          QStringLiteral("12\t2\t10/1/2022 10:30:00 AM\t150\t40.08\t12.155\t3.91\t22.99\t48\t3.545\t0"
                                         "\t183.03\t0\t0\t150\t0")});
    // Two queries go out in a fixed order: the locations first, because their ids are needed to
    // write the sample batch.
    QVERIFY(stiff.LoadData());
    QCOMPARE(state.sent.size(), 2);
    QCOMPARE(stiff.stationIds, QStringList({QStringLiteral("12"), QStringLiteral("5")}));
    QCOMPARE(stiff.samples.size(), 2);
    // Samples keep the order of the reply, not that of the station list, so the first one belongs
    // to station 5.
    QVERIFY(stiff.samples[0].tdsBalanceOk);
    QVERIFY(!stiff.samples[1].tdsBalanceOk);
    QCOMPARE(stiff.samples[1].stationName, QStringLiteral("QW-12"));
    // A date change runs the sample batch alone.
    QVERIFY(stiff.LoadData());
    QCOMPARE(state.sent.size(), 3);
    // A failed batch: no samples and the failure known.
    state.failing << ExpectedBatch(true, 0, {}, QStringLiteral("12,5"));
    // The two samples of the previous load must be gone after the failure, so that old results are
    // not shown for the new request.
    QVERIFY(!stiff.LoadData());
    QVERIFY(stiff.queryFailed);
    QVERIFY(stiff.samples.isEmpty());
    // No stations: no batch.
    ZStiff empty;
    SetBox(empty);
    // This changes the box text, so the location query matches no stored reply and brings no
    // stations. LoadData then returns false after that one query.
    empty.minLongitude = 10;
    state.sent.clear();
    QVERIFY(!empty.LoadData());
    QCOMPARE(state.sent.size(), 1);
    // A data type other than wells or stations loads nothing.
    ZStiff other;
    other.dataType = 2;
    state.sent.clear();
    QVERIFY(!other.LoadData());
    QVERIFY(state.sent.isEmpty());
}

void TestZStiff::toleranceChangesSendNothing()
{
    ChemistryState state;
    ZStiff stiff;
    // Imbalance 2.56 %; TDS ratio 1.2.
    Sample s = WithIons(1000, 0, 229.9, 0, 0, 0, 0, 9.5 * 35.45);
    // Calcium goes back to 0 before the TDS is derived from the sample. Sodium 229.9 and chloride
    // 336.775 then give 566.675, and the measured value becomes 680.01.
    s.calcium = 0;
    s.tds = 1.2 * s.CalculatedTds();
    stiff.samples << s;
    stiff.ionBalanceTolerance = 2;
    // The flags are recomputed from the samples in memory, so a tolerance change needs this call
    // and no new query.
    stiff.UpdateIonBalanceFlags();
    QVERIFY(!stiff.samples[0].ionBalanceOk);
    stiff.ionBalanceTolerance = 3;
    stiff.UpdateIonBalanceFlags();
    QVERIFY(stiff.samples[0].ionBalanceOk);
    stiff.tdsBalanceTolerance = 10;
    stiff.UpdateTdsBalanceFlags();
    QVERIFY(!stiff.samples[0].tdsBalanceOk);
    // The upper bound becomes 1.21, which leaves the ratio of 1.2 clear of rounding at an exact
    // limit.
    stiff.tdsBalanceTolerance = 21;
    stiff.UpdateTdsBalanceFlags();
    QVERIFY(stiff.samples[0].tdsBalanceOk);
    QVERIFY(state.sent.isEmpty());
}

void TestZStiff::removeStation()
{
    ChemistryState state;
    ZStiff stiff;
    stiff.stationIds = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    for (int id : {1, 2, 3}) {
        stiff.stationLocations.insert(id, ZPoint2D(id, id));
        stiff.stationNames.insert(id, QString::number(id));
        Sample s;
        s.stationId = id;
        // Two samples per station make six in all, so removing station 2 must take out both of its
        // samples and leave four.
        stiff.samples << s << s;
    }
    // The id is held as text in the station list but as a number in the two maps and the samples,
    // and it must disappear from all four.
    stiff.RemoveStation(2);
    QCOMPARE(stiff.stationIds, QStringList({QStringLiteral("1"), QStringLiteral("3")}));
    QVERIFY(!stiff.stationLocations.contains(2));
    QVERIFY(!stiff.stationNames.contains(2));
    QCOMPARE(stiff.samples.size(), 4);
    for (const Sample& s : qAsConst(stiff.samples))
        QVERIFY(s.stationId != 2);
}

void TestZStiff::recordWrittenFieldByField()
{
    ChemistryState state;
    ZStiff stiff;
    stiff.name = QStringLiteral("Stiff Pattern Map #1");
    SetBox(stiff);
    stiff.dataType = 1;
    stiff.areaOption = 2;
    stiff.layer = 1300;
    stiff.mainLabel = 1;
    stiff.secondaryLabel = 3;
    stiff.displayLabel = 2;
    stiff.color = QColor(0, 128, 255);
    stiff.sizeIndex = 4;
    stiff.shapeIndex = 1;
    stiff.ionBalanceTolerance = 7.5;
    stiff.tdsBalanceTolerance = 15;
    stiff.checkTdsBalance = false;
    stiff.settingGroupExpanded[1] = false;
    stiff.propertyGroupExpanded[3] = false;
    stiff.area.vertices = {ZPoint2D(1, 2), ZPoint2D(3, 4), ZPoint2D(5, 6)};
    stiff.area.partStarts = {0};
    stiff.stationIds = QStringList{QStringLiteral("901"), QStringLiteral("902")};
    // An outdated version is set so the test can show that Write replaces it, both in the object
    // and in the record.
    stiff.version = QStringLiteral("0.5");
    const QByteArray written = Bytes([&](QDataStream& out) { stiff.Write(out); });
    QCOMPARE(stiff.version, QStringLiteral("1.00"));
    const QByteArray expected = Bytes([&](QDataStream& out) {
        // The fourth string is a null QString, which QDataStream encodes differently from an empty
        // one, so the two are not interchangeable here.
        out << QStringLiteral("Stiff Pattern Map") << QStringLiteral("Stiff Pattern Map #1")
            << QStringLiteral("Stiff Pattern Map") << QString() << QStringLiteral("1.00");
        // The qualified call writes only the base class part. That block is taken from the same
        // code as the real record, so its layout is not checked independently.
        stiff.ZObjectData::Write(out);
        // The integer widths are spelled out and the doubles written with a decimal point, because
        // the literal's type decides how many bytes go out: -121 would be written as a 4-byte int.
        out << qint32(1) << qint32(2) << -122.5 << -121.0 << 38.0 << 39.0 << stiff.startTime << stiff.endTime;
        out << qint32(1300) << qint32(1) << qint32(3) << qint32(2) << QColor(0, 128, 255) << qint32(4) << qint32(1);
        out << 7.5 << 15.0;
        // Eleven flags. The second, fifth and last are false, matching the three switched off
        // above: checkTdsBalance, settingGroupExpanded[1] and propertyGroupExpanded[3].
        out << true << false << true << true << false << true << true << true << true << true << true << false;
        // The area is a vertex count followed by x and y pairs, then a part count followed by the
        // index at which each part starts.
        out << quint32(3) << 1.0 << 2.0 << 3.0 << 4.0 << 5.0 << 6.0 << quint32(1) << qint32(0);
        out << QStringList{QStringLiteral("901"), QStringLiteral("902")};
    });
    // Comparing as hex makes a failure readable, since the raw bytes are mostly unprintable.
    QCOMPARE(written.toHex(), expected.toHex());
}

void TestZStiff::storedIdsFilteredOnReading_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<QString>("sent");
    // The stored ids 1, 2, 5 and 7 are cut down to those in the user's list of wells 2, 5 and 11.
    // Well 11 is accessible but was not stored, so it is not added. With 33 and 34 together the
    // list is not applied and all four stay.
    QTest::newRow("wells, visible list") << 0 << QList<int>{33} << ZStiff::WellsByIdQuery({"2", "5"});
    QTest::newRow("wells, 33 and 34") << 0 << QList<int>{33, 34} << ZStiff::WellsByIdQuery({"1", "2", "5", "7"});
    QTest::newRow("stations, visible list") << 1 << QList<int>{43} << ZStiff::StationsByIdQuery({"5", "7"});
    QTest::newRow("stations, 43 and 44") << 1 << QList<int>{43, 44}
                                         << ZStiff::StationsByIdQuery({"1", "2", "5", "7"});
    QTest::newRow("none visible") << 0 << QList<int>{} << QString();
}

void TestZStiff::storedIdsFilteredOnReading()
{
    QFETCH(int, dataType);
    QFETCH(QList<int>, rights);
    QFETCH(QString, sent);
    UserState user(7, 3, rights);
    if (!sent.isEmpty()) {
        user.accessibleWellIds = {2, 5, 11};
        user.accessibleStationIds = {5, 7};
    }
    ChemistryState state;
    // Only id 5 gets a location row, so the ids asked for without an answer must also drop out of
    // the station list.
    state.replies.insert(sent, {Row(5, QStringLiteral("five"), -121.5, 38.5)});
    ZStiff stiff;
    stiff.dataType = dataType;
    // "x" is not a number and is discarded, while " 07" is read as 7 and sent in that plain form.
    stiff.stationIds = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("5"),
                                   QStringLiteral(" 07")};
    const QByteArray written = Bytes([&](QDataStream& out) { stiff.Write(out); });
    QDataStream in(written);
    in.setVersion(kStream);
    // Write puts the type key first, but Read starts after it, so the caller has to take the key
    // off the stream. Without this step every following field would be read out of place.
    QString key;
    in >> key;
    ZStiff read;
    read.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    // Read must consume exactly what Write produced; a field added to only one of them shows up
    // here or in the stream status.
    QVERIFY(in.atEnd());
    QVERIFY(read.locationsLoaded);
    // Reading a document sends at most the one location query; the sample batch is not run at this
    // point.
    QCOMPARE(state.sent, sent.isEmpty() ? QStringList() : QStringList{sent});
    QCOMPARE(read.stationIds, sent.isEmpty() ? QStringList() : QStringList{QStringLiteral("5")});
    QCOMPARE(read.stationNames.value(5), sent.isEmpty() ? QString() : QStringLiteral("five"));
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without it
// the meta-object code would be missing at link time.
QMX_TEST_MAIN_CORE(TestZStiff)
#include "tst_zstiff.moc"
