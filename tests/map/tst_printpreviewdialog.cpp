// The print preview: the page geometry rules as a table, the paper list of a
// printer, settings kept per caller, and a page printed to a PDF file through
// Qt's printer (read back with pdfinfo and pdftotext, rendered with pdftoppm
// into test-output/ for a reviewer).
#include "data/xsettings.h"
#include "map/printpreviewdialog.h"
#include "qmxtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
using Input = PrintPreviewDialog::PageInput;

// Builds the input for a Letter page at 100 pixels an inch: 8.5 x 11 inches become 850 x 1100, and
// the printable area starts 25 pixels in on each side. dpiY alters only the vertical resolution
// while both rectangles stay as they are, so a row can show which measure follows which
// resolution.
Input Letter100(const QString& caption, bool logoOn, QSize logo, QSize image, int mode, double dpiY = 100)
{
    Input in;
    in.dpiX = 100;
    in.dpiY = dpiY;
    in.paper = QRectF(0, 0, 850, 1100);
    in.page = QRectF(25, 25, 800, 1050);
    in.marginInches = 0.5;
    in.captionInches = 0.5;
    in.caption = caption;
    in.logoOn = logoOn;
    in.logo = logo;
    in.image = image;
    in.mode = mode;
    return in;
}

// Waits for the program to end and returns its standard output. The result is empty if the program
// cannot start, runs past 120 seconds or exits with a non-zero code, but also if it succeeds
// without printing, so an empty string alone does not prove a failure.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

// QtTest carries column values through Qt's meta-type system, so the struct has to be known there
// before addColumn and QFETCH can use it. The macro specialises a template and therefore stands
// outside the anonymous namespace.
Q_DECLARE_METATYPE(PrintPreviewDialog::PageInput)

class TestPrintPreviewDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // QtTest finds the rows of a test by the name of its slot plus "_data"; renaming one of the
    // two without the other leaves the test without its table.
    void pageGeometry_data();
    void pageGeometry();
    void imageInTheFrame_data();
    void imageInTheFrame();
    void paperSizesOfAPrinter_data();
    void paperSizesOfAPrinter();
    void settingsAreKeptPerCaller();
    void aPageGoesToAPdfFile();
};

void TestPrintPreviewDialog::initTestCase()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1"));
}

void TestPrintPreviewDialog::pageGeometry_data()
{
    // QFETCH and QTEST look the columns up by these names, and each row must stream its values in
    // this order and with exactly these types.
    QTest::addColumn<Input>("input");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRectF>("captionBox");
    QTest::addColumn<QRect>("logoRect");
    QTest::addColumn<bool>("drawLogo");
    // Margin 50 px from the paper's edge, the painter's origin 25 px in; a
    // band of 50 px and a gap of 10 px under the frame.
    QTest::newRow("caption and logo") << Letter100("Spring levels", true, QSize(200, 100), QSize(800, 600), 0)
                                      << QRect(25, 25, 750, 940) << QRectF(25, 974, 640, 50)
                                      << QRect(675, 974, 100, 50) << true;
    // A caption of white space counts as blank, and without a logo the band has height 0. The gap
    // still goes off: 1100 - 2 x 50 - 10 = 990. The caption box starts at 1024 because
    // QRect::bottom() is 25 + 990 - 1 = 1014, plus the gap of 10.
    QTest::newRow("blank caption, no logo: no band") << Letter100(" \n\t ", false, QSize(200, 100), QSize(800, 600), 0)
                                                    << QRect(25, 25, 750, 990) << QRectF(25, 1024, 750, 0)
                                                    << QRect(775, 1024, 0, 0) << false;
    // The logo alone is enough to keep the band. Scaled to the band's height of 50, the 200 x 100
    // logo is 100 wide; the caption gets 750 - 100 - 10 = 640.
    QTest::newRow("blank caption, logo on") << Letter100("", true, QSize(200, 100), QSize(800, 600), 0)
                                           << QRect(25, 25, 750, 940) << QRectF(25, 974, 640, 50)
                                           << QRect(675, 974, 100, 50) << true;
    // An empty logo size gives a logo of width 0 that is not drawn, yet the 10 pixels between
    // caption and logo are still taken off: 750 - 0 - 10 = 740.
    QTest::newRow("logo on, none loaded") << Letter100("Text", true, QSize(), QSize(800, 600), 0)
                                         << QRect(25, 25, 750, 940) << QRectF(25, 974, 740, 50)
                                         << QRect(775, 974, 0, 50) << false;
    // With the logo switched off the caption has the full 750, although logoRect is still worked
    // out as if the logo were there. A caller has to go by drawLogo, not by whether the rectangle
    // is empty.
    QTest::newRow("caption, logo off") << Letter100("Text", false, QSize(200, 100), QSize(800, 600), 0)
                                      << QRect(25, 25, 750, 940) << QRectF(25, 974, 750, 50)
                                      << QRect(675, 974, 100, 50) << false;
    // The margin is measured with the horizontal resolution on all four sides.
    QTest::newRow("margin by the horizontal resolution")
        << Letter100("Text", false, QSize(), QSize(800, 600), 0, 200) << QRect(25, 25, 750, 880)
        << QRectF(25, 924, 750, 100) << QRect(775, 924, 0, 100) << false;
}

