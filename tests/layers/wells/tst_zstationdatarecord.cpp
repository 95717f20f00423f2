// The well collection's document record: every record version read from
// bytes this test writes field by field, in both document stream versions
// (6, where floats take four bytes, and 12); the nested records (import
// filters, report options, per-well style blocks, cross-section options,
// baselines, Piper options and symbols, saved charts); records that break
// off; the access check; and a collection from the local data service
// saved, read back and saved again byte for byte.
#include "charts/combochart.h"
#include "charts/piperoptions.h"
#include "charts/pipersymbol.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/crosssectionoption.h"
#include "layers/wells/wellfiltrationoptions.h"
#include "layers/wells/wellreportdata.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "qmxtest.h"
#include "serviceuser.h"
#include "service/dataserviceclient.h"
#include "service/retrievercontext.h"

#include <QBuffer>
#include <QDataStream>

#include <functional>
#include <memory>

namespace {

using Writer = std::function<void(QDataStream&)>;

// Runs the writer on an empty buffer and returns what it wrote. QDataStream puts no header of its
// own in front, so pieces made by separate calls with the same stream version can be joined or
// searched for inside a larger record. The version has to be set before the writer runs, because
// it decides how floats, colours and other types are encoded.
QByteArray Bytes(int streamVersion, const Writer& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    write(out);
    return bytes;
}

// Versions compare as decimal numbers, not as major and minor parts: 1.1 lies above 1.09 and below
// 1.12, so a "1.1" record has the fields of gate 1.1 but not those of 1.12. The small tolerance
// keeps a version equal to its gate on the passing side, however the two doubles were rounded.
bool AtLeast(double version, double gate) { return version >= gate - 1e-9; }

// The application state as a collection sees it.
class RecordState : public XWellsState
{
public:
    // Makes this object the installed state for as long as it lives. Install hands back the state
    // that was there before, which the destructor puts back, so objects of this class must be
    // destroyed in the reverse order of their creation; as locals of a test function they are.
    RecordState()
    {
        // recordVersions later looks for the groups "Active" and "Public" in the visibility maps
        // of the collection, also for records that store no such maps.
        lookups[StatusList].Add("1", "Active");
        lookups[StatusList].Add("3", "Destroyed");
        lookups[AccessModeList].Add("1", "Public");
        m_previous = XWellsState::Install(this);
    }
    ~RecordState() override { XWellsState::Install(m_previous); }
    // Notes the SQL text, then lets the base class answer as usual, so watching the queries does
    // not change their result.
    bool FetchMappedList(const QString& sql, bool useCache, QList<QPair<QString, QString>>* entries) const override
    {
        mappedSql << sql;
        return XWellsState::FetchMappedList(sql, useCache, entries);
    }
    // Mutable because FetchMappedList is const. The tests use it in two ways: recordVersions
    // checks the text of the first query, and brokenRecordIsRefusedWhole checks that there was
    // none.
    mutable QStringList mappedSql;

private:
    XWellsState* m_previous = nullptr;
};

// Service calls go to a port where nothing listens, without pauses.
class DeadService
{
public:
    // Signs in a user whose client points at the dead port, so a test that creates this object
    // before reading a collection gets failing service calls in a predictable way.
    DeadService()
        : m_client(QByteArray("http://127.0.0.1:") + QByteArray::number(qmxtest::DeadPort()) + "/")
        , m_user(&m_client, 2)
    {
        // The provider starts from the default context and replaces only the wait function, so
        // that a pause asked for through it takes no time. The provider is shared by the whole
        // process, which is why the destructor has to take it away again.
        RetrieverContext::SetProvider([] {
            RetrieverContext context = RetrieverContext::Defaults();
            context.wait = [](qint64) {};
            return context;
        });
    }
    ~DeadService() { RetrieverContext::SetProvider(nullptr); }

private:
    // The user keeps a pointer to the client. Members are built in the order of declaration and
    // destroyed in reverse, so the client must stay declared first to outlive the user.
    DataServiceClient m_client;
    ServiceUser m_user;
};

// A style block of version 1.12 with values that differ from the defaults.
void WriteStyleBlock(QDataStream& out, int id, int base)
{
    // The field order must match what ReadStyle expects of a 1.12 block; styleBlock() shows at
    // which version each field came in. The base goes into colour components, so callers must keep
    // it between 0 and 255. recordVersions, for instance, passes 44 for well 22 and later finds
    // QColor(44, 0, 0) as its water-level line colour.
    out << QStringLiteral("1.12") << qint32(id) << qint8(1);
    // One triple for each viewer: line colour, symbol colour, symbol. The symbols count up from 1,
    // so a reader that mixes up the viewers is noticed: the third triple is the one that ends up
    // in FourthStyle, with symbol 3.
    for (int viewer = 0; viewer < 4; ++viewer)
        out << QColor(base, viewer, 0) << QColor(0, base, viewer) << qint32(viewer + 1);
    // The last number, 5, is the diagram style. A 1.12 block is past the version where styles were
    // renumbered, so it must come back as 5 and not as 6.
    out << qint32(7) << qint32(8) << QColor(base, base, 0) << QStringLiteral("piper %1").arg(id) << qint32(1)
        << qint32(0) << qint32(5);
    out << qint32(0) << qint32(0) << qint32(1) << qint32(1) << qint32(0);
    // The byte read into IsShown belongs to version 1.07 but stands behind the switches of 1.09
    // and 1.1; fields are laid out by position, not by the version that added them. The 6 comes
    // back as ChartValue.
    out << qint8(1) << qint32(0) << qint32(6) << QColor(1, 2, base);
}

// A collection record of the given version, element by element; wells 11,
// 22 and 33 each with a style block.
QByteArray CollectionRecord(const QString& versionText, int streamVersion, float symbolSize = 12)
{
    // Builds the record in the order in which the reader takes it, without the folder key that
    // write() puts in front. The gates do not rise from top to bottom (1.19 and 1.23 come before
    // 1.15, 1.21 before 1.16), so a new field has to go where the format has it and not at the
    // end. Stored values mostly differ from the defaults, so that a field which was skipped shows
    // up in recordVersions.
    const double v = versionText.toDouble();
    return Bytes(streamVersion, [&](QDataStream& out) {
        ZObjectData base;
        base.guid = QStringLiteral("{collection}");
        // The extent of the baseline below, as reading recomputes it.
        base.values[0] = 10;
        base.values[1] = 20;
        base.values[2] = 30;
        base.values[3] = 40;
        base.pickable = true; // as a collection always is
        out << QStringLiteral("Stored Wells") << QStringLiteral("Well") << QString() << versionText;
        base.Write(out);
        // The symbol size, the legend field and the label field. The size defaults to 12 while
        // recordVersions expects 7 after reading, which shows that the stored size is not taken
        // over. The test that compares bytes passes 7 for that reason.
        out << symbolSize << qint32(2) << qint32(1);
        if (AtLeast(v, 1.19))
            out << qint32(2);
        if (AtLeast(v, 1.23))
            out << qint32(3);
        if (AtLeast(v, 1.15))
            out << qint32(300);
        // These two section flags are single bytes holding a number, while the one added in 1.13
        // is a bool. They carry different values, so exchanging them would be noticed.
        out << qint8(0) << qint8(1);
        if (AtLeast(v, 1.13))
            out << false;
        // Up to four chart records of the same type follow one another in this function. Their
        // titles are the only thing that tells them apart, so each gets its own.
        chartOptions level;
        level.title = QStringLiteral("Stored level");
        level.Serialize(out);
        if (AtLeast(v, 1.02)) {
            chartOptions quality;
            quality.title = QStringLiteral("Stored quality");
            quality.Serialize(out);
        }
        // Symbol style 4 matters beyond this record: for collections of version 1.04 to 1.13 the
        // stored piper symbols are replaced by this style plus one, so S1 comes back as 5 instead
        // of its stored 6.
        PiperOptions single;
        single.symbolStyle = 4;
        if (AtLeast(v, 1.03))
            single.Write(out);
        if (AtLeast(v, 1.04)) {
            PiperOptions multi;
            multi.symbolSize = 1;
            multi.Write(out);
        }
        // The alias source 12 is checked twice after reading: in the options themselves and in the
        // SQL text of the first mapped list, which shows that the query is made with the value
        // from the record and not with the default 6.
        if (AtLeast(v, 1.05)) {
            WellFiltrationOptions filters;
            filters.SelectedWellAliasID = 12;
            filters.write(out);
        }
        if (AtLeast(v, 1.06)) {
            // Three reports of the same type in a row, with codes "0", "1" and "2". The last one
            // is the construction report, so recordVersions expects the code "2" there.
            for (int r = 0; r < 3; ++r) {
                WellReportData report;
                report.code = QString::number(r);
                report.write(out);
            }
        }
        if (AtLeast(v, 1.1)) {
            chartOptions efficiency;
            efficiency.title = QStringLiteral("Stored efficiency");
            efficiency.Serialize(out);
        }
        if (AtLeast(v, 1.12)) {
            chartOptions production;
            production.title = QStringLiteral("Stored production");
            production.Serialize(out);
        }
        // A count followed by the texts is how QDataStream stores a string list, so the reader can
        // take this as one QStringList.
        out << quint32(3) << QStringLiteral("11") << QStringLiteral("22") << QStringLiteral("33");
        // From 1.08 on the number of style blocks is stored as well, right behind the id list.
        // hugeCountsAreRefused searches for exactly this run of bytes.
        if (AtLeast(v, 1.08))
            out << qint32(3);
        // The blocks follow in the order of the id list. They are always 1.12 blocks, whatever the
        // version of the collection, since each block carries a version of its own.
        for (int id : {11, 22, 33})
            WriteStyleBlock(out, id, id * 2);
        if (AtLeast(v, 1.04)) {
            QMap<QString, PiperSymbol> symbols;
            symbols["S1"].symbol = 6;
            out << symbols;
        }
        // The stored 0 hides a group. A group that a record says nothing about counts as visible
        // with 1, so the two cases can be told apart after reading.
        if (AtLeast(v, 1.07))
            out << QMap<QString, qint32>{{"Active", 0}} << QMap<QString, qint32>{{"Monthly", 0}};
        if (AtLeast(v, 1.09))
            out << QMap<QString, qint32>{{"Irrigation", 0}} << QMap<QString, qint32>{{"Observation", 0}};
        if (AtLeast(v, 1.21))
            out << QMap<QString, qint32>{{"Public", 0}};
        // The two vertices give the baseline an extent from 10, 20 to 30, 40, the same numbers as
        // in the base values near the top. If one is changed the other must follow, or the record
        // no longer comes back byte for byte.
        if (AtLeast(v, 1.16)) {
            CrossSectionOption options;
            options.legendShown = true;
            options.write(out);
            CrossSectionBaseline line;
            line.id = QStringLiteral("line-1");
            line.vertices = {ZVertex2D(0, 10, 20), ZVertex2D(0, 30, 40)};
            WriteBaselines(out, {line});
        }
        // Baseline display settings: after the two switches come the line weight 7 and the opacity
        // 60, where the defaults are 4 and 95.
        if (AtLeast(v, 1.17))
            out << false << false << qint32(7) << qint32(60);
        if (AtLeast(v, 1.18))
            out << false;
        // One saved chart, then the two splitter sizes, then the switch for dubious values, here
        // set to true because its default is false.
        if (AtLeast(v, 1.20)) {
            ComboChart chart;
            chart.name = QStringLiteral("GWLChart");
            out << QList<ComboChart>{chart} << QList<qint32>{300, 200} << true;
        }
        if (AtLeast(v, 1.22))
            out << false;
    });
}

} // namespace

