// Map captions: the record and its round trip through a saved document
// (a damaged row skipped with a warning), "Caption #n" naming, the text
// widget built from the record, snapping while dragging, and the setting
// pane changing the caption as its rows change.
#include "qmxtest.h"
#include "tests/layers/mapwindow.h"
#include "tests/map/canvastest.h"

#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "data/xmessagesink.h"
#include "data/xruntimelogsink.h"
#include "layers/captions/xcaptionfolder.h"
#include "layers/captions/xcaptionitem.h"
#include "layers/captions/xcaptionsettingtable.h"
#include "layers/captions/xvtktextrepresentation.h"
#include "layers/captions/zcaptiondata.h"
#include "store/filemenu.h"
#include "store/objectstore.h"
#include "tree/xcombobox.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xslidercontrol.h"

#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vtkCommand.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <cmath>

namespace {

// Gives the record values that differ from the defaults which recordLayout checks, so a field that
// is skipped on writing or reading shows up. The positions and sizes are binary fractions (0.125,
// 0.0625), which doubles hold exactly.
void FillSample(ZCaptionData& d)
{
    d.name = QStringLiteral("Title");
    // The doubled backslash leaves a backslash and the letter n in the string, two characters and
    // no line break. The record keeps this typed form; the break is made when the text actor is
    // filled, as lineBreaks checks.
    d.CaptionText() = QStringLiteral("Kern County\\nGroundwater levels");
    d.classTag = QStringLiteral("spare");
    d.position.x = 0.125;
    d.position.y = 0.5;
    d.size.x = 0.25;
    d.size.y = 0.0625;
    d.colour = QColor(10, 20, 30);
    d.opacity = 70;
    d.fontFamily = 2;
    d.fontWeight = 1;
    d.fontStyle = 1;
    d.alignment = 2;
    d.textShadow = true;
    d.sizeSet = true;
    d.addedToMap = false;
    d.itemExpanded = true;
    d.switchedOn = false;
    d.interaction = false;
}

// Gives the bytes of one saved record. Write puts the key "Caption" first, so the result can go to
// AddBytes or to a stream from which the key is read before Read is called.
QByteArray Written(ZCaptionData& d)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(FileMenu::StreamVersion);
    d.Write(out);
    return bytes;
}

// Hands a row to the tree as the document reader does.
void AddBytes(XObjectList& tree, const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(FileMenu::StreamVersion);
    QString key;
    in >> key;
    // The stream is handed on with the key already taken off, so the receiver starts at the
    // record's first field, the name.
    tree.addObject(key, in);
}

// Lists the folder's entries in tree order. A child of another class would come out as a null
// pointer, and the callers use the pointers unchecked, so the folder must hold captions alone.
QList<XCaptionItem*> Captions(XObjectList& tree)
{
    QList<XCaptionItem*> items;
    for (XItem* c : tree.Folder(XObjectList::CaptionFolderRow)->Children())
        items << qobject_cast<XCaptionItem*>(c);
    return items;
}

} // namespace

// Each test function, and each data row of one, runs between init and cleanup with a map window of
// its own, so no caption is carried over from one case to the next.
class TestCaptions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordLayout();
    void truncatedRecordsMakeNoCaption_data();
    void truncatedRecordsMakeNoCaption();
    void documentRoundTrip();
    void numbering();
    void folderStatesAreRemembered();
    void menus();
    void newCaptionWidget();
    void lineBreaks();
    void textChangeKeepsWidthAndTop();
    void interactionOff();
    void unknownFontFamilyFallsBack();
    void snapping_data();
    void snapping();
    void mouseDragMovesTheCaption_data();
    void mouseDragMovesTheCaption();
    void settingPaneRows();
    void settingPaneChangesTheCaption();
    void blankNameOrTextRefused_data();
    void blankNameOrTextRefused();

private:
    XCaptionFolder* Folder() const;
    XCaptionItem* AddCaption();

    // Owns the window; the four raw pointers below point into it and hold good only from init
    // until cleanup resets it.
    std::unique_ptr<MapWindow> m_map;
    standin::TreeState* m_state = nullptr;
    XCanvas3D* m_canvas = nullptr;
    XObjectList* m_tree = nullptr;
    XSettingDockWindow* m_settingDock = nullptr;
    // Texts received by the message handler. init empties the list, so a test can compare its
    // exact content without clearing it first.
    QStringList m_messages;
    // Run-time log lines gathered over the whole run. init does not empty this list, so a test
    // that counts lines has to clear it itself, as unknownFontFamilyFallsBack does.
    QStringList m_log;
};

// Runs once, before the first window is made. The two handlers capture this object and stay
// installed for all the tests, filling the same two lists.
void TestCaptions::initTestCase()
{
    XCaptionFolder::Register();
    XMessageSink::SetHandler([this](XMessageSink::Kind, const QString&, const QString& text) { m_messages << text; });
    XRunTimeLogSink::SetHandler([this](const QString& message) { m_log << message; });
}

