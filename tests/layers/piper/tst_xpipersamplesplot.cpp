// The single-site Piper plot on fixture samples, recorded through a paint
// device that writes down every primitive: the title with and without a
// second line, the rows drawn from the control table (a row the table lacks
// neither drawn nor picked), the second pass of highlighted rows, the
// legend from the symbol map with its filter, and the nine-line read-out.
#include "charts/piperoptions.h"
#include "charts/pipersymbol.h"
#include "charts/xcolorpicker.h"
#include "data/xutility.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/piper/pipercomposition.h"
#include "layers/piper/xpipersamplesplot.h"
#include "piperrecorder.h"
#include "qmxtest.h"
#include "service/dbpiperdiagramdata.h"
#include "tree/qint32item.h"

#include <QTableWidget>

#include <memory>

using pipertest::Drawn;

namespace {

SampleResultForPiperDiagram Sample(int id, double CaCO3, double Ca)
{
    SampleResultForPiperDiagram s;
    s.SampleID = id;
    s.SampleDateTime = XUtility::DateTimeToSeconds(QDateTime(QDate(2021, 4, 5 + id % 20), QTime(8, 0))) * 1000.0;
    s.CACO3 = CaCO3;
    s.SO4 = 48;
    s.Cl = 35.45;
    s.Ca = Ca;
    s.Mg = 24.31;
    s.Na = 22.99;
    s.K = 39.1;
    s.CO3 = 30.005;
    s.HCO3 = 61.01;
    return s;
}

const Drawn* FindText(const QVector<Drawn>& drawn, const QString& text)
{
    for (const Drawn& d : drawn)
        if (d.kind == Drawn::Text && d.text == text)
            return &d;
    return nullptr;
}

// Three samples, a control table with a row for each of the first rows
// samples, the symbol map and the options.
struct Fixture
{
    explicit Fixture(int rows, const QString& alias = QString())
        : data(14, 0), model(new GWPiperModel), table(new QTableWidget(rows, 7))
    {
        data.Samples = {Sample(101, 100.09, 40.08), Sample(102, -1, 80.16), Sample(103, 100.09, 20.04)};
        model->Populate(&data);
        const QColor colours[3] = {QColor(200, 0, 0), QColor(0, 150, 0), QColor(0, 0, 210)};
        for (int r = 0; r < rows; ++r) {
            table->setItem(r, 0, new QInt32Item(1, QString()));
            table->setItem(r, 1, new QInt32Item(r == 0 ? 1 : 0, QString()));
            auto* picker = new XColorPicker(table.get(), r, 2);
            picker->setCurrentColor(colours[r]);
            table->setCellWidget(r, 2, picker);
            table->setItem(r, 3, new QTableWidgetItem(QString::number(r == 0 ? 2 : 3)));
            table->setItem(r, 4, new QTableWidgetItem(QString::number(data.Samples[size_t(r)].SampleID)));
        }
        for (const SampleResultForPiperDiagram& s : data.Samples) {
            PiperSymbol symbol;
            symbol.color = Qt::darkCyan;
            symbol.comments = QStringLiteral("c%1").arg(s.SampleID);
            symbol.highlighted = s.SampleID == 102 ? 1 : 0;
            symbols.insert(QString::number(s.SampleID), symbol);
        }
        XPiperSamplesPlot::Owner owner;
        owner.options = [this]() -> const PiperOptions* { return &options; };
        owner.symbols = [this]() { return &symbols; };
        owner.sampleCount = [this](const QString&) { return int(data.Samples.size()); };
        owner.secondTitleLine = [alias](const QString&) { return alias; };
        plot = std::make_unique<XPiperSamplesPlot>(nullptr, QStringLiteral("Well"), true, owner);
        plot->SetModel(model.get());
        plot->SetControlTable(table.get());
        plot->SetSiteId(QStringLiteral("14"));
    }
    DBPiperDiagramData data;
    std::unique_ptr<GWPiperModel> model;
    std::unique_ptr<QTableWidget> table;
    QMap<QString, PiperSymbol> symbols;
    PiperOptions options;
    std::unique_ptr<XPiperSamplesPlot> plot;
};

} // namespace

