// The unit factor every site collection reads when no program runs: the
// state's own table, equal units without a row, and a missing pair told
// apart from a known one so each caller applies its own fallback.
#include "layers/common/xsitecollectionstate.h"
#include "qmxtest.h"

class TestXSiteCollectionState : public QObject
{
    Q_OBJECT
private slots:
    void unitFactor_data();
    void unitFactor();
};

void TestXSiteCollectionState::unitFactor_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("known");
    QTest::addColumn<double>("factor");
    QTest::newRow("known pair") << 85 << 86 << true << 0.3048;
    QTest::newRow("known pair, other way") << 86 << 85 << true << 3.280839895;
    QTest::newRow("same unit without a row") << 103 << 103 << true << 1.0;
    // A row with a factor of its own for equal units is not asked.
    QTest::newRow("same unit with a row") << 7 << 7 << true << 1.0;
    // Only the ordered pair counts; the factor is left as the caller set it.
    QTest::newRow("missing pair") << 103 << 99 << false << -7.0;
    QTest::newRow("reverse of a one-way row") << 99 << 103 << true << 0.000810713194;
}

void TestXSiteCollectionState::unitFactor()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, known);
    QFETCH(double, factor);
    XSiteCollectionState state;
    state.unitConversion.insert(qMakePair(85, 86), 0.3048);
    state.unitConversion.insert(qMakePair(86, 85), 3.280839895);
    state.unitConversion.insert(qMakePair(99, 103), 0.000810713194);
    state.unitConversion.insert(qMakePair(7, 7), 2.0);
    double answer = -7.0;
    QCOMPARE(state.UnitFactor(from, to, &answer), known);
    QCOMPARE(answer, factor);
}

QMX_TEST_MAIN_CORE(TestXSiteCollectionState)
#include "tst_xsitecollectionstate.moc"