// Qt Test runs each slot once for each row of the slot with the same name and _data behind it.
// Tests keep the installed state, the service and the message capture as local objects: a failing
// QCOMPARE or QVERIFY returns from the function, and the destructors then still undo what was
// installed.
class TestZStationDataRecord : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each data row, failed ones included, so nothing of this kind is
    // carried over to the next row.
    void cleanup() { qmxtest::DisarmWhenShown(); }
    void recordVersions_data();
    void recordVersions();
    void writtenRecordReadsBackToTheSameBytes_data();
    void writtenRecordReadsBackToTheSameBytes();
    void wellWithIdZeroIsNotWritten();
    void brokenRecordIsRefusedWhole_data();
    void brokenRecordIsRefusedWhole();
    void hugeCountsAreRefused_data();
    void hugeCountsAreRefused();
    void filtrationOptions_data();
    void filtrationOptions();
    void reportData_data();
    void reportData();
    void styleBlock_data();
    void styleBlock();
    void crossSectionOption_data();
    void crossSectionOption();
    void crossSectionUnitTags_data();
    void crossSectionUnitTags();
    void baselines_data();
    void baselines();
    void piperOptions_data();
    void piperOptions();
    void piperSymbols();
    void comboCharts();
    void checkWellAccess_data();
    void checkWellAccess();
    void collectionFromServiceSavedTwiceIdentically();
};

void TestZStationDataRecord::recordVersions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("stream");
    // The versions sit on both sides of gates that change the meaning of stored values: 1.1 is the
    // last one here whose label field is converted, 1.13 the last whose piper symbols are
    // replaced. "1.0" has none of the optional fields and "1.23" has all of them.
    for (const char* version : {"1.0", "1.1", "1.12", "1.13", "1.19", "1.23"}) {
        for (int stream : {6, 12})
            QTest::addRow("%s stream %d", version, stream) << QString::fromLatin1(version) << stream;
    }
}

