// The program's answers every site collection shares, given once for all
// kinds over the local data service's project: the unit-conversion table as
// each kind's state reads it, and the fallback each kind keeps for a pair the
// table lacks.
#include "layers/climate/xclimatestate.h"
#include "layers/grids/xgridsstate.h"
#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/piper/xpiperstiffstate.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "qmxtest.h"
#include "tests/app/demoprogram.h"

class TestGSiteCollectionState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void unitFactorOfEveryKind_data();
    void unitFactorOfEveryKind();
    void missingPairKeepsEachCallersFallback();

private:
    apptest::DemoProgram m_program;
};

namespace {
const XSiteCollectionState* KindState(const QString& kind)
{
    if (kind == QLatin1String("wells"))
        return &XWellsState::Current();
    if (kind == QLatin1String("weather stations"))
        return &XClimateState::Current();
    if (kind == QLatin1String("grids"))
        return &XGridsState::Current();
    if (kind == QLatin1String("piper and stiff"))
        return &XPiperStiffState::Current();
    if (kind == QLatin1String("surface water"))
        return &XSurfaceWaterState::Current();
    if (kind == QLatin1String("groundwater"))
        return &XGroundwaterState::Current();
    return nullptr;
}
} // namespace

void TestGSiteCollectionState::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    QString why;
    QVERIFY2(m_program.Start(&why), qPrintable(why));
}

void TestGSiteCollectionState::cleanupTestCase()
{
    m_program.Stop();
}

void TestGSiteCollectionState::unitFactorOfEveryKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("known");
    QTest::addColumn<double>("factor");
    const QStringList kinds = {QStringLiteral("wells"), QStringLiteral("weather stations"), QStringLiteral("grids"),
                               QStringLiteral("piper and stiff"), QStringLiteral("surface water"),
                               QStringLiteral("groundwater")};
    for (const QString& kind : kinds) {
        const QByteArray k = kind.toUtf8();
        QTest::newRow(k + ": feet to metres") << kind << 85 << 86 << true << 0.3048;
        QTest::newRow(k + ": metres to feet") << kind << 86 << 85 << true << 3.28083989501312;
        // Equal units need no table row.
        QTest::newRow(k + ": same unit") << kind << 94 << 94 << true << 1.0;
        // The factor is left as the caller set it: the demo gives depths below
        // ground surface (98) no factor to feet.
        QTest::newRow(k + ": missing pair") << kind << 98 << 85 << false << -7.0;
    }
}

void TestGSiteCollectionState::unitFactorOfEveryKind()
{
    QFETCH(QString, kind);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, known);
    QFETCH(double, factor);
    const XSiteCollectionState* state = KindState(kind);
    QVERIFY(state);
    double answer = -7.0;
    QCOMPARE(state->UnitFactor(from, to, &answer), known);
    QCOMPARE(answer, factor);
}

void TestGSiteCollectionState::missingPairKeepsEachCallersFallback()
{
    // The weather stations and the gridded maps mark a missing pair with -1.
    QCOMPARE(XClimateState::Current().UnitFactor(98, 85), -1.0);
    QCOMPARE(XGridsState::Current().UnitFactor(98, 85), -1.0);
    QCOMPARE(XClimateState::Current().UnitFactor(85, 86), 0.3048);
    // A well keeps its stored value (factor 1) and says it was not converted.
    XWellsState::Current().unitSystem = 2;
    bool converted = true;
    QCOMPARE(ZStationData::LengthUnitFactor(98, &converted), 1.0);
    QVERIFY(!converted);
    QCOMPARE(ZStationData::LengthUnitFactor(85, &converted), 0.3048);
    QVERIFY(converted);
}

QMX_TEST_MAIN(TestGSiteCollectionState)
#include "tst_gsitecollectionstate.moc"
