// The groundwater data tables' sort orders: each proxy's columns compare as
// edit-role numbers, display texts, display integers or by the base rule,
// so that "9" sorts before "10" where the column says numbers or integers
// and after it where it says text.
#include "layers/common/gwcolumnsortproxymodel.h"
#include "layers/groundwater/xgwlevelproxymodel.h"

#include <QIdentityProxyModel>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

namespace {
// A one-column-of-interest model: display texts with numeric edit values
// that sort the other way round from the texts.
std::unique_ptr<QStandardItemModel> Model(int column)
{
    auto model = std::make_unique<QStandardItemModel>(3, column + 1);
    const struct
    {
        const char* display;
        double edit;
    } rows[] = {{"10", 1.0}, {"9", 3.0}, {"b", 2.0}};
    for (int r = 0; r < 3; ++r) {
        auto* item = new QStandardItem;
        item->setData(QString::fromLatin1(rows[r].display), Qt::DisplayRole);
        model->setItem(r, column, item);
        // The edit role of QStandardItem is the display role: keep numbers
        // in a role of their own and hand them out as edit values below.
        item->setData(rows[r].edit, Qt::UserRole + 1);
    }
    return model;
}

// Hands the numeric role out as the edit role, as the groundwater models do.
class EditValues : public QIdentityProxyModel
{
public:
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::EditRole)
            return QIdentityProxyModel::data(index, Qt::UserRole + 1);
        return QIdentityProxyModel::data(index, role);
    }
};

enum Proxy { Level, Production, Efficiency };
} // namespace

class TestGWColumnSortProxy : public QObject
{
    Q_OBJECT
private slots:
    void order_data();
    void order();
};

void TestGWColumnSortProxy::order_data()
{
    QTest::addColumn<int>("proxy");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    const QStringList byNumber{"10", "b", "9"}; // edit values 1, 2, 3
    const QStringList byText{"10", "9", "b"};
    const QStringList byInteger{"b", "9", "10"}; // "b" reads as 0
    QTest::newRow("production start") << int(Production) << 0 << byNumber;
    QTest::newRow("production rate") << int(Production) << 3 << byNumber;
    QTest::newRow("production method") << int(Production) << 4 << byText;
    QTest::newRow("production provider") << int(Production) << 6 << byText;
    QTest::newRow("production tracking id") << int(Production) << 7 << byInteger;
    QTest::newRow("production record id") << int(Production) << 9 << byInteger;
    QTest::newRow("production dubious: base") << int(Production) << 5 << byText;
    QTest::newRow("efficiency test value") << int(Efficiency) << 3 << byNumber;
    QTest::newRow("efficiency tracking id") << int(Efficiency) << 13 << byInteger;
    QTest::newRow("efficiency provider: base") << int(Efficiency) << 14 << byText;
    QTest::newRow("efficiency record id") << int(Efficiency) << 16 << byInteger;
    QTest::newRow("level elevation") << int(Level) << 1 << byNumber;
    QTest::newRow("level provider") << int(Level) << 5 << byText;
    QTest::newRow("level record id") << int(Level) << 10 << byInteger;
}

void TestGWColumnSortProxy::order()
{
    QFETCH(int, proxy);
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    auto model = Model(column);
    EditValues edits;
    edits.setSourceModel(model.get());
    std::unique_ptr<QSortFilterProxyModel> sorter;
    switch (proxy) {
    case Level:
        sorter = std::make_unique<XGWLevelProxyModel>();
        break;
    case Production:
        sorter = std::make_unique<GWProductionProxyModel>();
        break;
    default:
        sorter = std::make_unique<XWellEfficiencyProxyModel>();
        break;
    }
    sorter->setSourceModel(&edits);
    sorter->sort(column, Qt::AscendingOrder);
    QStringList got;
    for (int r = 0; r < sorter->rowCount(); ++r)
        got << sorter->index(r, column).data().toString();
    QCOMPARE(got, ascending);
}

QTEST_GUILESS_MAIN(TestGWColumnSortProxy)
#include "tst_gwcolumnsortproxy.moc"