void TestZStationDataRecord::recordVersions()
{
    QFETCH(QString, version);
    QFETCH(int, stream);
    const double v = version.toDouble();
    RecordState state;
    // All three wells are accessible, so the access check drops none of them. That they end up in
    // keptWells and not in wellDataMap is then due to the failing service alone.
    state.accessibleWellIds = {11, 22, 33};
    DeadService dead;
    const QByteArray bytes = CollectionRecord(version, stream);
    ZStationData data;
    QDataStream in(bytes);
    in.setVersion(stream);
    data.read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    // A good status alone would not notice a reader that stops too early, as bytes left over are
    // no error for the stream. Only both checks together show that the reader's gates match those
    // of CollectionRecord.
    QVERIFY2(in.atEnd(), "the reader stops where the record ends");

    QCOMPARE(data.name, QStringLiteral("Stored Wells"));
    QCOMPARE(data.guid, QStringLiteral("{collection}"));
    QVERIFY(data.pickable);
    QCOMPARE(data.wellSymbolSize, 7.0f);
    QCOMPARE(data.legendField, 2);
    // The record stores 1 in every version. For records up to 1.1 the reader turns this into 2, so
    // the expected value changes although the bytes do not.
    QCOMPARE(data.labelField, v <= 1.1 ? 2 : 1);
    // From here on most checks have two outcomes: the stored value if the record is new enough to
    // hold the field, otherwise the default the collection starts with. For version 1.19 the label
    // display is the stored 2, while the label size, stored only from 1.23 on, keeps its default
    // 1.
    QCOMPARE(data.labelDisplay, AtLeast(v, 1.19) ? 2 : 1);
    QCOMPARE(data.labelSize, AtLeast(v, 1.23) ? 3 : 1);
    QCOMPARE(data.drawOrder, AtLeast(v, 1.15) ? 300 : 500);
    QCOMPARE(data.wellSiteSectionOpen, false);
    QCOMPARE(data.wellDataSectionOpen, true);
    // Without the stored flag the section counts as open. The record stores false, hence the
    // negated gate; the same holds further down for the baselines, the indicators and the dynamic
    // water levels.
    QCOMPARE(data.GeneralSectionOpen(), !AtLeast(v, 1.13));
    QCOMPARE(data.waterLevelChartOptions.title, QStringLiteral("Stored level"));
    QCOMPARE(data.waterQualityChartOptions.title,
             AtLeast(v, 1.02) ? QStringLiteral("Stored quality") : QStringLiteral("GW Quality/Subsurface Parameter"));
    QCOMPARE(data.wellEfficiencyChartOptions.title,
             AtLeast(v, 1.1) ? QStringLiteral("Stored efficiency") : QStringLiteral("Well Efficiency"));
    QCOMPARE(data.productionChartOptions.title,
             AtLeast(v, 1.12) ? QStringLiteral("Stored production") : QStringLiteral("Groundwater Production"));
    QCOMPARE(data.singleWellPiperOptions.symbolStyle, AtLeast(v, 1.03) ? 4 : 1);
    QCOMPARE(data.multiWellPiperOptions.symbolSize, AtLeast(v, 1.04) ? 1 : 4);
    // Also needed for the SQL text at the end of this test.
    const int aliasSource = AtLeast(v, 1.05) ? 12 : 6;
    QCOMPARE(data.wellFiltrationOptionsData.SelectedWellAliasID, aliasSource);
    QCOMPARE(data.constructionReportData.code, AtLeast(v, 1.06) ? QStringLiteral("2") : QStringLiteral("-1"));

    // The service is out of reach: the stored wells stay with their blocks.
    QCOMPARE(data.wellDataMap.size(), 0);
    // Both lists must name the stored wells: keptWells holds their style blocks for the next save,
    // and wellIdList still counts them as part of the collection.
    QCOMPARE(data.keptWells.keys(), (QStringList{"11", "22", "33"}));
    QCOMPARE(data.wellIdList, (QStringList{"11", "22", "33"}));
    // value() returns a copy, and binding it to a const reference keeps that copy alive until the
    // end of the function.
    const WellData& kept = data.keptWells.value("22");
    QCOMPARE(kept.WellID, 22);
    QVERIFY(kept.IsSelected);
    // Traced from WriteStyleBlock: well 22 has base 44, so the first viewer's line colour is 44,
    // 0, 0. The third viewer's symbol is 3, and the diagram style is 5.
    QCOMPARE(kept.WaterLevelStyle.lineColor, QColor(44, 0, 0));
    QCOMPARE(kept.FourthStyle.symbol, 3);
    QCOMPARE(kept.DiagramStyle, 5);

    QCOMPARE(data.piperSymbols.size(), AtLeast(v, 1.04) ? 1 : 0);
    // Records up to 1.13 take the single-well diagram's symbol style plus one.
    if (AtLeast(v, 1.04))
        QCOMPARE(data.piperSymbols.value("S1").symbol, v <= 1.13 ? 5 : 6);
    // A lookup of a missing group would give 0, so the 1 expected of older records also proves
    // that the group is there although the record did not store it.
    QCOMPARE(data.groupVisibility[0].value("Active"), AtLeast(v, 1.07) ? 0 : 1);
    // Here the presence of the key is checked and not its value: the record stores 0 for
    // "Observation", which is also what value() returns for a key that is missing.
    QCOMPARE(data.groupVisibility[3].contains("Observation"), AtLeast(v, 1.09));
    QCOMPARE(data.groupVisibility[4].value("Public"), AtLeast(v, 1.21) ? 0 : 1);
    QCOMPARE(data.crossSectionOptions.legendShown, AtLeast(v, 1.16));
    QCOMPARE(data.baselines.size(), AtLeast(v, 1.16) ? 1 : 0);
    if (!data.baselines.isEmpty()) {
        // The stored baseline says nothing about an owner, so reading has to set the pointer to
        // the collection it was read into.
        QCOMPARE(data.baselines.first().owner, &data);
        QCOMPARE(data.ExtentMaxX(), 30.0);
    }
    QCOMPARE(data.baselinesVisible, !AtLeast(v, 1.17));
    QCOMPARE(data.baselineLineWeight, AtLeast(v, 1.17) ? 7 : 4);
    QCOMPARE(data.baselineOpacity, AtLeast(v, 1.17) ? 60 : 95);
    QCOMPARE(data.showIndicators, !AtLeast(v, 1.18));
    QCOMPARE(data.comboCharts.size(), AtLeast(v, 1.20) ? 1 : 0);
    QCOMPARE(data.chartsSplitterSizes, AtLeast(v, 1.20) ? (QList<qint32>{300, 200}) : (QList<qint32>{480, 140}));
    QCOMPARE(data.chartsShowDubious, AtLeast(v, 1.20));
    QCOMPARE(data.chartsShowDynamicWL, !AtLeast(v, 1.22));
    // value(0) gives an empty text when no query was made, so that case fails the comparison
    // instead of reaching past the end of the list.
    QCOMPARE(state.mappedSql.value(0),
             QStringLiteral("select wellid, alias from wellAlias where wellaliassourceid = %1 order by wellid")
                 .arg(aliasSource));
}

void TestZStationDataRecord::writtenRecordReadsBackToTheSameBytes_data()
{
    // The wells cannot be loaded, or no well is known to be accessible: the
    // stored wells are written back all the same.
    QTest::addColumn<int>("stream");
    // An empty list stands for a list of accessible wells that could not be loaded. On reading,
    // the wells are then kept and the user is told so; they are not excluded as wells the user may
    // not access.
    QTest::addColumn<QList<int>>("accessible");
    QTest::addColumn<QString>("message");
    for (int stream : {6, 12}) {
        QTest::addRow("load fails, stream %d", stream) << stream << QList<int>{11, 22, 33} << QString();
        QTest::addRow("no access list, stream %d", stream)
            << stream << QList<int>{}
            << "The list of wells you may access could not be loaded.\nThe 3 well(s) of this collection (ID = 11, "
               "22, 33) are kept in the document as they are, but not shown.";
    }
}

