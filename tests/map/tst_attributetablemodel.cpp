// The attribute table's model: what the layer fills, the roles the table
// shows, sorting through the proxy, finding a feature's row, the workbook
// (read back with openpyxl) and the point zoom scale.
#include "qmxtest.h"

#include "attributelayer.h"
#include "map/xattributetableproxymodel.h"
#include "map/xmapstate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>

namespace {
// The workbook's first sheet as rows of cells, through openpyxl (xlrd for
// the binary format).
QJsonArray ReadWorkbook(const QString& path, QString* sheetName)
{
    // Both branches leave the same four names (name, rows, bold, fill) behind, so the last line
    // prints one JSON object of the same shape for either format. The xlrd branch asks for
    // formatting_info because the font and colour tables it reads next are filled only then. It
    // puts FF before the RGB digits so that its fill text matches the ARGB text openpyxl gives.
    const char* script =
        "import json, sys\n"
        "if sys.argv[1].lower().endswith('.xls'):\n"
        "    import xlrd\n"
        "    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "    sheet = book.sheet_by_index(0)\n"
        "    rows = [sheet.row_values(r) for r in range(sheet.nrows)]\n"
        "    xf = book.xf_list[sheet.cell_xf_index(0, 0)]\n"
        "    bold = bool(book.font_list[xf.font_index].bold)\n"
        "    rgb = book.colour_map.get(xf.background.pattern_colour_index)\n"
        "    fill = 'FF%02X%02X%02X' % rgb if xf.background.fill_pattern == 1 and rgb else None\n"
        "    name = sheet.name\n"
        "else:\n"
        "    import openpyxl\n"
        "    book = openpyxl.load_workbook(sys.argv[1])\n"
        "    sheet = book.worksheets[0]\n"
        "    rows = [[c.value for c in row] for row in sheet.iter_rows()]\n"
        "    head = sheet.cell(1, 1)\n"
        "    bold = bool(head.font.b)\n"
        "    fill = head.fill.fgColor.rgb if head.fill.fill_type == 'solid' else None\n"
        "    name = sheet.title\n"
        "print(json.dumps({'name': name, 'rows': rows, 'bold': bold, 'fill': fill}))\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // The reader gets two minutes. On a timeout or a Python error the function returns an empty
    // array and leaves sheetName untouched, so the caller's comparisons fail while the log shows
    // Python's own message.
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    const QJsonObject answer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    // Name, weight and fill are joined with bars so that one comparison covers all three. A first
    // cell without a solid fill arrives as JSON null, which toString() turns into an empty last
    // part.
    if (sheetName)
        *sheetName = answer.value(QStringLiteral("name")).toString() + QLatin1Char('|')
                     + (answer.value(QStringLiteral("bold")).toBool() ? QStringLiteral("bold") : QStringLiteral("plain"))
                     + QLatin1Char('|') + answer.value(QStringLiteral("fill")).toString();
    return answer.value(QStringLiteral("rows")).toArray();
}
} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows. Every test builds its own layer and model, so no state passes from one to
// the next.
class TestAttributeTableModel : public QObject
{
    Q_OBJECT
private slots:
    void filledByTheLayer();
    void roles_data();
    void roles();
    void sorting_data();
    void sorting();
    void numbersSortByValue_data();
    void numbersSortByValue();
    void textsSortAsTheBaseProxy_data();
    void textsSortAsTheBaseProxy();
    void rowOfFeature_data();
    void rowOfFeature();
    void workbook_data();
    void workbook();
    void pointZoomScale_data();
    void pointZoomScale();
};

// The constructor already fills the model from the layer, so the counts can be checked without
// another call. The column count of 6 includes the hidden column, since the model only lists it in
// hiddenColumns.
void TestAttributeTableModel::filledByTheLayer()
{
    AttributeLayer layer(5);
    AttributeTableModel model(&layer);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Longitude"));
    QCOMPARE(model.idColumn, 0);
    QCOMPARE(model.hiddenColumns, QList<int>{5});
    QCOMPARE(model.dataObject, static_cast<ZObjectData*>(&layer));
    // An empty layer, and no layer.
    AttributeLayer none(0);
    // With zero features the layer's loop never runs, so its remainder by count is not evaluated.
    QCOMPARE(AttributeTableModel(&none).rowCount(), 0);
    QCOMPARE(AttributeTableModel().rowCount(), 0);
    // Filling again replaces every row.
    layer.count = 3;
    model.SetupColumns();
    QCOMPARE(model.rowCount(), 3);
    // Id 1004 belonged to the fifth row of the first fill. With three features the ids end at
    // 1002, so finding it here would mean that old rows or an old lookup survived the second fill.
    QCOMPARE(model.RowOfFeature(QStringLiteral("1004")), -1);
}

