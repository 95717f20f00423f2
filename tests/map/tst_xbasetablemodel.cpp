// The base table model: the flat cell store, the editor types' display,
// check state, flags and edits, row marks and the header.
#include "qmxtest.h"

#include "map/xbasetablemodel.h"

#include <QMetaEnum>
#include <QSignalSpy>

namespace {
// A model over one row per value list; AcceptEdit refuses the text "no".
class Model : public XBaseTableModel
{
public:
    // The editor list has to be stored before SetupColumns runs, as that reads it. Called from
    // this constructor, the virtual call reaches this class's own version. The numbers are values
    // of XEnum::EditorTypes, one for each column.
    explicit Model(const QList<qint32>& editors) : XBaseTableModel(nullptr)
    {
        m_editors = editors;
        SetupColumns();
    }
    bool SetupColumns() override
    {
        // A second call must not append the columns again, so it reports success and leaves.
        if (columnsReady)
            return true;
        for (int c = 0; c < m_editors.size(); ++c)
            AddColumn(QStringLiteral("c%1").arg(c), QStringLiteral("Column %1").arg(c),
                      XEnum::EditorTypes(m_editors.at(c)));
        // Only column 0 gets a tip; the header test relies on the others having none.
        columnToolTips << "first tip";
        columnsReady = true;
        return true;
    }
    // The untyped pointer must lead to a QList<QVariantList> with one value for each column in
    // every row; nothing checks this. The second argument is ignored. The cells change only
    // between the begin and end of the reset, so views drop their old indexes.
    void Fill(void* records, void*) override
    {
        beginResetModel();
        cells.clear();
        for (const QVariantList& row : *static_cast<QList<QVariantList>*>(records))
            AppendRow(row);
        endResetModel();
    }
    // One refused value is enough to test the path where an edit is turned down.
    bool AcceptEdit(const QModelIndex&, const QVariant& value) override { return value != QVariant("no"); }
    bool TextPairHook1(QString, QString) override { return false; }
    bool TextPairHook2(QString, QString) override { return true; }
    bool IsRowValid(int row) override { return !invalidRows.contains(row); }
    // Rows listed here count as not valid. Empty by default, so every row is valid unless a test
    // says otherwise.
    QList<int> invalidRows;

private:
    QList<qint32> m_editors;
};

// QIcon has no comparison, so icons are compared by their pixels. Images of different size are
// never equal, so the picture behind an icon has to come out at the same size as the expected one.
QImage IconImage(const QVariant& icon)
{
    return icon.value<QIcon>().pixmap(16, 16).toImage();
}
} // namespace

class TestXBaseTableModel : public QObject
{
    Q_OBJECT
private slots:
    void enumerationsByName();
    void rowCountCountsWholeRows_data();
    void rowCountCountsWholeRows();
    void cellsByEditorType_data();
    void cellsByEditorType();
    void editing();
    void editRefusedOrUnchanged();
    void checkStateStoresText();
    void rowMarks_data();
    void rowMarks();
    void header();
    void baseHooks();
};

// Other tests here pass editor types as bare numbers, so the numeric values matter as much as the
// names. The names must also be known to Qt's meta-object system for the look-up to work.
void TestXBaseTableModel::enumerationsByName()
{
    const QMetaEnum editors = QMetaEnum::fromType<XEnum::EditorTypes>();
    QCOMPARE(editors.keyCount(), 10);
    QCOMPARE(editors.keyToValue("ET_ReadOnlyColorSelector"), 9);
    QCOMPARE(QString(editors.valueToKey(5)), QString("ET_ReadOnly"));
    const QMetaEnum types = QMetaEnum::fromType<XEnum::DataTypes>();
    QCOMPARE(types.keyToValue("DT_uniqueidentifier"), 8);
    QCOMPARE(types.keyToValue("DT_Unknown"), 9);
}

// A row takes one entry more than there are columns, for its state, so three columns make 4
// entries. An incomplete last row does not count: 7 / 4 gives 1, 8 / 4 gives 2 and 11 / 4 still
// gives 2.
void TestXBaseTableModel::rowCountCountsWholeRows_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("rows");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("3 columns, 7 entries") << 7 << 1;
    QTest::newRow("3 columns, 8 entries") << 8 << 2;
    QTest::newRow("3 columns, 11 entries") << 11 << 2;
}