void TestZStationDataRecord::writtenRecordReadsBackToTheSameBytes()
{
    QFETCH(int, stream);
    QFETCH(QList<int>, accessible);
    QFETCH(QString, message);
    RecordState state;
    state.accessibleWellIds = accessible;
    DeadService dead;
    // Has to exist before the collection is read, since the message comes up during the read.
    qmxtest::MessageCapture messages;
    // The current record as written field by field, with the folder key in
    // front as the writer puts it (and the symbol size it always has).
    const QByteArray record = CollectionRecord(QStringLiteral("1.23"), stream, 7);
    ZStationData data;
    {
        QDataStream in(record);
        in.setVersion(stream);
        data.read(in);
        QCOMPARE(in.status(), QDataStream::Ok);
    }
    // When only the loading of the wells fails, no message is expected. Only the missing access
    // list is reported, in one message for all three wells.
    QCOMPARE(messages.Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QVERIFY(data.wellDataMap.isEmpty());
    QCOMPARE(data.keptWells.keys(), (QStringList{"11", "22", "33"}));
    const QByteArray written = Bytes(stream, [&](QDataStream& out) { data.write(out); });
    // Key and record are written with the same stream version, so joining the two byte arrays
    // gives what a single stream would have written.
    const QByteArray expected = Bytes(stream, [](QDataStream& out) { out << QStringLiteral("Well"); }) + record;
    // Comparing the sizes first also protects the loop below, which indexes both arrays up to the
    // size of the first one.
    QCOMPARE(written.size(), expected.size());
    // Finds the first differing byte, so that a failure reports its position and not merely that
    // two long arrays differ. When all bytes agree the index ends at the size.
    int firstDifference = 0;
    while (firstDifference < written.size() && written[firstDifference] == expected[firstDifference])
        ++firstDifference;
    QCOMPARE(firstDifference, written.size());
}

void TestZStationDataRecord::wellWithIdZeroIsNotWritten()
{
    RecordState state;
    ZStationData data;
    // The wells are put straight into wellDataMap and nothing is read, so wellIdList stays empty.
    // The id list in the written record therefore has to come from the wells themselves.
    for (int id : {0, 5}) {
        WellData well;
        well.WellID = id;
        data.wellDataMap.insert(QString::number(id), well);
    }
    const QByteArray bytes = Bytes(12, [&](QDataStream& out) { data.write(out); });
    // Elements 26 to 28 hold only well 5.
    const QByteArray idList = Bytes(12, [](QDataStream& out) { out << quint32(1) << QStringLiteral("5") << qint32(1); });
    QVERIFY(bytes.contains(idList));
    // Looks for "0" directly followed by "5", which is how the id list would look if both wells
    // were written, as the map sorts its keys as text. The text "0" alone would be a poor sign,
    // since other fields could hold it as well.
    const QByteArray zero = Bytes(12, [](QDataStream& out) { out << QStringLiteral("0"); });
    QVERIFY(!bytes.contains(zero + Bytes(12, [](QDataStream& out) { out << QStringLiteral("5"); })));
}

void TestZStationDataRecord::brokenRecordIsRefusedWhole_data()
{
    // A negative share does not mean a part of the record: it asks for the whole record without
    // its last byte.
    QTest::addColumn<double>("cutAt"); // share of the record kept
    QTest::newRow("in the texts") << 0.01;
    QTest::newRow("in the chart records") << 0.2;
    QTest::newRow("in the style blocks") << 0.6;
    QTest::newRow("in the baselines") << 0.85;
    QTest::newRow("last byte missing") << -1.0;
}

void TestZStationDataRecord::brokenRecordIsRefusedWhole()
{
    QFETCH(double, cutAt);
    RecordState state;
    // Only well 22 is accessible. If the access check ran on a record that was only partly read,
    // wells 11 and 33 would raise a message, and the checks below would notice it.
    state.accessibleWellIds = {22};
    DeadService dead;
    qmxtest::MessageCapture messages;
    const QByteArray record = CollectionRecord(QStringLiteral("1.23"), 12);
    // For a record of 5000 bytes, 0.2 would keep the first 1000. Where a cut falls depends on the
    // sizes of the fields in CollectionRecord, so the row names are only a guide; the checks hold
    // wherever the record breaks off.
    const int keep = cutAt < 0 ? record.size() - 1 : int(record.size() * cutAt);
    ZStationData data;
    QDataStream in(record.left(keep));
    in.setVersion(12);
    data.read(in);
    // Checked as "not Ok" and not as one certain error, since it makes no difference to the rule
    // which error stopped the reading: a record is taken whole or not at all.
    QVERIFY(in.status() != QDataStream::Ok);
    // Nothing was asked of the service and nobody was told about wells.
    QVERIFY(state.mappedSql.isEmpty());
    QVERIFY(messages.Messages().isEmpty());
    QVERIFY(data.wellDataMap.isEmpty());
    QVERIFY(data.keptWells.isEmpty());
}

void TestZStationDataRecord::hugeCountsAreRefused_data()
{
    QTest::addColumn<int>("which"); // 0 id list, 1 well count, 2 baselines
    QTest::newRow("id list") << 0;
    QTest::newRow("well count") << 1;
    QTest::newRow("baseline list") << 2;
}

void TestZStationDataRecord::hugeCountsAreRefused()
{
    QFETCH(int, which);
    RecordState state;
    QByteArray bytes;
    if (which < 2) {
        // A 1.08 record cut after the counts.
        bytes = CollectionRecord(QStringLiteral("1.08"), 12);
        // The bytes to search for: the id list together with the block count behind it. That is 4
        // bytes of count, 8 bytes for each of the three two-letter ids and 4 more for the second
        // count, 32 in all, which is long enough to mark the right place.
        const QByteArray ids = Bytes(12, [](QDataStream& out) {
            out << quint32(3) << QStringLiteral("11") << QStringLiteral("22") << QStringLiteral("33") << qint32(3);
        });
        const int at = bytes.indexOf(ids);
        QVERIFY(at > 0);
        // The count 0x7fffffff is the largest positive 32-bit number, so it also gets past a test
        // for negative counts. A reader that reserved memory or looped by it without looking at
        // the data left would fail here.
        const QByteArray huge = which == 0 ? Bytes(12, [](QDataStream& out) { out << quint32(0x7fffffff); })
                                           : Bytes(12, [](QDataStream& out) {
                                                 out << quint32(3) << QStringLiteral("11") << QStringLiteral("22")
                                                     << QStringLiteral("33") << qint32(0x7fffffff);
                                             });
        // For the id list only its 4-byte count is exchanged and the ids behind it stay. For the
        // well count the replacement brings the ids along, so the whole run of 32 bytes is
        // skipped.
        bytes = bytes.left(at) + huge + bytes.mid(at + (which == 0 ? 4 : ids.size()));
        ZStationData data;
        QDataStream in(bytes);
        in.setVersion(12);
        data.read(in);
        QVERIFY(in.status() != QDataStream::Ok);
    } else {
        // A huge count followed by a single version number: the stream runs dry within the first
        // baseline.
        bytes = Bytes(12, [](QDataStream& out) { out << quint32(0x7fffffff) << 1.01; });
        QList<CrossSectionBaseline> baselines;
        QDataStream in(bytes);
        in.setVersion(12);
        ReadBaselines(in, baselines);
        QVERIFY(in.status() != QDataStream::Ok);
        // The error on the stream is not enough; no partly read baseline may be left in the list
        // either.
        QVERIFY(baselines.isEmpty());
    }
}

void TestZStationDataRecord::filtrationOptions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("stream");
    // The version 1.04 is the last with two owner switches and two owner lists; 1.06 and 1.07 have
    // one of each.
    for (const char* version : {"1.0", "1.01", "1.04", "1.06", "1.07"}) {
        for (int stream : {6, 12})
            QTest::addRow("%s stream %d", version, stream) << QString::fromLatin1(version) << stream;
    }
}

void TestZStationDataRecord::filtrationOptions()
{
    QFETCH(QString, version);
    QFETCH(int, stream);
    const double v = version.toDouble();
    const QByteArray bytes = Bytes(stream, [&](QDataStream& out) {
        out << version;
        // The six flags get the values 1 to 6, so a reader that is off by one position is noticed:
        // the first must arrive in countyOn and the sixth in useOn.
        for (qint32 flag = 1; flag <= 6; ++flag)
            out << flag; // county, zone, spare, basin, status, use
        // Older records hold two owner switches, here 9 and 0, which have to come out as the
        // single value 1 in ownerOn. Newer records store that one value directly.
        if (v <= 1.04)
            out << qint32(9) << qint32(0); // two owner switches
        else
            out << qint32(1);
        out << qint32(1) << qint32(0); // level and quality data
        if (AtLeast(v, 1.01))
            out << qint32(1);
        if (AtLeast(v, 1.06))
            out << qint32(1) << qint32(1);
        out << qint32(1) << qint32(0);
        if (AtLeast(v, 1.01))
            out << qint32(1);
        if (AtLeast(v, 1.02))
            out << qint32(0);
        out << qint32(1) << qint32(0) << qint32(1) << QStringLiteral("1*") << QString() << QStringLiteral("Mill%");
        // The version text stands in the record a second time, here in the middle. A reader that
        // leaves it out would take it for the start of the name lists that follow.
        out << qint32(0) << qint32(12) << version;
        out << QStringList{"Kern"} << QStringList{} << QStringList{"x"} << QStringList{} << QStringList{"Active"}
            << QStringList{};
        // Up to 1.04 a second owner list follows. The reader joins the two without doubling a
        // name: A, B and B, C become A, B, C.
        out << QStringList{"A", "B"};
        if (v <= 1.04)
            out << QStringList{"B", "C"};
        if (AtLeast(v, 1.03))
            out << qint32(1) << qint32(4);
        if (AtLeast(v, 1.04))
            out << QStringLiteral("Project Area");
        if (AtLeast(v, 1.07))
            out << qint32(1) << QStringList{"Public"};
    });
    WellFiltrationOptions options;
    QDataStream in(bytes);
    in.setVersion(stream);
    options.read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(options.countyOn, 1);
    QCOMPARE(options.useOn, 6);
    QCOMPARE(options.ownerOn, 1);
    QCOMPARE(options.productionDataOn, AtLeast(v, 1.01) ? 1 : 0);
    QCOMPARE(options.lithologyOn, AtLeast(v, 1.06) ? 1 : 0);
    QCOMPARE(options.spareFlag2, AtLeast(v, 1.02) ? 0 : 1);
    QCOMPARE(options.namePattern, QStringLiteral("Mill%"));
    QCOMPARE(options.autoApply, 0);
    QCOMPARE(options.SelectedWellAliasID, 12);
    QCOMPARE(options.countyNames, QStringList{"Kern"});
    QCOMPARE(options.statusNames, QStringList{"Active"});
    QCOMPARE(options.ownerNames, v <= 1.04 ? (QStringList{"A", "B", "C"}) : (QStringList{"A", "B"}));
    QCOMPARE(options.spareFlag3, AtLeast(v, 1.03) ? 4 : 0);
    QCOMPARE(options.areaKey, AtLeast(v, 1.04) ? QStringLiteral("Project Area") : QStringLiteral("Current View"));
    QCOMPARE(options.accessModeNames, AtLeast(v, 1.07) ? QStringList{"Public"} : QStringList{});

    // Written back in the current form, which reads back the same.
    const QByteArray again = Bytes(stream, [&](QDataStream& out) { options.write(out); });
    // Starts from a fresh object, so the result of the second write can come only from the bytes
    // and not from values left over from the first read.
    WellFiltrationOptions reread;
    QDataStream in2(again);
    in2.setVersion(stream);
    reread.read(in2);
    QCOMPARE(reread.version, QStringLiteral("1.07"));
    QVERIFY(in2.atEnd());
    QVERIFY(Bytes(stream, [&](QDataStream& out) { reread.write(out); }) == again);
}