// The messages are cleared before the window is built, so a message given while it is being built
// still counts in the test that follows.
void TestCaptions::init()
{
    m_messages.clear();
    m_map = std::make_unique<MapWindow>();
    QVERIFY(m_map->Shown());
    m_canvas = m_map->canvas;
    m_tree = m_map->tree;
    m_settingDock = m_map->settingDock;
    m_state = &m_map->state;
    QVERIFY(Folder());
}

void TestCaptions::cleanup()
{
    m_map.reset();
}

XCaptionFolder* TestCaptions::Folder() const
{
    return qobject_cast<XCaptionFolder*>(m_tree->Folder(XObjectList::CaptionFolderRow));
}

// Adds a caption the way the folder's own command does and takes the last child as the new one,
// which relies on the folder appending new entries at the end.
XCaptionItem* TestCaptions::AddCaption()
{
    Folder()->AddXItem();
    return qobject_cast<XCaptionItem*>(Folder()->Children().last());
}

// Builds the expected bytes by hand, field by field, so a change in the order, the width or the
// type of a field fails here. documentRoundTrip could not notice that, since there writing and
// reading would change together.
void TestCaptions::recordLayout()
{
    ZCaptionData d;
    FillSample(d);
    QByteArray expected;
    {
        QDataStream out(&expected, QIODevice::WriteOnly);
        // The version is spelled out here, while Written takes FileMenu::StreamVersion. If that
        // constant moved to a version that encodes one of these types differently, the comparison
        // would fail.
        out.setVersion(QDataStream::Qt_4_8);
        // The version text "1.00" stands after the spare tag, not at the front. The opacity is a
        // double (70.0), and the four font and alignment numbers take 32 bits each.
        out << QStringLiteral("Caption") << QStringLiteral("Title") << QStringLiteral("Kern County\\nGroundwater levels")
            << QStringLiteral("spare") << QStringLiteral("1.00") << 0.125 << 0.5 << 0.25 << 0.0625
            << QColor(10, 20, 30) << 70.0 << qint32(2) << qint32(1) << qint32(1) << qint32(2);
        // The loop variable is a quint8, so each flag goes out as one byte; as plain ints they
        // would take four. The order is shadow, size set, added to map, expanded, switched on,
        // interaction.
        for (quint8 flag : {1, 1, 0, 1, 0, 0})
            out << flag;
    }
    QCOMPARE(Written(d), expected);

    // The defaults.
    ZCaptionData fresh;
    QCOMPARE(fresh.name, QStringLiteral("Caption"));
    QCOMPARE(fresh.CaptionText(), QStringLiteral("Caption"));
    QCOMPARE(fresh.position.x, 0.02);
    QCOMPARE(fresh.position.y, 0.88);
    QCOMPARE(fresh.colour, QColor(Qt::white));
    QCOMPARE(fresh.opacity, 100.0);
    QVERIFY(fresh.interaction);
    QVERIFY(!fresh.sizeSet);
}

void TestCaptions::truncatedRecordsMakeNoCaption_data()
{
    ZCaptionData d;
    FillSample(d);
    const QByteArray whole = Written(d);
    QTest::addColumn<QByteArray>("bytes");
    // A string is stored as a 4-byte length and two bytes a character, so the key "Caption" takes
    // 4 + 14 = 18 bytes and the record stops right after it.
    QTest::newRow("key only") << whole.left(4 + 14);
    // Of these 24 bytes the key takes 18. The other 6 hold the name's length and its first letter,
    // so the length promises more text than there is.
    QTest::newRow("in the name") << whole.left(24);
    // The last 30 bytes are the opacity (8), four 32-bit numbers (16) and six flags (6), so the
    // opacity is the first value missing.
    QTest::newRow("before the colour") << whole.left(whole.size() - 30);
    QTest::newRow("last flag missing") << whole.left(whole.size() - 1);
}

// Tries each cut twice: directly on the record, where the stream must report the failure, and
// through the tree, where no half-read caption may remain in the folder.
void TestCaptions::truncatedRecordsMakeNoCaption()
{
    QFETCH(QByteArray, bytes);
    ZCaptionData d;
    {
        QDataStream in(bytes);
        in.setVersion(FileMenu::StreamVersion);
        QString key;
        in >> key;
        d.Read(in);
        // QDataStream keeps its first error until it is reset, so checking once after the whole
        // Read catches a cut at any field.
        QVERIFY(in.status() != QDataStream::Ok);
    }
    AddBytes(*m_tree, bytes);
    QCOMPARE(Folder()->childCount(), 0);
}