void TestXBaseTableModel::rowCountCountsWholeRows()
{
    QFETCH(int, entries);
    QFETCH(int, rows);
    Model model({5, 5, 5});
    // Entries 0, 4, 8 and so on are the row states and are set to 0; the others are cell values.
    for (int i = 0; i < entries; ++i)
        model.cells.append(i % 4 == 0 ? QVariant(0) : QVariant(i));
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.columnCount(), 3);
    // A row past the whole rows gives nothing.
    QVERIFY(!model.data(model.index(rows, 0), Qt::DisplayRole).isValid());
    // Indexes exist for the whole rows' cells alone, and cells have no children.
    for (int r = -1; r <= rows + 1; ++r)
        for (int c = -1; c <= 4; ++c) {
            const QModelIndex index = model.index(r, c);
            QCOMPARE(index.isValid(), r >= 0 && r < rows && c >= 0 && c < 3);
            if (index.isValid()) {
                QCOMPARE(index.row(), r);
                QCOMPARE(index.column(), c);
                QVERIFY(!model.index(0, 0, index).isValid());
            }
        }
}

// Each row gives an editor type, a stored value and what the model must answer for it. An invalid
// variant stands for "no answer", which differs from an empty text.
void TestXBaseTableModel::cellsByEditorType_data()
{
    QTest::addColumn<int>("editor");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("display");
    QTest::addColumn<QVariant>("edit");
    QTest::addColumn<QVariant>("check");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("checkable");
    const QVariant none;
    // Of the values tried, 1 and "True" count as checked, while 2 does not, so being non-zero is
    // not enough. A number is displayed as one blank and a text as an empty string, so the value
    // itself does not show beside the box.
    QTest::newRow("check box 1") << 0 << QVariant(1) << QVariant(" ") << QVariant(1) << QVariant(Qt::Checked)
                                 << false << true;
    QTest::newRow("check box True") << 0 << QVariant("True") << QVariant("") << QVariant("True")
                                    << QVariant(Qt::Checked) << false << true;
    QTest::newRow("check box 2") << 0 << QVariant(2) << QVariant(" ") << QVariant(2) << QVariant(Qt::Unchecked)
                                 << false << true;
    QTest::newRow("check box 0") << 0 << QVariant("0") << QVariant("") << QVariant("0") << QVariant(Qt::Unchecked)
                                 << false << true;
    QTest::newRow("combo box") << 1 << QVariant("Circle") << QVariant("Circle") << QVariant("Circle") << none
                               << true << false;
    // Display passes on the stored value as it is, while the edit role converts it to what the
    // editor works with: text for a line edit, a double or an int for the spin boxes.
    QTest::newRow("line edit") << 2 << QVariant(12) << QVariant(12) << QVariant("12") << none << true << false;
    QTest::newRow("double spin box") << 3 << QVariant("2.5") << QVariant("2.5") << QVariant(2.5) << none << true
                                     << false;
    QTest::newRow("spin box") << 4 << QVariant("7") << QVariant("7") << QVariant(7) << none << true << false;
    QTest::newRow("read only") << 5 << QVariant("x") << QVariant("x") << QVariant("x") << none << false << false;
    QTest::newRow("unknown") << 6 << QVariant("x") << QVariant("x") << QVariant("x") << none << false << false;
    QTest::newRow("colour") << 7 << QVariant("#ff0000") << none << QVariant("#ff0000") << none << true << false;
    // Shows its check state but cannot be toggled: the state comes from the data, the permission
    // from the flags.
    QTest::newRow("read-only check box") << 8 << QVariant(1) << none << QVariant(1) << QVariant(Qt::Checked) << false
                                         << false;
    QTest::newRow("read-only colour") << 9 << QVariant("#00ff00") << none << QVariant("#00ff00") << none << false
                                      << false;
}