void TestZStationDataRecord::reportData_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("stream");
    for (const char* version : {"1.0", "1.01", "1.02"}) {
        for (int stream : {6, 12})
            QTest::addRow("%s stream %d", version, stream) << QString::fromLatin1(version) << stream;
    }
}

void TestZStationDataRecord::reportData()
{
    QFETCH(QString, version);
    QFETCH(int, stream);
    const double v = version.toDouble();
    const QByteArray bytes = Bytes(stream, [&](QDataStream& out) {
        // The second option is stored before the first, which is why the checks below expect 1 in
        // secondOption and 0 in firstOption.
        out << version << qint32(1) << qint32(0) << 3600.0 << 7200.0 << QStringList{"a", "b"};
        if (AtLeast(v, 1.01))
            out << qint32(5);
        if (AtLeast(v, 1.02))
            out << QStringLiteral("42") << qint32(9);
    });
    WellReportData report;
    QDataStream in(bytes);
    in.setVersion(stream);
    report.read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(report.secondOption, 1);
    QCOMPARE(report.firstOption, 0);
    QCOMPARE(report.periodEnd, 7200.0);
    QCOMPARE(report.names, (QStringList{"a", "b"}));
    // Reports older than the field keep the default, here 1; the code likewise stays "-1" and the
    // fourth option 0.
    QCOMPARE(report.thirdOption, AtLeast(v, 1.01) ? 5 : 1);
    QCOMPARE(report.code, AtLeast(v, 1.02) ? QStringLiteral("42") : QStringLiteral("-1"));
    QCOMPARE(report.fourthOption, AtLeast(v, 1.02) ? 9 : 0);
}

void TestZStationDataRecord::styleBlock_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("stream");
    // 1.1 is the last version here before the change of the piper symbols at 1.11, and 1.12 the
    // first one after it.
    for (const char* version : {"1.0", "1.04", "1.08", "1.1", "1.12"}) {
        for (int stream : {6, 12})
            QTest::addRow("%s stream %d", version, stream) << QString::fromLatin1(version) << stream;
    }
}

