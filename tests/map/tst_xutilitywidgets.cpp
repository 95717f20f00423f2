/*
 * Checks XUtility's widget and drawing helpers against real Qt objects: dash patterns, line
 * pictures, combo box lookup, image saving, shapefile naming and symbol copies. Slots with a _data
 * partner run once per row of that table. Tests that open a file dialog must call AnswerFileDialog
 * first, because the XUtility call does not return until the dialog is closed, and the answer has
 * to be armed by then. Image files go into one temporary directory shared by the whole run, so
 * each test or row writes under a name of its own.
 */
#include "charts/xutility_charts.h"
#include "data/xutility.h"
#include "map/xutility_map.h"
#include "qmxtest.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QPen>
#include <QPixmap>

#include <qwt_symbol.h>

#include <memory>

namespace {
// The x range of black pixels on a row; (-1, -1) when none.
QPair<int, int> BlackRange(const QImage& image, int row)
{
    // Here -1 stands for "no black pixel yet", so column 0 remains a valid start. The colour match
    // is exact: a grey pixel is not counted as black.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, row) == QColor(Qt::black)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    // Both ends are inclusive and gaps between them are not seen: black at 5, 7 and 45 gives (5,
    // 45).
    return {first, last};
}

QByteArray FormatOf(const QString& path)
{
    QImageReader reader(path);
    // Without this the reader would go by the file's suffix first. The tests write JPEG data into
    // a .png name on purpose, so only the content may decide.
    reader.setDecideFormatFromContent(true);
    return reader.format();
}

// Answers the next file dialog with a name and a filter, or cancels it.
void AnswerFileDialog(const QString& path, const QString& filter)
{
    // The lambda copies both strings because it runs later, when the dialog appears and this
    // function has already returned.
    qmxtest::WhenShown<QFileDialog>([path, filter](QFileDialog* dialog) {
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        // Armed before accept() is called, since the question comes up inside that call and would
        // otherwise wait there for an answer.
        if (QFile::exists(path)) {
            // The dialog asks before it lets an existing file be replaced.
            qmxtest::WhenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        }
        // Typed, as a user would: selectFile() races the folder listing that
        // the dialog loads in the background.
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameEdit);
        nameEdit->setText(path);
        // QFileDialog declares accept() as protected, so it is reached by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}
} // namespace

class TestXUtilityWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void dashPatterns_data();
    void dashPatterns();
    void penStylePicture_data();
    void penStylePicture();
    void comboBoxIndex_data();
    void comboBoxIndex();
    void imageFormatFollowsTheFilter_data();
    void imageFormatFollowsTheFilter();
    void failedImageWriteIsReported();
    void saveImageAsksForTheFile();
    void savePixmapAsksForTheFile();
    void cancelledImageSavesNothing();
    void shapefileNameClearsTheOldShapefile();
    void cancelledShapefileNameIsEmpty();
    void symbolCopy();

private:
    // Lives as long as the test object; its destructor removes the directory with everything
    // written into it.
    QTemporaryDir m_dir;
};

void TestXUtilityWidgets::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The widget dialog, so that the test can answer it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
}

void TestXUtilityWidgets::cleanup()
{
    // A callback whose dialog never appeared would otherwise still be armed and could answer a
    // dialog of the next test.
    qmxtest::DisarmWhenShown();
}

void TestXUtilityWidgets::dashPatterns_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<float>("width");
    QTest::addColumn<QList<double>>("pattern");
    // The list alternates marks and gaps, scaled by the pen width: a dash is 3 widths and its gap
    // 2, so width 1.5 gives 4.5 and 3.0. The plain dot has a gap of just 1 width, unlike the dots
    // in the mixed styles.
    QTest::newRow("dash 1.5") << 2 << 1.5f << QList<double>{4.5, 3.0};
    QTest::newRow("dot 2") << 3 << 2.0f << QList<double>{2, 2};
    QTest::newRow("dash-dot 1") << 4 << 1.0f << QList<double>{3, 2, 1, 2};
    QTest::newRow("dash-dot-dot 2") << 5 << 2.0f << QList<double>{6, 4, 2, 4, 2, 4};
    // A solid line is a mark with a gap of zero, not an empty list. A style number that is not
    // known gets the same answer.
    QTest::newRow("solid 2") << 1 << 2.0f << QList<double>{2, 0};
    QTest::newRow("unknown 9") << 9 << 2.0f << QList<double>{2, 0};
    // The long dash in single precision: 3 x 1.1f widened, not 3.3.
    QTest::newRow("dash 1.1") << 2 << 1.1f << QList<double>{double(3.0f * 1.1f), 2.0 * double(1.1f)};
}