void TestXBaseTableModel::cellsByEditorType()
{
    QFETCH(int, editor);
    QFETCH(QVariant, value);
    QFETCH(QVariant, display);
    QFETCH(QVariant, edit);
    QFETCH(QVariant, check);
    QFETCH(bool, editable);
    QFETCH(bool, checkable);
    Model model({editor});
    // One row with a single value, to match the one column.
    QList<QVariantList> rows = {{value}};
    model.Fill(&rows, nullptr);
    const QModelIndex index = model.index(0, 0);
    QCOMPARE(model.data(index, Qt::DisplayRole), display);
    QCOMPARE(model.data(index, Qt::EditRole), edit);
    QCOMPARE(model.data(index, Qt::CheckStateRole), check);
    // 0x81 is Qt::AlignLeft (0x01) together with Qt::AlignVCenter (0x80), the same for every
    // editor type.
    QCOMPARE(model.data(index, Qt::TextAlignmentRole), QVariant(0x81));
    QVERIFY(!model.data(index, Qt::ToolTipRole).isValid());
    const Qt::ItemFlags flags = model.flags(index);
    QCOMPARE(bool(flags & Qt::ItemIsEditable), editable);
    QCOMPARE(bool(flags & Qt::ItemIsUserCheckable), checkable);
    QVERIFY(flags & Qt::ItemIsEnabled);
    QVERIFY(flags & Qt::ItemIsSelectable);
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
}

void TestXBaseTableModel::editing()
{
    Model model({2, 2});
    QList<QVariantList> rows = {{"a", "b"}, {"c", "d"}};
    model.Fill(&rows, nullptr);
    QVERIFY(!model.IsModified());
    // Set up after Fill, so that only signals caused by the edits are counted.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The spy stores signal arguments as variants and needs the type registered to be able to do
    // so.
    qRegisterMetaType<Qt::Orientation>();
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    // An accepted edit stores the value, marks its row, sets the model's modified flag and sends
    // both signals.
    QVERIFY(model.setData(model.index(1, 1), "e", Qt::EditRole));
    QCOMPARE(model.Cell(1, 1), QVariant("e"));
    QCOMPARE(model.RowStateOf(1), int(XBaseTableModel::RowEdited));
    QCOMPARE(model.RowStateOf(0), 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), model.index(1, 1));
    QCOMPARE(changed.first().at(1).toModelIndex(), model.index(1, 1));
    QCOMPARE(header.size(), 1);
    QCOMPARE(header.first().at(0).value<Qt::Orientation>(), Qt::Vertical);
    // The header signal covers rows 0 to 1, all of them, although only row 1 was edited. The
    // vertical header has to hear of it because it draws the row marks.
    QCOMPARE(header.first().at(1).toInt(), 0);
    QCOMPARE(header.first().at(2).toInt(), 1);
    QVERIFY(model.IsModified());
    // Saving clears the modified flag only. The row marks are kept separately in the cell store.
    QVERIFY(model.SaveChanges());
    QVERIFY(!model.IsModified());
    // The mark stays until the rows are loaded again.
    QCOMPARE(model.RowStateOf(1), int(XBaseTableModel::RowEdited));
    model.Fill(&rows, nullptr);
    QCOMPARE(model.RowStateOf(1), 0);
    // The display role is not a way to write, and an invalid index has no cell to write to.
    QVERIFY(!model.setData(model.index(0, 0), "x", Qt::DisplayRole));
    QVERIFY(!model.setData(QModelIndex(), "x", Qt::EditRole));
}

void TestXBaseTableModel::editRefusedOrUnchanged()
{
    Model model({2});
    QList<QVariantList> rows = {{"same"}};
    model.Fill(&rows, nullptr);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A refused value returns false, whereas setting the value already there returns true. Neither
    // may send a signal or leave a mark, or a view would show changes that never happened.
    QVERIFY(!model.setData(model.index(0, 0), "no", Qt::EditRole));
    QVERIFY(model.setData(model.index(0, 0), "same", Qt::EditRole));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(model.RowStateOf(0), 0);
    QVERIFY(!model.IsModified());
    QCOMPARE(model.Cell(0, 0), QVariant("same"));
}