void TestZStationDataRecord::styleBlock()
{
    QFETCH(QString, version);
    QFETCH(int, stream);
    const double v = version.toDouble();
    const QByteArray bytes = Bytes(stream, [&](QDataStream& out) {
        out << version;
        // Blocks before 1.08 carry no id. The id set before reading, 5, must then stay, while
        // newer blocks replace it with 77.
        if (AtLeast(v, 1.08))
            out << qint32(77);
        out << qint8(3); // any non-zero byte is true
        out << QColor(Qt::red) << QColor(Qt::green) << qint32(-4); // a negative symbol reads as 0
        if (AtLeast(v, 1.02))
            out << QColor(Qt::cyan) << QColor(Qt::cyan) << qint32(2);
        if (AtLeast(v, 1.09))
            out << QColor(Qt::gray) << QColor(Qt::gray) << qint32(3);
        if (AtLeast(v, 1.1))
            out << QColor(Qt::black) << QColor(Qt::black) << qint32(4);
        if (AtLeast(v, 1.03))
            out << qint32(9);
        if (AtLeast(v, 1.04))
            out << qint32(8) << QColor(Qt::yellow) << QStringLiteral("note") << qint32(1) << qint32(0) << qint32(3);
        if (AtLeast(v, 1.05))
            out << qint32(0);
        if (AtLeast(v, 1.06))
            out << qint32(0) << qint32(0);
        if (AtLeast(v, 1.09))
            out << qint32(1);
        if (AtLeast(v, 1.1))
            out << qint32(0);
        // Written after the fields of 1.09 and 1.1 although it is older, as in WriteStyleBlock;
        // the place in the record counts, not the version.
        if (AtLeast(v, 1.07))
            out << qint8(1);
        if (AtLeast(v, 1.12))
            out << qint32(0) << qint32(5) << QColor(Qt::magenta);
    });
    WellData well;
    well.WellID = 5;
    QDataStream in(bytes);
    in.setVersion(stream);
    well.ReadStyle(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(well.WellID, AtLeast(v, 1.08) ? 77 : 5);
    QVERIFY(well.IsSelected);
    QCOMPARE(well.WaterLevelStyle.lineColor, QColor(Qt::red));
    QCOMPARE(well.WaterLevelStyle.symbol, 0);
    // Viewers a block predates copy the water-level style.
    QCOMPARE(well.WaterQualityStyle.lineColor, AtLeast(v, 1.02) ? QColor(Qt::cyan) : QColor(Qt::red));
    // With no triple of its own the fourth viewer takes over the water-level symbol, which was
    // stored as -4 and read as 0. The efficiency colour below follows the same rule and falls back
    // to the green of the water level.
    QCOMPARE(well.FourthStyle.symbol, AtLeast(v, 1.09) ? 3 : 0);
    QCOMPARE(well.WellEfficiencyStyle.symbolColor, AtLeast(v, 1.1) ? QColor(Qt::black) : QColor(Qt::green));
    QCOMPARE(well.DiagramSymbolID, AtLeast(v, 1.03) ? 9 : -1);
    QCOMPARE(well.DiagramLabel, AtLeast(v, 1.04) ? QStringLiteral("note") : QString());
    // Piper symbols above 0 of blocks before 1.11 move up by one.
    QCOMPARE(well.DiagramStyle, !AtLeast(v, 1.04) ? 2 : AtLeast(v, 1.11) ? 3 : 4);
    QCOMPARE(well.DisplayValue1, AtLeast(v, 1.05) ? 0 : 1);
    QCOMPARE(well.DisplayValue2, AtLeast(v, 1.06) ? 0 : 1);
    QCOMPARE(well.DisplayValue4, AtLeast(v, 1.09) ? 1 : 0);
    QCOMPARE(well.DisplayValue5, AtLeast(v, 1.1) ? 0 : 1);
    // Unlike the display values around it, this flag defaults to false when the block does not
    // store it.
    QCOMPARE(well.IsShown, AtLeast(v, 1.07));
    QCOMPARE(well.ChartShown, AtLeast(v, 1.12) ? 0 : 1);
    QCOMPARE(well.ChartValue, AtLeast(v, 1.12) ? 5 : 0);

    // The current form reads back into the same bytes.
    const QByteArray written = Bytes(stream, [&](QDataStream& out) { well.WriteStyle(out); });
    // Needs no id in advance, since the current form of the block carries it.
    WellData again;
    QDataStream in2(written);
    in2.setVersion(stream);
    again.ReadStyle(in2);
    QVERIFY(in2.atEnd());
    QVERIFY(Bytes(stream, [&](QDataStream& out) { again.WriteStyle(out); }) == written);
}

void TestZStationDataRecord::crossSectionOption_data()
{
    QTest::addColumn<double>("version");
    QTest::addColumn<int>("stream");
    for (double version : {1.0, 1.01, 1.02, 1.04, 1.05}) {
        for (int stream : {6, 12})
            QTest::addRow("%.2f stream %d", version, stream) << version << stream;
    }
}

void TestZStationDataRecord::crossSectionOption()
{
    QFETCH(double, version);
    QFETCH(int, stream);
    const double v = version;
    // Some gates of this record are strict: a field behind above(1.01) is missing in version 1.01
    // itself and appears first in 1.02. The gates with AtLeast include their own version. Mixing
    // up the two kinds shifts all the fields that follow.
    const auto above = [v](double gate) { return v > gate + 1e-9; };
    const QByteArray bytes = Bytes(stream, [&](QDataStream& out) {
        // The version is stored as a double here and not as text, as it is in the collection and
        // its style blocks.
        out << v << qint32(4);
        if (above(1.0))
            out << false; // caption
        if (above(1.01))
            out << false; // grid lines
        if (above(1.02))
            out << false; // resolution switch
        out << false << true << false << true << false << true; // logs, screen, level, labels, legend
        if (AtLeast(v, 1.04))
            out << false;
        if (AtLeast(v, 1.05))
            out << qint32(3) << qint32(0) << qint32(4) << 297.0 << 210.0;
        out << qint32(5) << qint32(31) << qint32(23) << qint32(2);
        if (above(1.01))
            out << QColor(1, 2, 3);
        out << QColor(4, 5, 6) << QColor(7, 8, 9);
        if (above(1.01))
            out << qint32(2);
        out << qint32(1) << qint32(2) << qint32(1) << qint32(0) << qint32(1) << qint32(0) << qint32(0);
        // The casts choose the stream operator for float, which does not always write as many
        // bytes as the one for double. All the values used are exact in a float, so the checks
        // below can compare them directly.
        out << float(0) << float(1000) << float(-50) << float(250.5f);
        for (int i = 0; i < 4; ++i)
            out << float(10000);
        // The stored order is depth, elevation, distance: the first text is read into yTitle, the
        // third into xTitle.
        out << QStringLiteral("Depth [ft]") << QStringLiteral("Elevation [ft]")
            << QStringLiteral("Distance along Baseline [ft]") << QString();
    });
    CrossSectionOption options;
    QDataStream in(bytes);
    in.setVersion(stream);
    options.read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    // Whatever version was stored, the object holds the current one after reading.
    QCOMPARE(options.storedVersion, 1.05);
    QCOMPARE(options.spareSetting1, 4);
    QCOMPARE(options.captionShown, !above(1.0));
    QCOMPARE(options.gridLinesShown, !above(1.01));
    QCOMPARE(options.geophysicalLogShown, false);
    QCOMPARE(options.legendShown, true);
    QCOMPARE(options.onlineGroundSurface, !AtLeast(v, 1.04));
    // Before 1.05 the resolution follows the old switch: set gives "Higher".
    QCOMPARE(options.resolutionIndex, AtLeast(v, 1.05) ? 3 : above(1.02) ? 0 : 2);
    QCOMPARE(options.pageWidth, AtLeast(v, 1.05) ? 297.0 : 11.0);
    QCOMPARE(options.geophysicalLogWidthUnit, 31);
    QCOMPARE(options.gridLineColor, above(1.01) ? QColor(1, 2, 3) : QColor(210, 210, 210));
    QCOMPARE(options.wellScreenColor, QColor(4, 5, 6));
    QCOMPARE(options.gridLineWidthIndex, above(1.01) ? 2 : 0);
    QCOMPARE(options.yRangeMode, 1);
    QCOMPARE(options.yRangeFrom, -50.0f);
    QCOMPARE(options.yRangeTo, 250.5f);

    // Switches to metres and back again. Afterwards the title must read "[ft]" once more, so the
    // change works in both directions and can be repeated.
    options.SetUnitSystem(2);
    QCOMPARE(options.xTitle, QStringLiteral("Distance along Baseline [m]"));
    options.SetUnitSystem(1);
    QCOMPARE(options.yTitle, QStringLiteral("Depth [ft]"));
}

void TestZStationDataRecord::crossSectionUnitTags_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("xExpected");
    QTest::addColumn<QString>("elevationExpected");
    // The x and y titles share one expected column, since the same rule applies to them. The
    // elevation title has its own, because only there the tag "[ft-ms]" is turned into "[m]"; in
    // the other two it stays as it is.
    QTest::newRow("metric") << 2 << "Distance [ft]" << "Distance [m]" << "Distance [m]";
    QTest::newRow("metric, capitals") << 2 << "Distance [FT] or [Ft]" << "Distance [m] or [m]" << "Distance [m] or [m]";
    QTest::newRow("metric, foot datum tag") << 2 << "Elevation [ft-ms]" << "Elevation [ft-ms]" << "Elevation [m]";
    QTest::newRow("metric, foot datum in capitals") << 2 << "Elevation [FT-MS]" << "Elevation [FT-MS]"
                                                    << "Elevation [m]";
    QTest::newRow("feet") << 1 << "Distance [M]" << "Distance [ft]" << "Distance [ft]";
    // Only unit system 2 is metric here: 0 gives feet just as 1 does. The row also shows that more
    // than one tag in a title is replaced.
    QTest::newRow("other systems are feet") << 0 << "A [m] and [m]" << "A [ft] and [ft]" << "A [ft] and [ft]";
    QTest::newRow("no tag") << 2 << "Distance" << "Distance" << "Distance";
}

void TestZStationDataRecord::crossSectionUnitTags()
{
    QFETCH(int, unitSystem);
    QFETCH(QString, title);
    CrossSectionOption options;
    // All three titles start from the same text, so a difference in the result comes from the
    // field and not from the input.
    options.xTitle = options.yTitle = options.elevationTitle = title;
    options.SetUnitSystem(unitSystem);
    QTEST(options.xTitle, "xExpected");
    QTEST(options.yTitle, "xExpected");
    QTEST(options.elevationTitle, "elevationExpected");
}

void TestZStationDataRecord::baselines_data()
{
    QTest::addColumn<double>("version");
    QTest::addColumn<int>("stream");
    for (double version : {1.0, 1.01}) {
        for (int stream : {6, 12})
            QTest::addRow("%.2f stream %d", version, stream) << version << stream;
    }
}

