// Saving the map as an image: the dialog's checks, and the File menu's
// command writing the map rendered anew at the asked magnification in the
// format the chosen filter names (read back with Qt's image reader).
#include "../map/canvastest.h"
#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/saveimagedialog.h"
#include "app/xfilemenu.h"
#include "data/xsettings.h"

#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVTKOpenGLNativeWidget.h>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// Drives SaveImageDialog both through the window's File menu and on its own, with one map state,
// canvas, window and GAppData shared by the whole run. The tests assign their own function to
// SaveImageDialog::ChooseFile(), which takes the place of a file chooser and stays assigned until
// another test replaces it. For the menu path a callback is armed first, then fileSaveImage()
// opens the dialog and the callback fills and closes it. The written file is then read back and
// compared.
class TestSaveImage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void theFilterDecidesTheFormatAtTheAskedSize_data();
    void theFilterDecidesTheFormatAtTheAskedSize();
    void theDialogRefusesWhatCannotBeWritten();
    void aReadOnlyFileIsRefused();
    void geometryIsKeptWithoutAVersionLevel();

private:
    // Declared in the order initTestCase builds them. cleanupTestCase resets them itself, since
    // implicit destruction would take the canvas before the window.
    std::unique_ptr<RecordingMapState> m_map;
    std::unique_ptr<GAppData> m_app;
    std::unique_ptr<Mainform> m_window;
    std::unique_ptr<XCanvas3D> m_canvas;
    // Deleted with its contents when the test object goes, so pictures worth keeping are copied to
    // TestOutputDir().
    QTemporaryDir m_dir;
};

void TestSaveImage::initTestCase()
{
    // With a version set, a settings key that had a version level would differ from the one
    // geometryIsKeptWithoutAVersionLevel reads.
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1"));
    m_map = std::make_unique<RecordingMapState>();
    m_app = std::make_unique<GAppData>();
    m_window = std::make_unique<Mainform>();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(320, 240);
    m_canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
}

void TestSaveImage::cleanup()
{
    // A callback left armed by a failed test must not act on the dialog of a later one.
    qmxtest::DisarmWhenShown();
}

void TestSaveImage::cleanupTestCase()
{
    m_window.reset();
    m_canvas.reset();
    m_app.reset();
    m_map.reset();
}

void TestSaveImage::theFilterDecidesTheFormatAtTheAskedSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("magnification");
    // Holds the name QImageReader reports, hence "jpeg" and not the suffix "jpg".
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << "map.png" << "PNG Files (*.png)" << 1 << QByteArray("png");
    QTest::newRow("jpeg, twice the size") << "map.jpg" << "JPEG Files (*.jpg)" << 2 << QByteArray("jpeg");
    // Name and filter disagree here on purpose: the file called tiff.png must hold TIFF data.
    QTest::newRow("tiff filter, png name") << "tiff.png" << "TIFF Files (*.tif)" << 3 << QByteArray("tiff");
}

void TestSaveImage::theFilterDecidesTheFormatAtTheAskedSize()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(int, magnification);
    const QString file = m_dir.filePath(name);
    qmxtest::WhenShown<SaveImageDialog>([=](SaveImageDialog* dialog) {
        // The list starts at magnification 1, so magnification 3 is index 2.
        dialog->cbMagnification->setCurrentIndex(magnification - 1);
        SaveImageDialog::ChooseFile() = [=](QWidget*, QString* selected) {
            *selected = filter;
            return file;
        };
        dialog->pbImageFile->click();
        dialog->pbOK->click();
    });
    m_window->fileMenu()->fileSaveImage();
    QImageReader reader(file);
    // The reader must go by the bytes and ignore the suffix, which is misleading in the TIFF row.
    reader.setDecideFormatFromContent(true);
    QTEST(reader.format(), "format");
    const QImage image = reader.read();
    // A 320 by 240 widget at pixel ratio 1 and magnification 3 must give 960 by 720.
    QCOMPARE(image.size(), m_canvas->GetVtkWidget()->size() * magnification * m_canvas->devicePixelRatio());
    // The map's background, not a blank grab.
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    // The slack of 3 per channel allows for JPEG being lossy.
    QVERIFY2(qAbs(centre.red() - 230) <= 3 && qAbs(centre.green() - 230) <= 3 && qAbs(centre.blue() - 210) <= 3,
             qPrintable(centre.name()));
    // imageFormat holds the magnification, not the file format: 3 for the TIFF row.
    QCOMPARE(m_app->imageFormat, magnification);
    QCOMPARE(SaveImageDialog::LastImageFile(), file);
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/saveimage-") + QFileInfo(file).baseName()
               + QStringLiteral(".png"));

    // The next dialog starts from this save.
    qmxtest::WhenShown<SaveImageDialog>([=](SaveImageDialog* dialog) {
        QCOMPARE(dialog->label_2->text(), QStringLiteral("Magnification:"));
        QCOMPARE(dialog->leImageFile->text(), file);
        QCOMPARE(dialog->m_selectedFilter, filter);
        QCOMPARE(dialog->cbMagnification->currentIndex(), magnification - 1);
        // Cancelling ends the second dialog without another save.
        dialog->pbCancel->click();
    });
    m_window->fileMenu()->fileSaveImage();
}