// Saves two captions, clears the tree and opens the document again, then compares whole records.
// The first caption comes from a record and the second from the folder's command, so both ways of
// making one are covered.
void TestCaptions::documentRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("captions.quill"));
    ZCaptionData sample;
    FillSample(sample);
    AddBytes(*m_tree, Written(sample));
    XCaptionItem* second = AddCaption();
    second->CaptionData()->colour = QColor(200, 100, 0);
    second->CaptionData()->fontFamily = 1;
    second->Rebuild();
    QCOMPARE(Folder()->childCount(), 2);
    // The bytes are taken from the live entries just before saving, not from the sample, since an
    // entry may have changed its record when it was added to the map.
    const QByteArray firstBytes = Written(*Captions(*m_tree).at(0)->CaptionData());
    const QByteArray secondBytes = Written(*second->CaptionData());
    const QString secondName = second->CaptionData()->name;
    {
        FileMenu menu;
        menu.SetTree(m_tree);
        QCOMPARE(menu.WriteDocument(path), 0);
        menu.ClearDocument();
        QCOMPARE(Folder()->childCount(), 0);
        menu.OpenDocument(path);
    }
    QCOMPARE(Folder()->childCount(), 2);
    // The records are compared as hex text and looked up by content, so the test does not depend
    // on the order in which the rows come back.
    QStringList read;
    for (XCaptionItem* item : Captions(*m_tree))
        read << QString::fromLatin1(Written(*item->CaptionData()).toHex());
    QVERIFY(read.contains(QString::fromLatin1(firstBytes.toHex())));
    QVERIFY(read.contains(QString::fromLatin1(secondBytes.toHex())));
    for (XCaptionItem* item : Captions(*m_tree)) {
        // The tree entry must agree with the record it was loaded from: its label with the name,
        // its tick with switchedOn and its identifier with guid.
        QCOMPARE(item->text(0), item->CaptionData()->name);
        QCOMPARE(item->IsChecked(), item->CaptionData()->switchedOn);
        QCOMPARE(item->ObjectId(), item->CaptionData()->guid);
    }
    QVERIFY(m_messages.isEmpty());

    // A row that ends early is skipped with a warning; the other caption loads.
    {
        // The store lives in a block of its own, so it is closed before the menu opens the same
        // file below.
        ObjectStore store(path);
        QVector<ObjectStore::KeyedBlob> rows;
        QVERIFY(store.ReadAllBlobs(QStringLiteral("Objects"), rows));
        bool cut = false;
        for (const ObjectStore::KeyedBlob& row : rows) {
            // The "GlobalData" row is passed over because it is not one of the captions. The flag
            // stops after one damaged row, so the other caption stays whole.
            if (!cut && row.key != QStringLiteral("GlobalData")) {
                QVERIFY(store.WriteBlob(row.key, row.data.left(row.data.size() - 3), QStringLiteral("Objects")));
                cut = true;
            }
        }
        // Guards the rest of the test: if no row had been shortened, the counts below would say
        // nothing about damage.
        QVERIFY(cut);
    }
    {
        FileMenu menu;
        menu.SetTree(m_tree);
        // Takes away the two captions of the first loading; otherwise the count after opening
        // would include them.
        menu.ClearDocument();
        menu.OpenDocument(path);
    }
    QCOMPARE(Folder()->childCount(), 1);
    // The list was checked to be empty after the first loading, so this one message belongs to the
    // damaged row.
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(QStringLiteral("damaged")));
}

void TestCaptions::numbering()
{
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << AddCaption()->CaptionData()->name;
    QCOMPARE(names, (QStringList{"Caption #1", "Caption #2", "Caption #3"}));
    QCOMPARE(Folder()->Children().last()->text(0), QStringLiteral("Caption #3"));
    QCOMPARE(m_tree->currentItem(), static_cast<QTreeWidgetItem*>(Folder()->Children().last()));
    QVERIFY(Folder()->IsChecked());
    QVERIFY(Folder()->isExpanded());

    // Numbers 1 and 3 left: a new caption tries 3, finds it taken, takes 4.
    delete Folder()->Children().at(1);
    // The gap at number 2 is not filled. With two entries left the first try is 2 + 1 = 3, and the
    // search goes upwards from there.
    QCOMPARE(AddCaption()->CaptionData()->name, QStringLiteral("Caption #4"));
}

void TestCaptions::folderStatesAreRemembered()
{
    XCaptionFolder* folder = Folder();
    QCOMPARE(folder->TypeId(), 3026);
    QCOMPARE(folder->Key(), QStringLiteral("Caption"));
    QVERIFY(!folder->IsGroup());
    folder->setExpanded(true);
    QVERIFY(m_state->ExpandedFlag(XTreeState::CaptionFolderFlag));
    folder->SetVisible(false);
    QVERIFY(!m_state->CheckedFlag(XTreeState::CaptionFolderFlag));
    // The flags are set to the opposite of what the folder shows at this point (open and
    // unticked), so RestoreState has to change both for the checks below to pass. The accessors
    // give references, which is why they can be assigned to.
    m_state->ExpandedFlag(XTreeState::CaptionFolderFlag) = false;
    m_state->CheckedFlag(XTreeState::CaptionFolderFlag) = true;
    folder->RestoreState();
    QVERIFY(!folder->isExpanded());
    QVERIFY(folder->IsChecked());
}