// The expected values follow from a layer of four features, the number that roles() creates.
void TestAttributeTableModel::roles_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("id shown") << 1 << 0 << int(Qt::DisplayRole) << QVariant(QStringLiteral("1001"));
    QTest::newRow("id edited as stored") << 1 << 0 << int(Qt::EditRole) << QVariant(QStringLiteral("1001"));
    // Row 2 has longitude -120 + 2 * 0.0001, which the layer writes as text with six decimals.
    QTest::newRow("longitude") << 2 << 2 << int(Qt::DisplayRole) << QVariant(QStringLiteral("-119.999800"));
    // The first of four features has depth (4 - 0) * 1.5 = 6. It is stored as a number, unlike the
    // coordinates.
    QTest::newRow("depth") << 0 << 4 << int(Qt::DisplayRole) << QVariant(6.0);
    QTest::newRow("aligned left") << 0 << 1 << int(Qt::TextAlignmentRole) << QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    // An invalid QVariant is expected here. A valid value for this role would make the view draw a
    // check box in the cell.
    QTest::newRow("no check box") << 0 << 1 << int(Qt::CheckStateRole) << QVariant();
    QTest::newRow("no tool tip") << 0 << 1 << int(Qt::ToolTipRole) << QVariant();
}

void TestAttributeTableModel::roles()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, expected);
    AttributeLayer layer(4);
    AttributeTableModel model(&layer);
    QCOMPARE(model.data(model.index(row, column), role), expected);
    // Read-only: selectable, not editable.
    const Qt::ItemFlags flags = model.flags(model.index(row, column));
    QVERIFY(flags & Qt::ItemIsSelectable);
    QVERIFY(!(flags & Qt::ItemIsEditable));
}

void TestAttributeTableModel::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("ids");
    // Five features: names Well 00000, 00004, 00003, 00002, 00001 for ids
    // 1000 .. 1004; depths 7.5, 6, 4.5, 3, 1.5.
    QTest::newRow("id ascending") << 0 << int(Qt::AscendingOrder) << QStringList{"1000", "1001", "1002", "1003", "1004"};
    QTest::newRow("id descending") << 0 << int(Qt::DescendingOrder) << QStringList{"1004", "1003", "1002", "1001", "1000"};
    // The names come from (i * 7919) % 5, which is 0, 4, 3, 2, 1 for the five rows. Sorting by
    // name therefore keeps 1000 first and reverses the rest, an order that neither the id nor the
    // depth column gives.
    QTest::newRow("name") << 1 << int(Qt::AscendingOrder) << QStringList{"1000", "1004", "1003", "1002", "1001"};
    QTest::newRow("depth") << 4 << int(Qt::AscendingOrder) << QStringList{"1004", "1003", "1002", "1001", "1000"};
}

void TestAttributeTableModel::sorting()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, ids);
    AttributeLayer layer(5);
    AttributeTableModel model(&layer);
    // The model keeps the layer's row order and the proxy does the sorting, so rows have to be
    // mapped between the two.
    XAttributeTableProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(column, Qt::SortOrder(order));
    QStringList sorted;
    for (int r = 0; r < proxy.rowCount(); ++r)
        sorted << proxy.index(r, 0).data().toString();
    QCOMPARE(sorted, ids);
    // The proxy's row of a feature follows the sort.
    const int source = model.RowOfFeature(ids.first());
    // The first expected id must come out in proxy row 0. In the descending id case, for example,
    // 1004 is source row 4 and proxy row 0.
    QCOMPARE(proxy.mapFromSource(model.index(source, 0)).row(), 0);
}