class TestXPiperSamplesPlot : public QObject
{
    Q_OBJECT
private slots:
    void title_data();
    void title();
    void rowsFromTheControlTable_data();
    void rowsFromTheControlTable();
    void legendFromTheSymbolMap_data();
    void legendFromTheSymbolMap();
    void readOutOfNineLines();
    void rowWithoutTableRowIsNoCandidate();
};

void TestXPiperSamplesPlot::title_data()
{
    QTest::addColumn<QString>("alias");
    QTest::newRow("no alias") << QString();
    QTest::newRow("alias") << QStringLiteral("State Well Number = 05N03W12");
}

void TestXPiperSamplesPlot::title()
{
    QFETCH(QString, alias);
    Fixture f(3, alias);
    const QVector<Drawn> drawn = pipertest::Record([&](QPainter* p) { f.plot->DrawFrame(p); });
    const Drawn* first = FindText(drawn, QStringLiteral("Well ID = 14"));
    QVERIFY(first);
    QCOMPARE(first->anchor, QPointF(-1050 + 1100, -920 + 1000));
    QVERIFY(first->font.bold());
    QCOMPARE(first->font.pixelSize(), 45);
    const Drawn* second = alias.isEmpty() ? nullptr : FindText(drawn, alias);
    if (alias.isEmpty()) {
        int texts = 0;
        for (const Drawn& d : drawn)
            texts += d.kind == Drawn::Text && d.anchor == QPointF(-1050 + 1100, -870 + 1000) ? 1 : 0;
        QCOMPARE(texts, 0);
    } else {
        QVERIFY(second);
        QCOMPARE(second->anchor, QPointF(-1050 + 1100, -870 + 1000));
    }
}

void TestXPiperSamplesPlot::rowsFromTheControlTable_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("outlineWidth");
    QTest::addColumn<int>("symbols"); // ellipses drawn
    // Three rows on: 9 symbols, and row 0 (highlighted) 3 more.
    QTest::newRow("every row, outline 2") << 3 << 2 << 12;
    QTest::newRow("every row, outline 0") << 3 << 0 << 12;
    // The table lacks the third sample's row: it is not drawn.
    QTest::newRow("two table rows") << 2 << 2 << 9;
}

void TestXPiperSamplesPlot::rowsFromTheControlTable()
{
    QFETCH(int, rows);
    QFETCH(int, outlineWidth);
    QFETCH(int, symbols);
    Fixture f(rows);
    f.options.highlightPenWidth = outlineWidth;
    f.options.highlightLineColor = QColor(1, 2, 3);
    const QVector<Drawn> ellipses =
        pipertest::OfKind(pipertest::Record([&](QPainter* p) { f.plot->DrawSamples(p); }), Drawn::Ellipse);
    QCOMPARE(ellipses.size(), symbols);
    // Pass 1 at width trunc(sc) = 1 in the row's colour.
    QCOMPARE(ellipses[0].pen.width(), 1);
    QCOMPARE(ellipses[0].pen.color(), QColor(200, 0, 0));
    // Pass 2 of the highlighted filled circle: the outline colour, unless
    // the outline weight is 0.
    const Drawn& again = ellipses[ellipses.size() - 1];
    QCOMPARE(again.pen.width(), outlineWidth);
    QCOMPARE(again.pen.color(), outlineWidth == 0 ? QColor(200, 0, 0) : QColor(1, 2, 3));
    QCOMPARE(again.brush.color(), QColor(200, 0, 0));
}

void TestXPiperSamplesPlot::legendFromTheSymbolMap_data()
{
    QTest::addColumn<bool>("highlightedOnly");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("all on") << false << QStringList({"101", "102", "103"});
    QTest::newRow("highlighted only") << true << QStringList({"102"});
}