void TestXBaseTableModel::checkStateStoresText()
{
    // Whatever the column's editor type, and without asking AcceptEdit.
    Model model({5, 0});
    // The first cell already holds the text that AcceptEdit refuses, and its column is read-only;
    // the check state is stored all the same.
    QList<QVariantList> rows = {{"no", 0}};
    model.Fill(&rows, nullptr);
    QVERIFY(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.Cell(0, 0), QVariant(QString("1")));
    // Comparing variants may convert between number and text, so the stored type is checked as
    // well.
    QCOMPARE(model.Cell(0, 0).type(), QVariant::String);
    QVERIFY(model.setData(model.index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(model.Cell(0, 1), QVariant(QString("0")));
    QCOMPARE(model.RowStateOf(0), int(XBaseTableModel::RowEdited));
    QVERIFY(model.IsModified());
    // The way back: the text "1" just stored must read as checked again.
    QVERIFY(model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.data(model.index(0, 1), Qt::CheckStateRole), QVariant(Qt::Checked));
}

// The state is a set of bits: 1 deleted, 2 edited, 4 new. One icon is shown, chosen in a fixed
// order: not valid before new, new before deleted, deleted before edited. State 5 is 4 + 1, both
// new and deleted, and shows the icon for new.
void TestXBaseTableModel::rowMarks_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("icon");
    QTest::newRow("plain") << 0 << true << "";
    QTest::newRow("edited") << 2 << true << ":/Image/Image/pen.png";
    QTest::newRow("deleted") << 1 << true << ":/Image/Image/delete.png";
    QTest::newRow("deleted and edited") << 3 << true << ":/Image/Image/delete.png";
    QTest::newRow("new") << 4 << true << ":/Image/Image/new1.png";
    QTest::newRow("new and deleted") << 5 << true << ":/Image/Image/new1.png";
    QTest::newRow("not valid") << 4 << false << ":/Image/Image/warning.png";
}

void TestXBaseTableModel::rowMarks()
{
    QFETCH(int, state);
    QFETCH(bool, valid);
    QFETCH(QString, icon);
    Model model({5});
    // Writes the store directly, state first and then the single cell, because rows loaded through
    // Fill start with state 0.
    model.cells = {state, "value"};
    if (!valid)
        model.invalidRows = {0};
    const QVariant mark = model.headerData(0, Qt::Vertical, Qt::DecorationRole);
    if (icon.isEmpty()) {
        QVERIFY(!mark.isValid());
        return;
    }
    const QImage expected = QPixmap(icon).toImage();
    // Guards against a missing resource: two null images would compare equal and the test would
    // pass without an icon.
    QVERIFY2(!expected.isNull(), qPrintable(icon));
    QCOMPARE(IconImage(mark), expected);
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
}

void TestXBaseTableModel::header()
{
    Model model({5, 5});
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole), QVariant("Column 1"));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole), QVariant("first tip"));
    QVERIFY(!model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole), QVariant(0x81));
    // Sections outside the columns, on either side, give an invalid variant instead of reading
    // past the lists.
    QVERIFY(!model.headerData(-1, Qt::Horizontal, Qt::DisplayRole).isValid());
    QVERIFY(!model.headerData(5, Qt::Horizontal, Qt::DisplayRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    // What AddColumn fills in when only name, title and editor are given: width 100, type varchar,
    // a running index and an empty text. The lists run in parallel, one entry for each column.
    QCOMPARE(model.columnWidths, QList<qint32>({100, 100}));
    QCOMPARE(model.columnDataTypes, QList<qint32>({XEnum::DT_varchar, XEnum::DT_varchar}));
    QCOMPARE(model.columnIndexes, QList<int>({0, 1}));
    QCOMPARE(model.columnTexts, QStringList({"", ""}));
    // The column set-up runs once.
    model.SetupColumns();
    QCOMPARE(model.columnCount(), 2);
}

void TestXBaseTableModel::baseHooks()
{
    Model model({2, 4});
    QList<QVariantList> rows = {{"a", 1}};
    model.Fill(&rows, nullptr);
    // Overwrites the editor type of every column, so the line edit and the spin box set above are
    // not remembered in that list.
    model.SetReadOnly();
    QCOMPARE(model.columnEditorTypes, QList<qint32>({XEnum::ET_ReadOnly, XEnum::ET_ReadOnly}));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    // In the base class these calls report success without touching the data: the row count stays
    // at 1 after both the removal and the insertion. A model that really changes rows has to
    // override them.
    QVERIFY(model.UpdateField("f", "v", "c"));
    QVERIFY(model.RemoveRow(0, QModelIndex()));
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.insertRows(0, 3));
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.RowHook(0));
    QVERIFY(model.AreRowsValid());
    model.SetFirstText("first");
    model.SetSecondText("second");
    QCOMPARE(model.firstText, QString("first"));
    QCOMPARE(model.secondText, QString("second"));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Emptying the model is announced as one reset, not as separate row removals.
    model.ClearRows();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(reset.size(), 1);
    model.SetModified(true);
    QVERIFY(model.IsModified());
}

// Supplies the entry point; the moc output for the class above has to be included after it.
QMX_TEST_MAIN(TestXBaseTableModel)
#include "tst_xbasetablemodel.moc"