void TestAttributeTableModel::numbersSortByValue_data()
{
    // Column -1: the id column, which the layer keeps in text order.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("depths");
    QTest::addColumn<QStringList>("sorted");
    // As texts these would sort 1, 10, 100, 1000, 989, 99, 998, 999, so the expected order can
    // only come from comparing values.
    const QStringList ids = {"1000", "1", "100", "10", "99", "989", "999", "998"};
    QTest::newRow("ids ascending") << 0 << int(Qt::AscendingOrder) << ids << QStringList()
                                   << QStringList{"1", "10", "99", "100", "989", "998", "999", "1000"};
    QTest::newRow("ids descending") << 0 << int(Qt::DescendingOrder) << ids << QStringList()
                                    << QStringList{"1000", "999", "998", "989", "100", "99", "10", "1"};
    // An empty text counts as lower than any number, so it comes before -1.25 when ascending.
    QTest::newRow("depths as text, one missing")
        << 4 << int(Qt::AscendingOrder) << QStringList() << QStringList{"12.50", "", "3.00", "-1.25", "100.00"}
        << QStringList{"", "-1.25", "3.00", "12.50", "100.00"};
    // In descending text order 9.75 would come first and 1200.40 last, the reverse of what the
    // values give for those two.
    QTest::newRow("elevations descending")
        << 4 << int(Qt::DescendingOrder) << QStringList() << QStringList{"85.10", "850.00", "9.75", "1200.40"}
        << QStringList{"1200.40", "850.00", "85.10", "9.75"};
    // A layer that keeps its ids in text order (weather stations).
    QTest::newRow("ids kept as text") << -1 << int(Qt::AscendingOrder) << QStringList{"10", "9", "100", "1"}
                                      << QStringList() << QStringList{"1", "10", "100", "9"};
    // One id that is no number: the whole column stays in text order.
    QTest::newRow("ids with a text id") << 0 << int(Qt::AscendingOrder) << QStringList{"10", "9", "A7", "100"}
                                        << QStringList() << QStringList{"10", "100", "9", "A7"};
    // Equal values keep their row order, whichever way the column sorts.
    QTest::newRow("equal depths ascending")
        << 4 << int(Qt::AscendingOrder) << QStringList() << QStringList{"3", "", "3.0", "1", "", "03"}
        << QStringList{"", "", "1", "3", "3.0", "03"};
    // The three spellings of the value 3 make the order of equal rows visible: 3, 3.0 and 03 stay
    // in that order although the sort runs downwards. The empty cells, lowest of all, move to the
    // end.
    QTest::newRow("equal depths descending")
        << 4 << int(Qt::DescendingOrder) << QStringList() << QStringList{"3", "", "3.0", "1", "", "03"}
        << QStringList{"3", "3.0", "03", "1", "", ""};
}

void TestAttributeTableModel::numbersSortByValue()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, depths);
    QFETCH(QStringList, sorted);
    // The longer list sets the number of rows. The other list is empty in each data row, so the
    // layer makes up that column's values itself.
    AttributeLayer layer(qMax(ids.size(), depths.size()));
    layer.ids = ids;
    layer.depths = depths;
    AttributeTableModel model(&layer);
    // Column -1 becomes column 0 marked as text order. The mark is set before the proxy gets the
    // model, so that the first sort already sees it. The layer's fill does not touch
    // textOrderColumns.
    if (column < 0) {
        column = 0;
        model.textOrderColumns = {0};
    }
    XAttributeTableProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(column, Qt::SortOrder(order));
    QStringList shown;
    for (int r = 0; r < proxy.rowCount(); ++r)
        shown << proxy.index(r, column).data().toString();
    QCOMPARE(shown, sorted);
    // A new fill that brings a text into the column sorts it as text again.
    if (column == 0 && model.textOrderColumns.isEmpty() && sorted.first() == QLatin1String("1")) {
        // Just the "ids ascending" row gets here. The id 1 in the second row turns into X1, which
        // is no number, so the column falls back to text order and 10 comes first.
        layer.ids[1] = QStringLiteral("X1");
        model.SetupColumns();
        proxy.sort(0, Qt::AscendingOrder);
        QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("10"));
    }
}

