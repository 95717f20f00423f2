// How a collection tells its windows what changed: a site viewer through
// its typed interface whatever its slots are called, any other window
// through its slot of the name given, and a window with neither not at all.
#include "layers/common/xsiteviewer.h"
#include "layers/common/xsitewindows.h"
#include "qmxtest.h"

#include <functional>

namespace {

// A viewer whose slots carry other names than the collection's fallbacks:
// only the interface can reach it.
class TypedViewer : public QObject, public XSiteViewer
{
    Q_OBJECT
    Q_INTERFACES(XSiteViewer)
public:
    QStringList steps;
    void AddSites(const QStringList& ids) override { steps << "AddSites " + ids.join(','); }
    void RemoveSites(const QStringList& ids, bool dropData) override
    {
        steps << QStringLiteral("RemoveSites %1 %2").arg(ids.join(',')).arg(dropData);
    }
    void SetCurrentSite(const QString& id, bool force) override
    {
        steps << QStringLiteral("SetCurrentSite %1 %2").arg(id).arg(force);
    }
    void ClearCurrentSite() override { steps << "ClearCurrentSite"; }
    void SyncWithCollection() override { steps << "SyncWithCollection"; }
    void Refresh() override { steps << "Refresh"; }
    void TimePeriodChanged() override { steps << "TimePeriodChanged"; }

public slots:
    void Renamed() { steps << "Renamed"; }
};

// A window that is no site viewer: it answers to its slots by name.
class NamedWindow : public QObject
{
    Q_OBJECT
public:
    QStringList steps;
public slots:
    void AddWells(QStringList ids) { steps << "AddWells " + ids.join(','); }
    void RemoveWellList(QStringList ids, bool drop) { steps << QStringLiteral("RemoveWellList %1 %2").arg(ids.join(',')).arg(drop); }
    void SetCurrentWell(QString id, bool force) { steps << QStringLiteral("SetCurrentWell %1 %2").arg(id).arg(force); }
    void ClearCurrentWell() { steps << "ClearCurrentWell"; }
    void SynchronizeWells() { steps << "SynchronizeWells"; }
    void RepaintDiagram() { steps << "RepaintDiagram"; }
    void TimePeriodChanged() { steps << "TimePeriodChanged"; }
};

// One step of the collection, with the fallback slot names of a Piper
// diagram.
using Step = std::function<bool(QObject*)>;

} // namespace

Q_DECLARE_METATYPE(Step)

class TestXSiteViewer : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void windowsThatAreNoViewer();
};

void TestXSiteViewer::steps_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    using namespace XSiteWindows;
    QTest::newRow("add") << Step([](QObject* w) { return AddSites(w, {"4", "9"}, "AddWells"); }) << "AddSites 4,9"
                         << "AddWells 4,9";
    QTest::newRow("remove, keeping data")
        << Step([](QObject* w) { return RemoveSites(w, {"4"}, false, "RemoveWellList"); }) << "RemoveSites 4 0"
        << "RemoveWellList 4 0";
    QTest::newRow("remove, dropping data")
        << Step([](QObject* w) { return RemoveSites(w, {"4", "5"}, true, "RemoveWellList"); }) << "RemoveSites 4,5 1"
        << "RemoveWellList 4,5 1";
    QTest::newRow("set current")
        << Step([](QObject* w) { return SetCurrentSite(w, "12", true, "SetCurrentWell"); }) << "SetCurrentSite 12 1"
        << "SetCurrentWell 12 1";
    QTest::newRow("clear current") << Step([](QObject* w) { return ClearCurrentSite(w, "ClearCurrentWell"); })
                                   << "ClearCurrentSite"
                                   << "ClearCurrentWell";
    QTest::newRow("sync") << Step([](QObject* w) { return SyncWithCollection(w, "SynchronizeWells"); })
                          << "SyncWithCollection"
                          << "SynchronizeWells";
    QTest::newRow("refresh") << Step([](QObject* w) { return Refresh(w, "RepaintDiagram"); }) << "Refresh"
                             << "RepaintDiagram";
    QTest::newRow("time period") << Step([](QObject* w) { return TimePeriodChanged(w); }) << "TimePeriodChanged"
                                 << "TimePeriodChanged";
}

void TestXSiteViewer::steps()
{
    QFETCH(Step, step);
    QFETCH(QString, typed);
    QFETCH(QString, named);

    TypedViewer viewer;
    QCOMPARE(XSiteViewer::Of(&viewer), static_cast<XSiteViewer*>(&viewer));
    QVERIFY(step(&viewer));
    QCOMPARE(viewer.steps, QStringList{typed});

    NamedWindow window;
    QVERIFY(!XSiteViewer::Of(&window));
    QVERIFY(step(&window));
    QCOMPARE(window.steps, QStringList{named});

    // A window with neither, and none at all, are not told.
    QObject plain;
    QVERIFY(!step(&plain));
    QVERIFY(!step(nullptr));
}

void TestXSiteViewer::windowsThatAreNoViewer()
{
    // A slot of another signature is no fallback: the ids without the flag
    // do not reach a removal that takes one.
    NamedWindow window;
    QVERIFY(!XSiteWindows::AddSites(&window, {"1"}, "RemoveWellList"));
    QVERIFY(window.steps.isEmpty());
    // Slots outside the interface still go by name to a viewer.
    TypedViewer viewer;
    QVERIFY(XSiteWindows::Call(&viewer, "Renamed"));
    QVERIFY(!XSiteWindows::Call(&viewer, "Misspelt"));
    QCOMPARE(viewer.steps, QStringList{"Renamed"});
}

QMX_TEST_MAIN_CORE(TestXSiteViewer)
#include "tst_xsiteviewer.moc"