void TestCaptions::menus()
{
    // MakeContextMenu hands over a new menu that the caller must delete, hence the smart pointers
    // throughout this test.
    std::unique_ptr<QMenu> empty(Folder()->MakeContextMenu());
    QCOMPARE(empty->actions().size(), 1);
    QCOMPARE(empty->actions().first()->text(), QStringLiteral("Add Caption..."));
    XCaptionItem* first = AddCaption();
    XCaptionItem* second = AddCaption();
    std::unique_ptr<QMenu> full(Folder()->MakeContextMenu());
    QStringList texts;
    for (QAction* a : full->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, (QStringList{"Add Caption...", "-", "Show All Items", "Hide All Items", "-", "Remove All Items"}));

    // The entry at the top offers no "Move Up" and the one at the bottom ends with it. Two
    // captions are the fewest that show both cases.
    std::unique_ptr<QMenu> top(first->MakeContextMenu());
    texts.clear();
    for (QAction* a : top->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, (QStringList{"Remove Item", "-", "Move Down"}));
    std::unique_ptr<QMenu> bottom(second->MakeContextMenu());
    QCOMPARE(bottom->actions().last()->text(), QStringLiteral("Move Up"));
    QCOMPARE(first->TypeId(), 102);
}

void TestCaptions::newCaptionWidget()
{
    XCaptionItem* item = AddCaption();
    ZCaptionData* d = item->CaptionData();
    QVERIFY(item->IsValid());
    QVERIFY(d->sizeSet);
    // A one-word caption is wider than tall: half the window wide, at the
    // upper left.
    QCOMPARE(d->size.x, 0.5);
    // The height follows from the shape of the text, which depends on the font, so a range is
    // checked and not a number.
    QVERIFY(d->size.y > 0.0 && d->size.y < 0.5);
    QCOMPARE(d->position.x, 0.02);
    // The position is the lower left corner and is measured upwards, so the top edge is what is
    // fixed, at 0.98. A caption 0.1 high would have its bottom at 0.88.
    QCOMPARE(d->position.y, 0.98 - d->size.y);
    vtkTextWidget* widget = item->TextWidget();
    QVERIFY(widget && widget->GetEnabled());
    QVERIFY(widget->GetProcessEvents());
    QCOMPARE(widget->GetResizable() != 0, true);
    QCOMPARE(widget->GetSelectable() != 0, false);
    QCOMPARE(item->Representation()->GetShowBorder(), int(vtkBorderRepresentation::BORDER_ACTIVE));
    QCOMPARE(item->Representation()->GetRenderer(), m_canvas->GetOverlayRenderer());
    const double* at = item->Representation()->GetPosition();
    QCOMPARE(at[0], d->position.x);
    QCOMPARE(QString::fromUtf8(item->Representation()->GetTextActor()->GetInput()), QStringLiteral("Caption"));
    // The setting pane is the current entry's: it shows in the dock.
    QCOMPARE(m_settingDock->ShownWidget(), static_cast<QWidget*>(item->SettingPane()));

    // White text on the map, in the upper left.
    const QImage image = m_canvas->GrabImage();
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/caption-new.png"));
    bool white = false;
    // QImage counts rows from the top, unlike the caption's position, so the first third of the
    // rows is the upper part of the map. The limit of 245 a channel lets pixels that are almost
    // white count.
    for (int y = 0; y < image.height() / 3 && !white; ++y)
        for (int x = 0; x < image.width() / 2 && !white; ++x) {
            const QRgb c = image.pixel(x, y);
            white = qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
        }
    QVERIFY(white);

    // Unticked, the caption leaves the map; ticked, it comes back.
    item->setCheckState(0, Qt::Unchecked);
    QVERIFY(!widget->GetEnabled());
    QVERIFY(!d->addedToMap);
    QVERIFY(!d->switchedOn);
    item->setCheckState(0, Qt::Checked);
    // The widget pointer was fetched before the caption was unticked, so the same widget must
    // outlive the hiding and be switched on again, not replaced.
    QVERIFY(widget->GetEnabled());
    QVERIFY(d->addedToMap);
    QCOMPARE(item->Representation()->GetRenderer(), m_canvas->GetOverlayRenderer());
}