void TestZStationDataRecord::baselines()
{
    QFETCH(double, version);
    QFETCH(int, stream);
    const bool withWells = AtLeast(version, 1.01);
    const QByteArray bytes = Bytes(stream, [&](QDataStream& out) {
        // The list starts with its count, and each baseline then carries a version of its own as a
        // double.
        out << quint32(1) << version << QStringLiteral("id-7") << false << QStringLiteral("North") << qint32(9)
            << QColor(Qt::red) << QStringLiteral("note");
        // Two vertices, each as x and y; from 1.01 on the id of the well at that vertex follows,
        // with 0 for a vertex without a well. In version 1.0 both ids are missing, so each vertex
        // is one 32-bit number shorter.
        out << quint32(2) << 1.0 << 2.0;
        if (withWells)
            out << qint32(11);
        out << 3.0 << 4.0;
        if (withWells)
            out << qint32(0);
        // The stale flag of the profile, then its single point. The value -999 has to pass through
        // reading and writing unchanged.
        out << false << quint32(1) << 0.0 << -999.0;
    });
    QList<CrossSectionBaseline> baselines;
    QDataStream in(bytes);
    in.setVersion(stream);
    ReadBaselines(in, baselines);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(baselines.size(), 1);
    const CrossSectionBaseline& b = baselines.first();
    // Raised to the current version on reading, even when the list was stored as 1.0.
    QCOMPARE(b.version, 1.01);
    QCOMPARE(b.id, QStringLiteral("id-7"));
    QCOMPARE(b.shown, false);
    QCOMPARE(b.integerSetting, 9);
    QCOMPARE(b.vertices.size(), 2);
    QCOMPARE(b.vertices.at(0).wellId, withWells ? 11 : 0);
    QCOMPARE(b.vertices.at(1).y, 4.0);
    QCOMPARE(b.profileStale, false);
    QCOMPARE(b.profile.size(), 1);
    QCOMPARE(b.profile.first().y, -999.0);

    // Written back in the 1.01 form.
    const QByteArray written = Bytes(stream, [&](QDataStream& out) { WriteBaselines(out, baselines); });
    // The expected bytes are spelled out field by field and not copied from the input, because a
    // list stored as 1.0 grows on saving: each vertex now has a well id, which is 0 when none was
    // known.
    const QByteArray expected = Bytes(stream, [&](QDataStream& out) {
        out << quint32(1) << 1.01 << QStringLiteral("id-7") << false << QStringLiteral("North") << qint32(9)
            << QColor(Qt::red) << QStringLiteral("note");
        out << quint32(2) << 1.0 << 2.0 << qint32(withWells ? 11 : 0) << 3.0 << 4.0 << qint32(0);
        out << false << quint32(1) << 0.0 << -999.0;
    });
    QVERIFY(written == expected);
}

void TestZStationDataRecord::piperOptions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("stream");
    for (const char* version : {"", "0", "1.01", "1.02"}) {
        for (int stream : {6, 12})
            QTest::addRow("'%s' stream %d", version, stream) << QString::fromLatin1(version) << stream;
    }
}

void TestZStationDataRecord::piperOptions()
{
    QFETCH(QString, version);
    QFETCH(int, stream);
    const double v = version.toDouble();
    const QByteArray bytes = Bytes(stream, [&](QDataStream& out) {
        out << true << version << QStringLiteral("r1") << QStringLiteral("r2") << qint32(5) << qint32(7);
        for (int i = 0; i < 4; ++i)
            out << double(i);
        // The three numbers at the end are all different, and the last, 3, must arrive in
        // symbolSize.
        out << false << true << false << true << 8.0 << 9.0 << qint32(1) << qint32(2) << qint32(3);
        out << QColor(Qt::red) << QColor(Qt::green) << QColor(Qt::gray);
        // Fields of 1.01, and below them those of 1.02. A version text that stands for 0 passes
        // neither gate, so the record ends with the three colours above, and reading it gives
        // "1.00" as the version.
        if (AtLeast(v, 1.01))
            out << true << true << QColor(Qt::red) << QColor(Qt::red) << QColor(Qt::red) << qint32(6);
        if (AtLeast(v, 1.02))
            out << true << qint32(9) << qint32(0) << qint32(0);
    });
    PiperOptions options;
    QDataStream in(bytes);
    in.setVersion(stream);
    options.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(options.version, v == 0 ? QStringLiteral("1.00") : version);
    QVERIFY(options.reservedFlag);
    QCOMPARE(options.reservedText, QStringLiteral("r2"));
    QCOMPARE(options.symbolStyle, 5);
    QCOMPARE(options.colorRamp, 7);
    QCOMPARE(options.reservedValue, 9.0);
    QCOMPARE(options.minorGridVisible, true);
    QCOMPARE(options.symbolSize, 3);
    QCOMPARE(options.backgroundColor, QColor(Qt::gray));
    QCOMPARE(options.showComments, AtLeast(v, 1.01));
    QCOMPARE(options.textColor, AtLeast(v, 1.01) ? QColor(Qt::red) : QColor(Qt::black));
    QCOMPARE(options.highlightPenWidth, AtLeast(v, 1.01) ? 6 : 1);
    QCOMPARE(options.framePenWidth, AtLeast(v, 1.02) ? 9 : 3);
    QCOMPARE(options.reservedInt2, AtLeast(v, 1.02) ? 0 : 1);

    // Written, it always says 1.02 and reads back into the same bytes.
    const QByteArray written = Bytes(stream, [&](QDataStream& out) { options.Write(out); });
    // Write also raises the version in the object itself, so it changes the options it saves and
    // cannot be called on a const object.
    QCOMPARE(options.version, QStringLiteral("1.02"));
    PiperOptions again;
    QDataStream in2(written);
    in2.setVersion(stream);
    again.Read(in2);
    QVERIFY(in2.atEnd());
    QVERIFY(Bytes(stream, [&](QDataStream& out) { again.Write(out); }) == written);
}

void TestZStationDataRecord::piperSymbols()
{
    // Written from the last key to the first; an entry of version 1.00 has
    // no symbol and reads the default 2, coming back as 1.01.
    QMap<QString, PiperSymbol> symbols;
    // Keys sort as text, so the map holds them as S1, S10, S2. The stored order is the reverse:
    // S2, S10, S1.
    for (const char* key : {"S1", "S10", "S2"})
        symbols[key].comments = QString::fromLatin1(key);
    const QByteArray written = Bytes(12, [&](QDataStream& out) { out << symbols; });
    QByteArray expected = Bytes(12, [](QDataStream& out) { out << quint32(3); });
    for (const char* key : {"S2", "S10", "S1"}) {
        const PiperSymbol& s = symbols[key];
        expected += Bytes(12, [&](QDataStream& out) {
            // An entry is its key, version, colour, two numbers, the symbol and the comments. The
            // symbol is what the 1.00 form further down lacks; the number just before it is the
            // highlight mark.
            out << QString::fromLatin1(key) << QStringLiteral("1.01") << s.color << qint32(1) << qint32(0) << qint32(2)
                << QString::fromLatin1(key);
        });
    }
    QVERIFY(written == expected);

    const QByteArray old = Bytes(12, [](QDataStream& out) {
        out << quint32(1) << QStringLiteral("7") << QStringLiteral("1.00") << QColor(Qt::red) << qint32(0) << qint32(1)
            << QStringLiteral("c");
    });
    QMap<QString, PiperSymbol> read;
    QDataStream in(old);
    in.setVersion(12);
    in >> read;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(read.value("7").symbol, 2);
    QCOMPARE(read.value("7").version, QStringLiteral("1.01"));
    QCOMPARE(read.value("7").highlighted, 1);
    QCOMPARE(read.value("7").comments, QStringLiteral("c"));

    // Cut short: empty, with the error on the stream.
    QDataStream cut(written.left(written.size() - 3));
    // The three missing bytes belong to the comments of the last entry. The two entries before it
    // are complete, and the map still holds the entry read above, yet in the end it must be empty.
    cut.setVersion(12);
    cut >> read;
    QVERIFY(cut.status() != QDataStream::Ok);
    QVERIFY(read.isEmpty());
}