void TestSaveImage::theDialogRefusesWhatCannotBeWritten()
{
    qmxtest::MessageCapture messages;
    SaveImageDialog dialog(m_window.get());
    // Cancelling the file dialog empties the name and the filter.
    dialog.leImageFile->setText(QStringLiteral("old.png"));
    // Name and filter are both filled beforehand, so finding them empty shows that getFilename()
    // cleared them.
    dialog.m_selectedFilter = QStringLiteral("PNG Files (*.png)");
    SaveImageDialog::ChooseFile() = [](QWidget*, QString*) { return QString(); };
    dialog.getFilename();
    QVERIFY(dialog.leImageFile->text().isEmpty());
    QVERIFY(dialog.m_selectedFilter.isEmpty());
    dialog.show();
    dialog.pbOK->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Image File is not specified.")});
    dialog.reject();
}

void TestSaveImage::aReadOnlyFileIsRefused()
{
    // Permission bits do not bind root, and an unprivileged rerun has no display.
    if (qmxtest::RunningAsRoot())
        QSKIP("permission bits do not bind root");
    qmxtest::MessageCapture messages;
    SaveImageDialog dialog(m_window.get());
    const QString locked = m_dir.filePath(QStringLiteral("locked.png"));
    QFile file(locked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
    // Unlike a cancelled choice, a refused file must leave the earlier name standing.
    dialog.leImageFile->setText(QStringLiteral("previous.png"));
    SaveImageDialog::ChooseFile() = [locked](QWidget*, QString* selected) {
        *selected = QStringLiteral("PNG Files (*.png)");
        return locked;
    };
    dialog.getFilename();
    QCOMPARE(dialog.leImageFile->text(), QStringLiteral("previous.png"));
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("This selected file is not writable.")});
    dialog.reject();
}

void TestSaveImage::geometryIsKeptWithoutAVersionLevel()
{
    {
        // The block destroys this dialog before the settings are read, so whatever it stores on
        // closing or destruction is already written.
        SaveImageDialog dialog(m_window.get());
        dialog.move(40, 50);
        dialog.show();
        dialog.reject();
    }
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    QVERIFY(!settings.value(QStringLiteral("Dialogs/SaveImageDialog/geometry")).toByteArray().isEmpty());
    // Removed and synced so that the next dialog finds no stored geometry.
    settings.remove(QStringLiteral("Dialogs/SaveImageDialog"));
    settings.sync();
    // Without a stored geometry the dialog is centred on the primary screen.
    SaveImageDialog centred(m_window.get());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Each half is an integer division: a 400 wide dialog on a 1920 wide screen starting at 0
    // lands at 960 - 200 = 760.
    QCOMPARE(centred.pos(), QPoint(screen.left() + screen.width() / 2 - centred.width() / 2,
                                   screen.top() + screen.height() / 2 - centred.height() / 2));
}

QMX_CANVAS_TEST_MAIN(TestSaveImage)
#include "tst_saveimage.moc"