void TestPrintPreviewDialog::pageGeometry()
{
    QFETCH(Input, input);
    const PrintPreviewDialog::PageLayout layout = PrintPreviewDialog::Layout(input);
    QTEST(layout.frame, "frame");
    QTEST(layout.captionBox, "captionBox");
    QTEST(layout.logoRect, "logoRect");
    QTEST(layout.drawLogo, "drawLogo");
}

void TestPrintPreviewDialog::imageInTheFrame_data()
{
    // Mode 1 crops and mode 0 resizes. Cropping fills in source and leaves window null; resizing
    // does the reverse, so the null rectangles in the rows are part of what is checked.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRect>("border");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QRect>("window");
    // The frame that Letter100() yields with a caption and a logo, as in the first row of
    // pageGeometry_data().
    const QRect frame(25, 25, 750, 940);
    // Crop keeps the bottom of a tall image and the left of a wide one; the
    // border is the whole frame.
    QTest::newRow("crop, tall") << 1 << QSize(100, 1000) << frame << QRect(0, 875, 100, 125) << QRect();
    // The cut takes the frame's proportions and is rounded down: 100 x 750 / 940 = 79.8 gives a
    // width of 79. In the tall row 100 x 940 / 750 = 125.3 gives 125 rows, starting at 1000 - 125
    // = 875.
    QTest::newRow("crop, wide") << 1 << QSize(1000, 100) << frame << QRect(0, 0, 79, 100) << QRect();
    // Resize keeps the proportions at the frame's top-left; the border hugs it.
    QTest::newRow("resize, tall") << 0 << QSize(100, 1000) << QRect(25, 25, 94, 940) << QRect()
                                  << QRect(0, 0, 797, 1000);
    // The width limits the scale here: 750 / 1000 turns 100 rows into 75. The window is the image
    // widened to the frame's proportions, 1000 x 940 / 750 = 1253 rows, so that mapping it onto
    // the whole frame leaves the image undistorted.
    QTest::newRow("resize, wide") << 0 << QSize(1000, 100) << QRect(25, 25, 750, 75) << QRect()
                                  << QRect(0, 0, 1000, 1253);
}

void TestPrintPreviewDialog::imageInTheFrame()
{
    QFETCH(int, mode);
    QFETCH(QSize, image);
    const PrintPreviewDialog::PageLayout layout =
        PrintPreviewDialog::Layout(Letter100("Text", true, QSize(200, 100), image, mode));
    QTEST(layout.border, "border");
    QTEST(layout.source, "source");
    QTEST(layout.window, "window");
}