void TestZStationDataRecord::comboCharts()
{
    // A version-1 element (16 fields) then a version-2 one.
    const QByteArray bytes = Bytes(12, [](QDataStream& out) {
        out << quint32(2);
        // The fields that follow are sixteen, ending with the reserved 77. The measurement method,
        // which version 2 adds as the seventeenth, is missing and is read as 0.
        out << qint32(1) << qint32(120) << QString() << qint32(0) << QStringLiteral("&") << qint32(3) << 1.0 << 2.0
            << 3.0 << 4.0 << true << QByteArray("geo") << qint32(1) << qint32(0) << true << qint32(77);
        out << qint32(2) << qint32(90) << QStringLiteral("GWQChart") << qint32(1) << QStringLiteral("12") << qint32(3)
            << 0.0 << 0.0 << 8640000.0 << 8640000.0 << false << QByteArray() << qint32(0) << qint32(1) << false
            << qint32(0) << qint32(5);
    });
    QList<ComboChart> charts;
    QDataStream in(bytes);
    in.setVersion(12);
    in >> charts;
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(charts.size(), 2);
    QCOMPARE(charts.at(0).version, 2);
    QCOMPARE(charts.at(0).measurementMethod, 0);
    QCOMPARE(charts.at(0).reserved, 77);
    QVERIFY(charts.at(0).name.isNull());
    QCOMPARE(charts.at(0).tableGeometry, QByteArray("geo"));
    QCOMPARE(charts.at(1).measurementMethod, 5);
    QCOMPARE(charts.at(1).analyte, QStringLiteral("12"));

    // Written back with 17 fields each; it reads back equal.
    const QByteArray written = Bytes(12, [&](QDataStream& out) { out << charts; });
    // Only the first chart grows: it gains the measurement method, one 32-bit number or 4 bytes.
    // The second was already stored in the current form.
    QCOMPARE(written.size(), bytes.size() + 4);
    QList<ComboChart> again;
    QDataStream in2(written);
    in2.setVersion(12);
    in2 >> again;
    QVERIFY(again == charts);

    // A second element cut short leaves no list at all.
    QDataStream cut(written.left(written.size() - 2));
    cut.setVersion(12);
    // The cut falls into the last number of the second chart. The list still holds both charts
    // from the read above, so this also shows that the old contents are thrown away.
    cut >> again;
    QVERIFY(cut.status() != QDataStream::Ok);
    QVERIFY(again.isEmpty());
}

void TestZStationDataRecord::checkWellAccess_data()
{
    // The column "left" holds the ids expected to remain, and "messages" is the argument handed to
    // CheckWellAccess, not an expected result.
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QList<int>>("accessible");
    QTest::addColumn<bool>("messages");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("message");
    const QStringList three{"1", "2", "3"};
    QTest::newRow("all accessible") << three << QList<int>{1, 2, 3} << true << QStringList{"1", "2", "3"} << QString();
    QTest::newRow("one inaccessible") << three << QList<int>{1, 3} << true << QStringList{"1", "3"}
                                      << "You may not access the well (ID = 2).\nThis well will be excluded.";
    QTest::newRow("two inaccessible, one message")
        << three << QList<int>{2} << true << QStringList{"2"}
        << "You may not access 2 wells (ID = 1, 3).\nThese wells will be excluded.";
    // Called directly, the check takes an empty list at its word and excludes all the wells.
    // Reading a collection does not do so: there, as writtenRecordReadsBackToTheSameBytes shows,
    // an empty list keeps the wells in the document.
    QTest::newRow("empty list: none accessible")
        << three << QList<int>{} << true << QStringList{}
        << "You may not access 3 wells (ID = 1, 2, 3).\nThese wells will be excluded.";
    // Wells 2 and 3 are still removed; turning the messages off only silences the report.
    QTest::newRow("messages off") << three << QList<int>{1} << false << QStringList{"1"} << QString();
    // The collection keeps its ids in text order; the message names them by number.
    QTest::newRow("ids named by number")
        << QStringList{"1", "10", "100", "1000", "2", "20"} << QList<int>{20} << true << QStringList{"20"}
        << "You may not access 5 wells (ID = 1, 2, 10, 100, 1000).\nThese wells will be excluded.";
}

void TestZStationDataRecord::checkWellAccess()
{
    QFETCH(QStringList, ids);
    QFETCH(QList<int>, accessible);
    QFETCH(bool, messages);
    QFETCH(QStringList, left);
    QFETCH(QString, message);
    RecordState state;
    state.accessibleWellIds = accessible;
    qmxtest::MessageCapture capture;
    ZStationData data;
    data.wellIdList = ids;
    for (const QString& id : data.wellIdList) {
        WellData well;
        well.WellID = id.toInt();
        data.wellDataMap.insert(id, well);
    }
    // The return value is the number of wells removed. The id list and the well map must lose the
    // same wells, or a later save would find them out of step.
    QCOMPARE(data.CheckWellAccess(messages), ids.size() - left.size());
    QCOMPARE(data.wellIdList, left);
    QCOMPARE(data.wellDataMap.keys(), left);
    QCOMPARE(capture.Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
}

void TestZStationDataRecord::collectionFromServiceSavedTwiceIdentically()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    qmxtest::DataService server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    DataServiceClient client(server.Endpoint());
    ServiceUser signedIn(&client, 2);
    RecordState state;
    // Well 999999 is on the list so that the access check lets it pass; it then drops out because
    // the server does not know it. Well 5 is the opposite case, and so the only one that the
    // message names.
    state.accessibleWellIds = {1, 2, 3, 4, 999999};
    qmxtest::MessageCapture messages;

    // A record of wells 1, 999999 (not on the server), 3 and 5 (not
    // accessible), each with its own style block.
    const QByteArray record = Bytes(12, [](QDataStream& out) {
        ZObjectData base;
        // A 1.08 collection, so none of the later fields follow: no label display, no saved charts
        // and no baselines. The two empty maps at the end are those of 1.07.
        out << QStringLiteral("My Wells") << QStringLiteral("Well") << QString() << QStringLiteral("1.08");
        base.Write(out);
        out << float(7) << qint32(0) << qint32(1) << qint8(1) << qint8(1);
        for (int i = 0; i < 2; ++i)
            chartOptions().Serialize(out);
        PiperOptions().Write(out);
        PiperOptions().Write(out);
        WellFiltrationOptions().write(out);
        for (int i = 0; i < 3; ++i)
            WellReportData().write(out);
        out << quint32(4) << QStringLiteral("1") << QStringLiteral("999999") << QStringLiteral("3")
            << QStringLiteral("5") << qint32(4);
        // The remainder keeps the base within the range of a colour component: 999999 gives 199,
        // while the small ids give themselves.
        for (int id : {1, 999999, 3, 5})
            WriteStyleBlock(out, id, id % 200);
        out << QMap<QString, PiperSymbol>() << QMap<QString, qint32>() << QMap<QString, qint32>();
    });
    ZStationData data;
    {
        QDataStream in(record);
        in.setVersion(12);
        data.read(in);
        QCOMPARE(in.status(), QDataStream::Ok);
    }
    QCOMPARE(data.wellDataMap.keys(), (QStringList{"1", "3"}));
    QCOMPARE(data.wellIdList, (QStringList{"1", "3"}));
    // The service did answer this time, so a well it does not know is dropped. Wells are kept
    // unseen only when they could not be asked for or checked, as in the tests with the dead
    // service.
    QVERIFY(data.keptWells.isEmpty());
    // The middle well's block is skipped, not given to the third well.
    QCOMPARE(data.wellDataMap.value("1").WaterLevelStyle.lineColor, QColor(1, 0, 0));
    QCOMPARE(data.wellDataMap.value("3").WaterLevelStyle.lineColor, QColor(3, 0, 0));
    QCOMPARE(data.wellDataMap.value("3").ChartValue, 6);
    // The record holds no coordinates, so a latitude other than 0 must have come from the service.
    QVERIFY(data.wellDataMap.value("3").Latitude != 0);
    QCOMPARE(messages.Texts(), QStringList{"You may not access the well (ID = 5).\nThis well will be excluded."});

    // Saved, read back and saved again: the same bytes.
    const QByteArray first = Bytes(12, [&](QDataStream& out) { data.write(out); });
    ZStationData reopened;
    {
        QDataStream in(first);
        in.setVersion(12);
        // write() puts the folder key in front and read() does not expect it, so the caller has to
        // take it off the stream first.
        QString key;
        in >> key;
        QCOMPARE(key, QStringLiteral("Well"));
        reopened.read(in);
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
    }
    QCOMPARE(reopened.wellDataMap.keys(), (QStringList{"1", "3"}));
    const QByteArray second = Bytes(12, [&](QDataStream& out) { reopened.write(out); });
    QCOMPARE(second.size(), first.size());
    QVERIFY(second == first);
}

// The include below brings in the code that moc makes for the test class. It is needed because a
// class with Q_OBJECT is defined in this source file and not in a header.
QMX_TEST_MAIN_CORE(TestZStationDataRecord)
#include "tst_zstationdatarecord.moc"