void TestAttributeTableModel::textsSortAsTheBaseProxy_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("caseSensitivity");
    QTest::addColumn<bool>("localeAware");
    // Two settings each for locale, case and order give eight rows, with names such as "plain,
    // case, ascending".
    for (const bool localeAware : {false, true}) {
        for (const int cs : {int(Qt::CaseSensitive), int(Qt::CaseInsensitive)}) {
            for (const int order : {int(Qt::AscendingOrder), int(Qt::DescendingOrder)}) {
                const QByteArray name = QByteArray(localeAware ? "locale, " : "plain, ")
                                      + (cs == Qt::CaseSensitive ? "case, " : "no case, ")
                                      + (order == Qt::AscendingOrder ? "ascending" : "descending");
                QTest::newRow(name.constData()) << order << cs << localeAware;
            }
        }
    }
}

// A text column read once for the sort comes out in the order the base proxy
// gives when it compares the values itself, equal texts in their row order.
void TestAttributeTableModel::textsSortAsTheBaseProxy()
{
    QFETCH(int, order);
    QFETCH(int, caseSensitivity);
    QFETCH(bool, localeAware);
    // The NUL is added as a QString because a NUL inside a char literal would end the text when it
    // is converted.
    const QString nul(QChar(0));
    const QList<QStringList> columns = {
        {"b", "B", "a", "A", "\u00e9t\u00e9", "ete", "b", "", "Z", "a b", "ab", "\U0001F4A7", "10", "9"},
        // Texts alike in their first four or eight units, around those
        // lengths, with a NUL unit, surrogates and repeats.
        {"MW-0001-A", "MW-0001", "MW-0001-B", "MW-0001", "MW-00", "MW-0", "MW-0001" + nul, "MW-0" + nul + "1",
         "MW-00011", "MW-0001-A", "\U0001F4A7abcdefg", "\U0001F4A7abcdefh", "\uFFFFabc", "\uFFFF", "MW",
         "mw-0001", "MW-0001-a", "MW-0001" + nul + nul, "", "MW-0001-A"},
    };
    for (const QStringList& texts : columns) {
        AttributeLayer layer(texts.size());
        layer.ids = texts;
        AttributeTableModel model(&layer);
        XAttributeTableProxyModel ours;
        QSortFilterProxyModel base;
        // Both proxies get the same settings and the same model, so a difference in the result can
        // only come from how they compare.
        for (QSortFilterProxyModel* proxy : {static_cast<QSortFilterProxyModel*>(&ours), &base}) {
            proxy->setSortCaseSensitivity(Qt::CaseSensitivity(caseSensitivity));
            proxy->setSortLocaleAware(localeAware);
            proxy->setSourceModel(&model);
            proxy->sort(0, Qt::SortOrder(order));
        }
        QCOMPARE(model.rowCount(), texts.size());
        // Source rows are compared instead of texts. The first list has "b" in rows 0 and 6, and
        // two swapped equal texts would go unnoticed if only the texts were compared.
        QList<int> oursRows, baseRows;
        for (int r = 0; r < model.rowCount(); ++r) {
            oursRows << ours.mapToSource(ours.index(r, 0)).row();
            baseRows << base.mapToSource(base.index(r, 0)).row();
        }
        QCOMPARE(oursRows, baseRows);
    }
}

// A thousand features have the ids 1000 to 1999, so 2000 is the first id past the end. Unknown and
// empty ids both give -1.
void TestAttributeTableModel::rowOfFeature_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("row");
    QTest::newRow("first") << "1000" << 0;
    QTest::newRow("last") << "1999" << 999;
    QTest::newRow("middle") << "1500" << 500;
    QTest::newRow("unknown") << "2000" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestAttributeTableModel::rowOfFeature()
{
    QFETCH(QString, id);
    QFETCH(int, row);
    AttributeLayer layer(1000);
    AttributeTableModel model(&layer);
    QCOMPARE(model.RowOfFeature(id), row);
}

// A name ending in xlsx, in either case, or in xls is kept. Anything else gets .xlsx appended, and
// a different suffix is not replaced: table.txt becomes table.txt.xlsx.
void TestAttributeTableModel::workbook_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no suffix") << "table" << "table.xlsx";
    QTest::newRow("xlsx") << "table.XLSX" << "table.XLSX";
    QTest::newRow("other suffix") << "table.txt" << "table.txt.xlsx";
    QTest::newRow("binary format") << "table.xls" << "table.xls";
}