void TestPrintPreviewDialog::paperSizesOfAPrinter_data()
{
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<int>("defaultId");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<int>("chosen");
    // The chosen value is an index into the cleaned list, not a paper id: id 2 stands at index 1
    // once the second 0 is dropped.
    QTest::newRow("a size listed twice shows once") << QList<int>{0, 2, 0, 8} << 2 << QList<int>{0, 2, 8} << 1;
    QTest::newRow("ids past 29 are left out") << QList<int>{40, 0, 2, 30} << 0 << QList<int>{0, 2} << 0;
    QTest::newRow("default not listed: the first") << QList<int>{3, 4} << 2 << QList<int>{3, 4} << 0;
    // The default id 0 does occur in the fallback list, at index 1, but it is not looked up there:
    // the first entry is chosen.
    QTest::newRow("no sizes: the fallback, A3 chosen") << QList<int>{} << 0 << QList<int>{8, 0, 2, 29} << 0;
}

void TestPrintPreviewDialog::paperSizesOfAPrinter()
{
    QFETCH(QList<int>, reported);
    QFETCH(int, defaultId);
    // Starts at a value that no row expects, so a call that leaves it unwritten fails. PaperIds()
    // sets it, which is why it is compared after that call.
    int chosen = -1;
    QTEST(PrintPreviewDialog::PaperIds(reported, defaultId, &chosen), "listed");
    QTEST(chosen, "chosen");
    QCOMPARE(PrintPreviewDialog::PaperLabel(29), QStringLiteral("Tabloid (11 x 17 inches)"));
    QCOMPARE(PrintPreviewDialog::PaperLabel(25), QStringLiteral("U.S. Common 10 Envelope (105 x 241 mm)"));
}

// Fills in one dialog, opens a second under another caller name and expects defaults, then opens a
// third under the first name and expects the entries back. Each block ends before the next dialog
// is built, so closing and destruction are both over by the time the settings are read again.
void TestPrintPreviewDialog::settingsAreKeptPerCaller()
{
    const QImage image(400, 300, QImage::Format_RGB32);
    {
        PrintPreviewDialog map(nullptr, image, QStringLiteral("FilePrintPreview"));
        QCOMPARE(map.windowTitle(), QStringLiteral("Print"));
        QCOMPARE(map.cbMargin->count(), 3);
        QCOMPARE(map.cbMargin->currentIndex(), 0);
        QCOMPARE(map.cbPrintMode->itemText(1), QStringLiteral("Crop Image to Fit Page"));
        // The caption band is 0.5 inch where inches are in use and 12 mm elsewhere, which is about
        // 0.472 inch.
        QCOMPARE(map.CaptionInches(), map.UsesInches() ? 0.5 : 12.0 / 25.4);
        map.captionEdit->setPlainText(QStringLiteral("Wells of the basin"));
        map.cbLogo->setChecked(true);
        map.cbPrintMode->setCurrentIndex(1);
        map.cbOrientation->setCurrentIndex(1);
        map.m_logo = QImage(40, 20, QImage::Format_RGB32);
        map.m_logo.fill(Qt::red);
        map.m_captionFont = QFont(QStringLiteral("DejaVu Sans"), 15);
        // findData() answers -1 for an id that is not listed; the box would then have no current
        // entry, and the reopened dialog could not show 29.
        map.cbPaper->setCurrentIndex(map.cbPaper->findData(29));
        map.reject();
    }
    {
        PrintPreviewDialog chart(nullptr, image, QStringLiteral("DataViewerDialog"));
        QVERIFY(chart.captionEdit->toPlainText().isEmpty());
        QVERIFY(!chart.cbLogo->isChecked());
        QCOMPARE(chart.cbPrintMode->currentIndex(), 0);
        QCOMPARE(chart.m_captionFont.family(), QStringLiteral("Arial"));
        chart.reject();
    }
    PrintPreviewDialog again(nullptr, image, QStringLiteral("FilePrintPreview"));
    QCOMPARE(again.captionEdit->toPlainText(), QStringLiteral("Wells of the basin"));
    QVERIFY(again.cbLogo->isChecked());
    QCOMPARE(again.cbPrintMode->currentIndex(), 1);
    QCOMPARE(again.cbOrientation->currentData().toInt(), 1);
    QCOMPARE(again.cbPaper->currentData().toInt(), 29);
    QCOMPARE(again.m_logo.size(), QSize(40, 20));
    QCOMPARE(again.m_captionFont.pointSize(), 15);
    again.reject();
}