void TestCaptions::lineBreaks()
{
    XCaptionItem* item = AddCaption();
    item->CaptionData()->CaptionText() = QStringLiteral("a\\nb");
    // Makes Rebuild work out the size afresh. With the flag left set it would keep the width the
    // caption already has, as textChangeKeepsWidthAndTop shows.
    item->CaptionData()->sizeSet = false;
    item->Rebuild();
    QCOMPARE(QByteArray(item->Representation()->GetTextActor()->GetInput()), QByteArray("a\nb"));
    // Two short lines: taller than wide, so half the window high.
    QCOMPARE(item->CaptionData()->size.y, 0.5);
    m_canvas->GetRenderWindow()->Render();
    m_canvas->GrabImage().save(qmxtest::TestOutputDir() + QStringLiteral("/caption-two-lines.png"));
    // Text beyond Latin-1 travels as UTF-8.
    item->CaptionData()->CaptionText() = QStringLiteral("Río Grande °C");
    item->Rebuild();
    QCOMPARE(QString::fromUtf8(item->Representation()->GetTextActor()->GetInput()), QStringLiteral("Río Grande °C"));
}

// Once the size is set, a new text changes the height alone: the width and the top edge stay, so
// the bottom moves down as lines are added.
void TestCaptions::textChangeKeepsWidthAndTop()
{
    XCaptionItem* item = AddCaption();
    ZCaptionData* d = item->CaptionData();
    const double width = d->size.x;
    const double top = d->position.y + d->size.y;
    const double height = d->size.y;
    d->CaptionText() = QStringLiteral("Caption\\nCaption");
    item->Rebuild();
    QCOMPARE(d->size.x, width);
    // The bottom is found by subtracting the new height from the top, so adding them again may
    // differ in the last digits; hence the tolerance.
    QVERIFY(std::fabs(d->position.y + d->size.y - top) < 1e-12);
    QVERIFY(d->size.y > height * 1.5);
}

void TestCaptions::interactionOff()
{
    XCaptionItem* item = AddCaption();
    item->CaptionData()->interaction = false;
    item->Rebuild();
    vtkTextWidget* widget = item->TextWidget();
    QVERIFY(!widget->GetProcessEvents());
    QVERIFY(!widget->GetResizable());
    // Resizable and selectable are opposites here, just as they are, the other way round, for a
    // new caption in newCaptionWidget.
    QVERIFY(widget->GetSelectable());
    QCOMPARE(item->Representation()->GetShowBorder(), int(vtkBorderRepresentation::BORDER_OFF));
}

void TestCaptions::unknownFontFamilyFallsBack()
{
    XCaptionItem* item = AddCaption();
    // Drops lines left by earlier tests and by adding the caption, so the count below is that of
    // the two rebuilds.
    m_log.clear();
    item->CaptionData()->fontFamily = 7;
    item->Rebuild();
    // Rebuilds once more with the same unknown number: the fallback must be logged once and not at
    // each rebuild.
    item->Rebuild();
    QCOMPARE(item->Representation()->GetTextActor()->GetTextProperty()->GetFontFamily(), VTK_ARIAL);
    QCOMPARE(m_log.size(), 1);
    QVERIFY(m_log.first().contains(QStringLiteral("7")));
    item->CaptionData()->fontFamily = 2;
    item->Rebuild();
    QCOMPARE(item->Representation()->GetTextActor()->GetTextProperty()->GetFontFamily(), VTK_TIMES);
}

void TestCaptions::snapping_data()
{
    QTest::addColumn<double>("offsetPixels");
    QTest::addColumn<bool>("otherShown");
    QTest::addColumn<bool>("snaps");
    // Three pixels snap and six do not; the mouse test narrows this further with a row at 5 pixels
    // that does not snap either.
    QTest::newRow("3 pixels from the edge") << 3.0 << true << true;
    QTest::newRow("6 pixels from the edge") << 6.0 << true << false;
    QTest::newRow("3 pixels, other hidden") << 3.0 << false << false;
}

// Drives the representation directly, without mouse events, so the end of the drag can be a
// fraction of a pixel and the offset is exact.
void TestCaptions::snapping()
{
    QFETCH(double, offsetPixels);
    QFETCH(bool, otherShown);
    QFETCH(bool, snaps);
    XCaptionItem* anchor = AddCaption();
    XCaptionItem* moving = AddCaption();
    ZCaptionData* a = anchor->CaptionData();
    ZCaptionData* m = moving->CaptionData();
    a->position.x = 0.30;
    a->position.y = 0.10;
    anchor->Rebuild();
    // An unticked caption is off the map and must not attract the one being dragged, even though
    // its record still holds the position.
    if (!otherShown)
        anchor->setCheckState(0, Qt::Unchecked);
    m->position.x = 0.60;
    m->position.y = 0.60;
    moving->Rebuild();

    // Drag the moving caption so that its left edge ends offsetPixels right
    // of the anchor's left edge (and far from every other edge).
    const int* size = m_canvas->GetRenderer()->GetSize();
    const double w = size[0], h = size[1];
    XvtkTextRepresentation* rep = moving->Representation();
    // As the widget hands them over: the press normalised, a move in pixels.
    double start[2] = {0.70, 0.65};
    rep->StartWidgetInteraction(start);
    // Set by hand because no widget has tested where the press fell. Inside means the whole
    // caption moves; an edge or a corner would resize it.
    rep->SetInteractionState(vtkBorderRepresentation::Inside);
    rep->MovingOn();
    // Both captions are half the window wide, so their right edges end as far apart as their left
    // ones, and a snap on either pair gives the same place.
    const double targetLeft = 0.30 + offsetPixels / w;
    // The pointer is moved by the distance the caption should travel. With a window 600 pixels
    // wide and an offset of 3, the left edge should end at 0.305, so the pointer goes to (0.70 +
    // 0.305 - 0.60) * 600 = 243.
    double to[2] = {(start[0] + targetLeft - 0.60) * w, (start[1] - 0.20) * h};
    rep->WidgetInteraction(to);
    rep->MovingOff();
    if (snaps)
        QCOMPARE(m->position.x, 0.30);
    else
        QVERIFY(std::fabs(m->position.x - targetLeft) < 1e-9);
    // The bottom goes from 0.60 down by 0.20 and is left alone, as a snap sideways must not touch
    // the other direction.
    QVERIFY(std::fabs(m->position.y - 0.40) < 1e-9);
    QCOMPARE(rep->GetPosition()[0], m->position.x);
    // Dragging the caption made it the current entry.
    QCOMPARE(m_tree->currentItem(), static_cast<QTreeWidgetItem*>(moving));
}