void TestAttributeTableModel::workbook()
{
    QFETCH(QString, name);
    QFETCH(QString, saved);
    // The reader is chosen by the name the file will be saved under. The test is for the exact
    // ending .xls, which does not match .xlsx.
    const char* reader = saved.endsWith(QLatin1String(".xls")) ? "import xlrd" : "import openpyxl";
    // A trial import tells a missing Python module apart from a bad workbook: the first skips the
    // row, the second fails it later.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(reader)}) != 0)
        QSKIP("The workbook reader for Python is not installed (scripts/install-deps.sh).");
    QTemporaryDir dir;
    AttributeLayer layer(4);
    AttributeTableModel model(&layer);
    // The window's sort order does not reach the workbook.
    XAttributeTableProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(0, Qt::DescendingOrder);

    QString path = dir.filePath(name);
    QString error;
    // The path is passed by pointer because WriteWorkbook changes it to the name it really used,
    // which the next line compares with the expected one.
    QVERIFY2(model.WriteWorkbook(path, &error), qPrintable(error));
    QCOMPARE(path, dir.filePath(saved));
    // The binary format is a compound document; the XML format a zip.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray magic = file.read(4);
    QCOMPARE(magic, saved.endsWith(QLatin1String(".xls")) ? QByteArray("\xD0\xCF\x11\xE0") : QByteArray("PK\x03\x04"));
    file.close();
    QString sheet;
    const QJsonArray rows = ReadWorkbook(path, &sheet);
    QCOMPARE(sheet, QStringLiteral("Sheet1|bold|FFFFFF00"));
    // One row of titles and four features.
    QCOMPARE(rows.size(), 5);
    // The hidden column is left out; the others stay contiguous.
    QCOMPARE(rows.at(0).toArray().toVariantList(),
             (QVariantList{"Well ID", "Name", "Longitude", "Latitude", "Depth"}));
    // The ids must run upwards from 1000 although the proxy is sorted downwards.
    for (int r = 0; r < 4; ++r) {
        const QJsonArray row = rows.at(r + 1).toArray();
        QCOMPARE(row.size(), 5);
        QCOMPARE(row.at(0).toString(), QString::number(1000 + r));
        QVERIFY(row.at(1).isString());
        // The layer gives the longitude as text, but column 2 is listed in numericColumns, so the
        // workbook must hold a number that a spreadsheet can calculate with.
        QVERIFY(row.at(2).isDouble());
        QCOMPARE(row.at(2).toDouble(), -120.0 + r * 0.0001);
        // Depth keeps index 4 because the hidden column comes after it. The four values are 6,
        // 4.5, 3 and 1.5.
        QCOMPARE(row.at(4).toDouble(), (4 - r) * 1.5);
    }
}

// In each row that gives 550 the smaller factor that is not zero is 2, whichever axis it is on. A
// zero beside a usable factor is passed over, and two zeros give 1.1.
void TestAttributeTableModel::pointZoomScale_data()
{
    QTest::addColumn<double>("fx");
    QTest::addColumn<double>("fy");
    QTest::addColumn<double>("scale");
    QTest::newRow("2 and 4") << 2.0 << 4.0 << 550.0;
    QTest::newRow("4 and 2") << 4.0 << 2.0 << 550.0;
    QTest::newRow("both zero") << 0.0 << 0.0 << 1.1;
    QTest::newRow("width zero") << 0.0 << 2.0 << 550.0;
    QTest::newRow("square window") << 2.0 << 2.0 << 550.0;
    QTest::newRow("wide window") << 2.6667 << 2.0 << 550.0;
}

void TestAttributeTableModel::pointZoomScale()
{
    QFETCH(double, fx);
    QFETCH(double, fy);
    QFETCH(double, scale);
    QCOMPARE(XMapState::PointZoomScale(fx, fy), scale);
    // The overload without arguments reads the view scales stored in the state and must agree with
    // the static one. This state is not installed, so nothing else sees its values.
    XMapState state;
    state.viewScaleX = fx;
    state.viewScaleY = fy;
    QCOMPARE(state.PointZoomScale(), scale);
}

// The moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
QMX_TEST_MAIN(TestAttributeTableModel)
#include "tst_attributetablemodel.moc"