void TestPrintPreviewDialog::aPageGoesToAPdfFile()
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    QMX_REQUIRE(!pdfinfo.isEmpty() && !pdftotext.isEmpty() && !pdftoppm.isEmpty(), "poppler-utils");

    QImage map(900, 600, QImage::Format_RGB32);
    {
        // The painter has to be gone before the image is handed on, hence the block around it.
        QPainter painter(&map);
        QLinearGradient gradient(0, 0, 900, 600);
        gradient.setColorAt(0, QColor(230, 230, 210));
        gradient.setColorAt(1, QColor(60, 120, 200));
        painter.fillRect(map.rect(), gradient);
        painter.setPen(Qt::darkGreen);
        painter.drawEllipse(QPoint(450, 300), 200, 120);
    }
    PrintPreviewDialog dialog(nullptr, map, QStringLiteral("PdfTest"));
    if (!dialog.HasPrinters()) {
        // The normal case here: the dialog says the page goes to a PDF file.
        QVERIFY(dialog.noPrinterLabel->isVisibleTo(&dialog));
        QVERIFY(dialog.noPrinterLabel->text().contains(QStringLiteral("PDF")));
        // These are the four papers of the fallback list, with A3 (id 8) chosen, as in the last
        // row of paperSizesOfAPrinter_data().
        QCOMPARE(dialog.cbPaper->count(), 4);
        QCOMPARE(dialog.cbPaper->currentData().toInt(), 8);
    }
    dialog.captionEdit->setPlainText(QStringLiteral("Groundwater levels, spring 2024"));
    dialog.cbLogo->setChecked(true);
    dialog.m_logo = QImage(60, 30, QImage::Format_RGB32);
    dialog.m_logo.fill(Qt::darkBlue);
    dialog.cbOrientation->setCurrentIndex(1);
    dialog.cbPaper->setCurrentIndex(dialog.cbPaper->findData(2));
    QVERIFY(dialog.cbPaper->currentIndex() >= 0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    // Takes the place of the question for a file name, so that the click below does not wait for a
    // user. The path is captured by value because the hook is static and not tied to this dialog.
    PrintPreviewDialog::ChoosePdfFile() = [pdf](QWidget*) { return pdf; };
    // With a printer installed the page is painted straight onto a PDF QPrinter; otherwise the
    // button is clicked and the path comes from the hook above.
    if (dialog.HasPrinters()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(dialog.PrintImage(&printer));
    } else {
        dialog.pbPrint->click();
    }
    QVERIFY(QFileInfo::exists(pdf));
    const QString info = Run(pdfinfo, {pdf});
    // Letter on its side in points of 1/72 inch: 11 x 72 = 792 and 8.5 x 72 = 612. This confirms
    // both the paper and the orientation set above.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+792 x 612 pts"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(info));
    const QString text = Run(pdftotext, {pdf, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Groundwater levels, spring 2024")), qPrintable(text));
    const QString png = qmxtest::TestOutputDir() + QStringLiteral("/printpreview-page");
    // With -singlefile pdftoppm adds no page number, only ".png", to the name given. The result of
    // Run() is not needed: if no file is written, the image loaded next is null and its size does
    // not match. At 50 dots an inch the page is 11 x 50 = 550 by 8.5 x 50 = 425.
    Run(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-singlefile"),
                   pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    QCOMPARE(page.size(), QSize(550, 425));
    // The map is on the page: a pixel in the frame's middle is not paper white.
    QVERIFY(page.pixelColor(page.width() / 2, page.height() / 3) != QColor(Qt::white));
    dialog.reject();
}

// The .moc include below has to stay, because the Q_OBJECT class is declared in this source file
// and its meta-object code is compiled in from there.
QMX_TEST_MAIN(TestPrintPreviewDialog)
#include "tst_printpreviewdialog.moc"