void TestXPiperSamplesPlot::legendFromTheSymbolMap()
{
    QFETCH(bool, highlightedOnly);
    QFETCH(QStringList, listed);
    Fixture f(3);
    f.options.showID = true;
    f.options.showComments = true;
    f.options.showHighlightedOnly = highlightedOnly;
    const QVector<Drawn> drawn = pipertest::Record([&](QPainter* p) { f.plot->DrawLegend(p); });
    for (const QString id : {"101", "102", "103"}) {
        QCOMPARE(bool(FindText(drawn, id)), listed.contains(id));
        QCOMPARE(bool(FindText(drawn, "c" + id)), listed.contains(id));
    }
    QVERIFY(FindText(drawn, QStringLiteral("SampleID")));
    QVERIFY(FindText(drawn, QStringLiteral("Date")));
    QVERIFY(FindText(drawn, QStringLiteral("Comments")));
    // The date column carries the sample's date.
    QVERIFY(FindText(drawn, XUtility::SecondsToDateTime(f.data.Samples[1].SampleDateTime / 1000)
                                .toString(QStringLiteral("MM/dd/yyyy"))));
    // No highlighted sample, highlighted only: no rows, no headers.
    f.symbols["102"].highlighted = 0;
    if (highlightedOnly)
        QVERIFY(!FindText(pipertest::Record([&](QPainter* p) { f.plot->DrawLegend(p); }), QStringLiteral("SampleID")));
    // A sample the map lacks gets an entry with the defaults.
    f.symbols.remove("103");
    pipertest::Record([&](QPainter* p) { f.plot->DrawLegend(p); });
    QVERIFY(f.symbols.contains("103"));
    QCOMPARE(f.symbols.value("103").symbol, 2);
}

void TestXPiperSamplesPlot::readOutOfNineLines()
{
    Fixture f(3);
    // Its cation point (the anion points of 101 and 102 are one).
    const PiperDiagramPoints points = PiperDiagramPoints::Of(ComputePiperComposition(f.data.Samples[1]));
    f.plot->SetPointer(QPoint(int(points.cation.x() + 1100), int(points.cation.y() + 1000)), true);
    const QVector<Drawn> texts =
        pipertest::OfKind(pipertest::Record([&](QPainter* p) { f.plot->DrawReadOut(p); }), Drawn::Text);
    QStringList lines;
    for (const Drawn& d : texts)
        lines << d.text;
    const QString date =
        XUtility::SecondsToDateTime(f.data.Samples[1].SampleDateTime / 1000).toString(QStringLiteral("MM/dd/yyyy"));
    QCOMPARE(lines, QStringList({"Sample ID = 102", "Date = " + date, "Alkalinity = 30 + 61 (1 + 1)",
                                 "S04 = 48 (1)", "Cl = 35.5 (1)", "Ca = 80.2 (4)", "Mg = 24.3 (2)", "Na = 23 (1)",
                                 "K = 39.1 (1)"}));
    QCOMPARE(f.plot->PickedId(), QStringLiteral("102"));
}

void TestXPiperSamplesPlot::rowWithoutTableRowIsNoCandidate()
{
    Fixture f(2);
    // The pointer on the third sample, which has no control-table row.
    const PiperDiagramPoints points = PiperDiagramPoints::Of(ComputePiperComposition(f.data.Samples[2]));
    f.plot->SetPointer(QPoint(int(points.cation.x() + 1100), int(points.cation.y() + 1000)), true);
    pipertest::Record([&](QPainter* p) { f.plot->DrawReadOut(p); });
    QVERIFY(!f.plot->PickedId().isEmpty());
    QVERIFY(f.plot->PickedId() != QStringLiteral("103"));
    // Switched off, a row is no candidate either.
    f.table->item(0, 0)->setData(Qt::CheckStateRole, Qt::Unchecked);
    f.table->item(1, 0)->setData(Qt::CheckStateRole, Qt::Unchecked);
    pipertest::Record([&](QPainter* p) { f.plot->DrawReadOut(p); });
    QVERIFY(f.plot->PickedId().isEmpty());
}

QMX_TEST_MAIN(TestXPiperSamplesPlot)
#include "tst_xpipersamplesplot.moc"