void TestXUtilityWidgets::dashPatterns()
{
    QFETCH(int, style);
    QFETCH(float, width);
    QFETCH(QList<double>, pattern);
    const QList<double> got = XUtility::GetDashPattern(style, width);
    QCOMPARE(got.size(), pattern.size());
    // Compared with == because the last row differs from 3.3 only far behind the decimal point;
    // the 17 digits in the message make such a difference visible.
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(got.at(i) == pattern.at(i), qPrintable(QString::number(got.at(i), 'g', 17)));
}

void TestXUtilityWidgets::penStylePicture_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // The expected ends fit a margin of width / 10 in whole numbers: 50 gives 5 and 50 - 5 = 45,
    // 55 gives 5 and 50, and 9 gives 0 and 9.
    QTest::newRow("50 x 10") << 50 << 10 << 5 << 45;
    QTest::newRow("55 x 9") << 55 << 9 << 5 << 50;
    QTest::newRow("9 x 4") << 9 << 4 << 0 << 9;
}

void TestXUtilityWidgets::penStylePicture()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, first);
    QFETCH(int, last);
    const std::unique_ptr<QPixmap> picture(XUtility::CreatePenStylePixmap(1, width, height));
    QCOMPARE(picture->size(), QSize(width, height));
    const QImage image = picture->toImage();
    // The line lies on the middle row, rounded down: row 5 of 10, row 4 of 9, row 2 of 4.
    const int row = height / 2;
    const QPair<int, int> range = BlackRange(image, row);
    QCOMPARE(range.first, first);
    // At width 9 the line would end at column 9, one past the picture, so the last black pixel is
    // column 8.
    QCOMPARE(range.second, qMin(last, width - 1));
    for (int y = 0; y < height; ++y)
        if (y != row)
            QCOMPARE(BlackRange(image, y).first, -1);
    QCOMPARE(image.pixelColor(width - 1, 0), QColor(Qt::white));

    // A dotted line has gaps inside the same span.
    const std::unique_ptr<QPixmap> dotted(XUtility::CreatePenStylePixmap(3, 50, 10));
    const QImage dots = dotted->toImage();
    QCOMPARE(BlackRange(dots, 5).first, 5);
    // Counts white pixels over the 41 columns from 5 to 45; a solid line would leave the count at
    // 0.
    int white = 0;
    for (int x = 5; x <= 45; ++x)
        white += dots.pixelColor(x, 5) == QColor(Qt::white) ? 1 : 0;
    QVERIFY(white > 0);
}

void TestXUtilityWidgets::comboBoxIndex_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    // "Arsenic" stands at 1 and 3, so the first row tells a search from the front from one that
    // keeps the last match.
    const QStringList entries = {"Nitrate", "Arsenic", "Boron", "Arsenic"};
    QTest::newRow("first match") << entries << "Arsenic" << 1;
    QTest::newRow("last entry") << entries << "Boron" << 2;
    // The match is case-sensitive, and a text that is not found gives 0. Callers cannot tell that
    // from a match on the first entry, and an empty box gives 0 too.
    QTest::newRow("case differs") << entries << "boron" << 0;
    QTest::newRow("none") << entries << "Lead" << 0;
    QTest::newRow("empty box") << QStringList() << "Lead" << 0;
}

void TestXUtilityWidgets::comboBoxIndex()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, text);
    QFETCH(int, index);
    QComboBox combo;
    combo.addItems(entries);
    QCOMPARE(XUtility::FindComboBoxIndex(&combo, text), index);
}

void TestXUtilityWidgets::imageFormatFollowsTheFilter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png as png") << "a.png" << "PNG Files (*.png)" << QByteArray("png");
    QTest::newRow("png name, JPEG filter") << "b.png" << "JPEG Files (*.jpg)" << QByteArray("jpeg");
    QTest::newRow("jpg name, TIFF filter") << "c.jpg" << "TIFF Files (*.tif)" << QByteArray("tiff");
    // Without a filter the format is TIFF, even though the name ends in .png.
    QTest::newRow("no filter") << "d.png" << "" << QByteArray("tiff");
}

void TestXUtilityWidgets::imageFormatFollowsTheFilter()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QByteArray, format);
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(QColor(10, 120, 200));
    const QString path = m_dir.filePath(name);
    QVERIFY(XUtility::SaveImageAs(image, path, filter));
    QCOMPARE(FormatOf(path), format);
    // The format can be told from the first bytes alone; loading the file shows that the whole
    // picture was written.
    QCOMPARE(QImage(path).size(), image.size());
}