void TestCaptions::mouseDragMovesTheCaption_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<QPoint>("move"); // pixels, VTK's display axes
    QTest::addColumn<int>("anchorOffset"); // pixels from the dragged left edge's end; 0: no anchor
    QTest::addColumn<bool>("snaps");
    QTest::newRow("one step") << 1 << QPoint(40, -25) << 0 << false;
    QTest::newRow("five steps") << 5 << QPoint(-30, 20) << 0 << false;
    // The offset is added to the place where the dragged edge ends: a positive one puts the other
    // caption's left edge to the right of it, a negative one to the left. The two signs together
    // check that snapping works from both sides.
    QTest::newRow("ends 3 px from another's left edge") << 2 << QPoint(60, -30) << 3 << true;
    QTest::newRow("ends 3 px left of another's left edge") << 2 << QPoint(60, -30) << -3 << true;
    QTest::newRow("ends 5 px from another's left edge") << 2 << QPoint(60, -30) << 5 << false;
}

// Sends real canvas events, so the widget's own hit test and its conversion of pixels take part,
// which the test above leaves out.
void TestCaptions::mouseDragMovesTheCaption()
{
    QFETCH(int, steps);
    QFETCH(QPoint, move);
    QFETCH(int, anchorOffset);
    QFETCH(bool, snaps);
    const int* size = m_canvas->GetOverlayRenderer()->GetSize();
    const double w = size[0], h = size[1];
    QVERIFY(w > 200 && h > 200);
    XCaptionItem* anchor = anchorOffset != 0 ? AddCaption() : nullptr;
    XCaptionItem* moving = AddCaption();
    ZCaptionData* m = moving->CaptionData();
    m->position.x = 0.25;
    m->position.y = 0.45;
    moving->Rebuild();
    // Where the drag would end without snapping: the pixel move divided by the window's size,
    // since the record holds fractions of the window.
    const double left = m->position.x + move.x() / w;
    const double bottom = m->position.y + move.y() / h;
    if (anchor) {
        // Far below, with its left edge near where the dragged one ends.
        anchor->CaptionData()->position.x = left + anchorOffset / w;
        anchor->CaptionData()->position.y = 0.02;
        anchor->Rebuild();
    }
    // Makes sure that the dragged bottom edge ends more than 10 pixels above the other caption's
    // top, or above the window's lower border when there is no other. Closer than that, a vertical
    // snap could upset the expected bottom.
    QVERIFY(bottom - (anchor ? 0.02 + anchor->CaptionData()->size.y : 0.0) > 10 / h);
    // Puts the selection elsewhere, so that the press itself must make the dragged caption the
    // current entry.
    m_tree->setCurrentItem(anchor ? static_cast<QTreeWidgetItem*>(anchor) : Folder());

    // Pressed in the middle of the caption, dragged in even steps.
    const int x0 = int((m->position.x + m->size.x / 2) * w);
    const int y0 = int((m->position.y + m->size.y / 2) * h);
    // The widget learns from a move which part of the caption lies under the pointer, and the
    // press acts on that; hence a move to the same place comes first.
    SendCanvasEvent(m_canvas, vtkCommand::MouseMoveEvent, x0, y0);
    SendCanvasEvent(m_canvas, vtkCommand::LeftButtonPressEvent, x0, y0);
    QCOMPARE(m_tree->currentItem(), static_cast<QTreeWidgetItem*>(moving));
    for (int step = 1; step <= steps; ++step) {
        // Multiplying before dividing keeps the whole numbers exact and lands the last step on the
        // full move: for -30 in five steps the offsets are -6, -12, -18, -24 and -30.
        const int x = x0 + move.x() * step / steps, y = y0 + move.y() * step / steps;
        SendCanvasEvent(m_canvas, vtkCommand::MouseMoveEvent, x, y);
        // Checked only where more steps follow, as a single step is covered by the checks after
        // the loop. In the rows with another caption this step ends half way, some 30 pixels short
        // of its edge, so no snap interferes.
        if (step == 1 && steps > 1) {
            // The first step moves it by the mouse's own displacement.
            QVERIFY2(std::fabs(m->position.x - (0.25 + (x - x0) / w)) < 1e-9,
                     qPrintable(QStringLiteral("%1 px").arg((m->position.x - 0.25) * w)));
            QVERIFY(std::fabs(m->position.y - (0.45 + (y - y0) / h)) < 1e-9);
        }
    }
    SendCanvasEvent(m_canvas, vtkCommand::LeftButtonReleaseEvent, x0 + move.x(), y0 + move.y());

    // The rows that expect a snap all have an offset other than 0, so the other caption exists
    // whenever it is read here.
    const double expectedLeft = snaps ? anchor->CaptionData()->position.x : left;
    QVERIFY2(std::fabs(m->position.x - expectedLeft) < 1e-9,
             qPrintable(QStringLiteral("left %1 px, expected %2 px").arg(m->position.x * w).arg(expectedLeft * w)));
    QVERIFY2(std::fabs(m->position.y - bottom) < 1e-9,
             qPrintable(QStringLiteral("bottom %1 px, expected %2 px").arg(m->position.y * h).arg(bottom * h)));
    // A move keeps the size; the box drawn is the record's.
    QCOMPARE(m->size.x, 0.5);
    QCOMPARE(moving->Representation()->GetPosition()[0], m->position.x);
    QCOMPARE(moving->Representation()->GetPosition()[1], m->position.y);

    m_canvas->GetRenderWindow()->Render();
    // The row's name becomes part of the file name, with each run of other characters turned into
    // one hyphen: "one step" gives "one-step".
    m_canvas->GrabImage().save(qmxtest::TestOutputDir()
                               + QStringLiteral("/caption-dragged-%1.png")
                                     .arg(QString::fromLatin1(QTest::currentDataTag())
                                              .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"))));

    // Another drag afterwards starts from where the caption now is.
    const QPointF before(m->position.x, m->position.y);
    const int x1 = int((m->position.x + m->size.x / 2) * w);
    const int y1 = int((m->position.y + m->size.y / 2) * h);
    SendCanvasEvent(m_canvas, vtkCommand::MouseMoveEvent, x1, y1);
    SendCanvasEvent(m_canvas, vtkCommand::LeftButtonPressEvent, x1, y1);
    // Twenty pixels are more than the snapping distance, so a caption that was snapped to
    // another's edge must come free and follow the mouse exactly.
    SendCanvasEvent(m_canvas, vtkCommand::MouseMoveEvent, x1 - 20, y1 + 10);
    SendCanvasEvent(m_canvas, vtkCommand::LeftButtonReleaseEvent, x1 - 20, y1 + 10);
    QVERIFY(std::fabs(m->position.x - (before.x() - 20 / w)) < 1e-9);
    QVERIFY(std::fabs(m->position.y - (before.y() + 10 / h)) < 1e-9);
}

void TestCaptions::settingPaneRows()
{
    XCaptionItem* item = AddCaption();
    XCaptionSettingTable* pane = item->CaptionSettingPane();
    QVERIFY(pane);
    // The other tests reach the rows by number, so a row added or moved here means changing the
    // numbers there as well.
    QCOMPARE(pane->rowCount(), 11);
    QStringList labels;
    for (int r = 0; r < pane->rowCount(); ++r)
        labels << pane->item(r, 0)->text();
    QCOMPARE(labels, (QStringList{"General", "Name", "Caption Text", "Enable Interaction", "Opacity", "Color",
                                  "Font Family", "Font Weight", "Font Style", "Text Alignment", "Text Shadow"}));
    // This tip shows the backslash and the n as the user should type them, while the tip of the
    // next row has a real line break.
    QCOMPARE(pane->item(2, 1)->toolTip(), QStringLiteral("Type \\n to separate lines."));
    QCOMPARE(pane->item(3, 0)->toolTip(),
             QStringLiteral("If this option is checked, you can use the mouse\nto drag and resize the caption."));
    auto* family = qobject_cast<XComboBox*>(pane->cellWidget(6, 1));
    QVERIFY(family);
    // An entry's index is the number stored in the record: 1 is Courier, and
    // settingPaneChangesTheCaption sets it by that index.
    QCOMPARE(family->count(), 3);
    QCOMPARE(family->itemText(1), QStringLiteral("Courier"));
    QCOMPARE(qobject_cast<XComboBox*>(pane->cellWidget(9, 1))->itemText(1), QStringLiteral("Centered"));

    // Folding "General" hides rows 1 to 10; another cell does nothing.
    pane->CellClicked(4, 0);
    QVERIFY(!pane->isRowHidden(4));
    pane->CellClicked(0, 0);
    for (int r = 1; r < 11; ++r)
        QVERIFY(pane->isRowHidden(r));
    QVERIFY(!pane->IsGeneralOpen());
    pane->CellClicked(0, 0);
    QVERIFY(!pane->isRowHidden(10));
    QVERIFY(pane->IsGeneralOpen());
}

void TestCaptions::settingPaneChangesTheCaption()
{
    XCaptionItem* item = AddCaption();
    XCaptionSettingTable* pane = item->CaptionSettingPane();
    ZCaptionData* d = item->CaptionData();
    // Fetched once and read after every change, so the changes must reach this same property
    // object; one replaced by a rebuild would leave the checks reading old values.
    vtkTextProperty* text = item->Representation()->GetTextActor()->GetTextProperty();

    // Blanks at the ends are dropped and runs inside become one, and the cleaned name goes to both
    // the record and the tree.
    pane->item(1, 1)->setText(QStringLiteral("  Basin   title "));
    QCOMPARE(d->name, QStringLiteral("Basin title"));
    QCOMPARE(item->text(0), QStringLiteral("Basin title"));

    pane->item(2, 1)->setText(QStringLiteral("North\\nSouth"));
    QCOMPARE(QByteArray(item->Representation()->GetTextActor()->GetInput()), QByteArray("North\nSouth"));

    qobject_cast<XComboBox*>(pane->cellWidget(6, 1))->setCurrentIndex(1);
    QCOMPARE(d->fontFamily, 1);
    QCOMPARE(text->GetFontFamily(), VTK_COURIER);
    qobject_cast<XComboBox*>(pane->cellWidget(7, 1))->setCurrentIndex(1);
    QVERIFY(text->GetBold());
    qobject_cast<XComboBox*>(pane->cellWidget(8, 1))->setCurrentIndex(1);
    QVERIFY(text->GetItalic());
    qobject_cast<XComboBox*>(pane->cellWidget(9, 1))->setCurrentIndex(2);
    QCOMPARE(text->GetJustification(), VTK_TEXT_RIGHT);

    // The tick cells hold their state as a number under the edit role, so setting 1 or 0 there
    // stands for a click.
    pane->item(10, 1)->setData(Qt::EditRole, 1);
    QVERIFY(d->textShadow);
    QVERIFY(text->GetShadow());

    pane->item(3, 1)->setData(Qt::EditRole, 0);
    QVERIFY(!d->interaction);
    QVERIFY(!item->TextWidget()->GetProcessEvents());

    auto* colour = qobject_cast<XColorPicker*>(pane->cellWidget(5, 1));
    QVERIFY(colour);
    // VTK holds colours as fractions, so the 255 of red must arrive as 1.0.
    colour->setCurrentColor(QColor(255, 0, 0));
    QCOMPARE(d->colour, QColor(255, 0, 0));
    QCOMPARE(text->GetColor()[0], 1.0);
    QCOMPARE(text->GetColor()[1], 0.0);

    XSliderControl* slider = pane->OpacitySlider();
    slider->setValue(40);
    // The signal is sent by hand, with the opacity's row and column, to stand for the end of a
    // change made by the user. The record keeps percent (40) and VTK gets the fraction (0.4).
    emit slider->cellChanged(4, 1);
    QCOMPARE(d->opacity, 40.0);
    QCOMPARE(text->GetOpacity(), 0.4);

    m_canvas->GetRenderWindow()->Render();
    m_canvas->GrabImage().save(qmxtest::TestOutputDir() + QStringLiteral("/caption-edited.png"));
}

void TestCaptions::blankNameOrTextRefused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("warning");
    QTest::newRow("name") << 1 << "The name of the object may not be blank.\n\n";
    QTest::newRow("text") << 2 << "The caption text may not be blank.\n\n";
}

// A refused edit must leave no trace: the cell shows the old text again, and the record and the
// tree entry keep theirs.
void TestCaptions::blankNameOrTextRefused()
{
    QFETCH(int, row);
    QFETCH(QString, warning);
    XCaptionItem* item = AddCaption();
    XCaptionSettingTable* pane = item->CaptionSettingPane();
    const QString name = item->CaptionData()->name;
    const QString text = item->CaptionData()->CaptionText();
    pane->item(row, 1)->setText(QStringLiteral("   "));
    // Exactly one warning is expected, so putting the old text back into the cell must not set off
    // a second one.
    QCOMPARE(m_messages, QStringList{warning});
    QCOMPARE(pane->item(row, 1)->text(), row == 1 ? name : text);
    QCOMPARE(item->CaptionData()->name, name);
    QCOMPARE(item->CaptionData()->CaptionText(), text);
    QCOMPARE(item->text(0), name);
}

QMX_TEST_MAIN_IMPL(TestCaptions, MapWindowApplication, true)
#include "tst_captions.moc"