void TestXUtilityWidgets::failedImageWriteIsReported()
{
    qmxtest::MessageCapture messages;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The folders "no/folder" do not exist, so the writer cannot create the file.
    QVERIFY(!XUtility::SaveImageAs(image, m_dir.filePath(QStringLiteral("no/folder/x.png")),
                                   QStringLiteral("PNG Files (*.png)")));
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Failed to save the image.")});
    QVERIFY(!XUtility::SaveImageAs(image, QString(), QStringLiteral("PNG Files (*.png)")));
    QCOMPARE(messages.Texts().size(), 1); // no name: nothing to tell
}

void TestXUtilityWidgets::saveImageAsksForTheFile()
{
    QImage image(12, 6, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    const QString path = m_dir.filePath(QStringLiteral("asked.png"));
    AnswerFileDialog(path, QStringLiteral("JPEG Files (*.jpg)"));
    QVERIFY(XUtility::SaveImage(image));
    QCOMPARE(FormatOf(path), QByteArray("jpeg"));
}

void TestXUtilityWidgets::savePixmapAsksForTheFile()
{
    QPixmap pixmap(9, 7);
    pixmap.fill(Qt::blue);
    const QString path = m_dir.filePath(QStringLiteral("pixmap.png"));
    AnswerFileDialog(path, QStringLiteral("PNG Files (*.png)"));
    QVERIFY(XUtility::SavePixmap(pixmap));
    QCOMPARE(FormatOf(path), QByteArray("png"));
    // An exact colour can be expected because PNG is lossless; this would not hold for a JPEG.
    QCOMPARE(QImage(path).pixelColor(3, 3), QColor(Qt::blue));
}

void TestXUtilityWidgets::cancelledImageSavesNothing()
{
    qmxtest::MessageCapture messages;
    AnswerFileDialog(QString(), QString());
    // The pixels are left uninitialised, which does no harm as they are never written.
    QVERIFY(!XUtility::SaveImage(QImage(4, 4, QImage::Format_ARGB32)));
    QVERIFY(messages.Texts().isEmpty());
}

void TestXUtilityWidgets::shapefileNameClearsTheOldShapefile()
{
    QTemporaryDir dir;
    // The first three belong to the shapefile and must go. The other two guard against deleting
    // too much: roads.txt shares just the base name, roads2.shp just the beginning of it.
    for (const char* name : {"roads.shp", "roads.dbf", "roads.shp.xml", "roads.txt", "roads2.shp"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString path = dir.filePath(QStringLiteral("roads.shp"));
    AnswerFileDialog(path, QString());
    const QString chosen = XUtility::GetShapefileSaveName();
    // The chosen file has been deleted by now, and canonicalFilePath() is empty for a file that
    // does not exist, so the absolute path is compared instead.
    QCOMPARE(QFileInfo(chosen).canonicalFilePath().isEmpty() ? QFileInfo(chosen).absoluteFilePath() : chosen,
             QFileInfo(path).absoluteFilePath());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{"roads.txt", "roads2.shp"}));
    // The call leaves the process in the chosen folder. Canonical paths are compared because a
    // temporary directory may be reached through a symbolic link.
    QCOMPARE(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());
    // Must happen before dir goes out of scope, as some platforms refuse to remove a directory
    // that is the current one.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

void TestXUtilityWidgets::cancelledShapefileNameIsEmpty()
{
    AnswerFileDialog(QString(), QString());
    QVERIFY(XUtility::GetShapefileSaveName().isEmpty());
}

void TestXUtilityWidgets::symbolCopy()
{
    QCOMPARE(XUtility::CopySymbol(nullptr), nullptr);
    // Width and height differ so that a copy that swaps them is noticed.
    QwtSymbol symbol(QwtSymbol::Diamond, QBrush(Qt::yellow), QPen(Qt::darkRed, 2), QSize(7, 9));
    const std::unique_ptr<QwtSymbol> copy(XUtility::CopySymbol(&symbol));
    QVERIFY(copy && copy.get() != &symbol);
    QCOMPARE(copy->style(), QwtSymbol::Diamond);
    QCOMPARE(copy->brush(), symbol.brush());
    QCOMPARE(copy->pen(), symbol.pen());
    QCOMPARE(copy->size(), QSize(7, 9));
    symbol.setSize(20); // the copy is its own
    QCOMPARE(copy->size(), QSize(7, 9));
}

QMX_TEST_MAIN(TestXUtilityWidgets)
#include "tst_xutilitywidgets.moc"
