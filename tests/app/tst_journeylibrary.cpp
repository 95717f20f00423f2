// The reference files' journey: the program as main() builds it, the demo
// user's File > "Project Library..." listing the demo project's library, a
// file found by its name and opened through Download, the dialog closed
// with its Close button; then a well's documents and photos opened from its
// menu on the map, a file of each opened with a double click.
#include "journey.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/programshell.h"
#include "app/userdata.h"
#include "charts/xtableview.h"
#include "layers/library/librarydialog.h"
#include "layers/library/librarymodel.h"
#include "layers/library/xfileviewerdialog.h"
#include "layers/library/xlibraryproxymodel.h"
#include "layers/library/xphotoviewerdialog.h"
#include "layers/wells/xstationitem.h"
#include "tree/xpropertytablewidget.h"
#include "qmxtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

using namespace journey;

// Drives two user journeys through one running program, which is started before the first test and
// shut down after the last. Each test arms a handler with WhenShown before choosing the menu
// entry, because the dialog appears while that menu call is still running. The handler clicks
// about and copies what it sees into the test's locals; the comparisons wait until the menu call
// has returned. A failed QVERIFY inside the lambda would only leave the lambda, with the dialog
// still open. Several expected counts are read by SQL from the project itself.
class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void libraryListsTheDemoFilesAndOneIsOpened();
    void wellDocumentsAndPhotosFromTheMap();

private:
    Program p{QStringLiteral("journeylibrary")};
};

void TestJourney::initTestCase()
{
    // The service has to be up before the program logs in; a failure here makes Qt Test skip the
    // test functions.
    QString why;
    QVERIFY2(p.StartService(&why), qPrintable(why));
    QVERIFY2(p.Start(kDemoUser, kDemoPassword, QString(), &why), qPrintable(why));
}

void TestJourney::cleanupTestCase()
{
    // Reverse of the start order: the program ends while its service is still there.
    p.End();
    p.StopService();
}

void TestJourney::cleanup()
{
    // Runs after each test, failed ones included. The handlers capture the test's locals by
    // reference, so one left armed would write to variables that no longer exist.
    qmxtest::DisarmWhenShown();
}

// The project library lists the demo's files and one is opened.
void TestJourney::libraryListsTheDemoFilesAndOneIsOpened()
{
    QVERIFY(p.program && p.state->userData);
    const int files = p.Text(QStringLiteral("select count(*) from ProjectReferenceFile where ProjectID = %1")
                                 .arg(p.state->userData->projectID))
                          .toInt();
    // More than 1000 files are needed for the listed count of 1000 below to prove that the list is
    // capped.
    QVERIFY2(files > 1000, qPrintable(QString::number(files)));
    QString title;
    // These start at the opposite of the expected values, so a handler that never ran fails the
    // checks.
    bool modal = false, minimise = true, maximise = false;
    int listed = -1;
    QStringList types;
    QString found, size;
    QList<QUrl> openedInDialog;
    qmxtest::WhenShown<LibraryDialog>([&](LibraryDialog* dialog) {
        title = dialog->windowTitle();
        modal = dialog->isModal();
        minimise = dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
        maximise = dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
        listed = dialog->Proxy()->rowCount();
        for (int i = 0; i < dialog->cbFileType->count(); ++i)
            types << dialog->cbFileType->itemText(i);
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/library.png"));
        // A name typed, its box clicked: automatic filtering finds it.
        dialog->leMatchName->setText(QStringLiteral("O'Brien*"));
        // The click goes near the left edge, onto the box itself; the centre of a wide check box
        // can lie outside its clickable part.
        QTest::mouseClick(dialog->cbMatchName, Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, dialog->cbMatchName->height() / 2));
        // With no match or several, nothing is downloaded and the empty name fails the comparison
        // below.
        if (dialog->Proxy()->rowCount() == 1) {
            found = dialog->Proxy()->index(0, LibraryModel::FileName).data().toString();
            size = dialog->Proxy()->index(0, LibraryModel::FileSize).data().toString();
            QTest::mouseClick(dialog->pbDownload, Qt::LeftButton);
            // Copied while the dialog is still up, which shows the download opened the file before
            // Close was clicked.
            openedInDialog = p.opened;
        }
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/library-found.png"));
        // Clicked whatever the filter found, so that the dialog does not stay open and hold up the
        // menu call.
        QTest::mouseClick(dialog->pbOK, Qt::LeftButton);
    });
    p.opened.clear();
    QVERIFY2(p.MainMenu({QStringLiteral("File"), QStringLiteral("Project Library...")}), qPrintable(p.why));
    QCOMPARE(title, QStringLiteral("Project Library"));
    QVERIFY(modal);
    QVERIFY(maximise && !minimise);
    QCOMPARE(listed, 1000);
    QCOMPARE(types.value(0), QStringLiteral("All"));
    QVERIFY2(types.contains(QStringLiteral("Spreadsheets")) && types.contains(QStringLiteral("Field notes")),
             qPrintable(types.join(", ")));
    QCOMPARE(found, QStringLiteral("O'Brien ranch well log.txt"));
    // 2400 bytes / 1024 = 2.34375, shown with two decimals.
    QCOMPARE(size, QStringLiteral("2.34 KB"));
    const QString local = GAppData::GetAppDataFolder() + QStringLiteral("Library/O'Brien ranch well log.txt");
    QCOMPARE(openedInDialog, QList<QUrl>({QUrl::fromLocalFile(local)}));
    QCOMPARE(QFileInfo(local).size(), qint64(2400));
    // Exactly one entry: a file left unregistered or registered twice fails.
    QCOMPARE(p.state->temporaryFiles.count(local), 1);
    QCOMPARE(p.boxes, QStringList());
    p.Shot(QStringLiteral("library-closed"));
}

// A well's documents and photos are opened from the map.
void TestJourney::wellDocumentsAndPhotosFromTheMap()
{
    QVERIFY(p.ImportCountyWells(kCounties) > 100);
    QVERIFY(p.Collection());
    // A well with documents that stands alone on the map, as the user finds one.
    QString well;
    QPoint pixel;
    // The fixed order makes the choice repeatable. The first well that stands alone wins, and its
    // pixel serves both menu calls below.
    for (const QString& id : p.Rows(QStringLiteral("select l.WellID from WellReferenceFile l, ReferenceFile rf where "
                                                   "rf.ReferenceFileID = l.ReferenceFileID and rf.FileName = "
                                                   "'Well 2003 levels.csv' order by l.WellID"))) {
        if (p.WellAlone(id, &pixel)) {
            well = id;
            break;
        }
    }
    QVERIFY2(!well.isEmpty(), "a well with documents stands alone on the map");
    const QStringList files = p.Rows(QStringLiteral("select rf.FileName from ReferenceFile rf, WellReferenceFile l "
                                                    "where l.ReferenceFileID = rf.ReferenceFileID and l.WellID = %1")
                                         .arg(well));
    QVERIFY2(files.size() > 5, qPrintable(well));

    QString title;
    int rows = -1, headers = -1;
    QString opened;
    qmxtest::WhenShown<XFileViewerDialog>([&](XFileViewerDialog* viewer) {
        title = viewer->windowTitle();
        QTableWidget* table = viewer->Table();
        rows = table->rowCount();
        headers = viewer->HeaderRows().size();
        viewer->grab().save(p.OutputFolder() + QStringLiteral("/documents.png"));
        for (int r = 0; r < table->rowCount(); ++r) {
            // A cell may have no item, so the pointer is tested before its text is read.
            if (table->item(r, 0) && table->item(r, 0)->text() == QStringLiteral("Well 2003 levels.csv")) {
                // Scrolled first, since visualItemRect is relative to the viewport and a row out
                // of view would put the click outside it.
                table->scrollToItem(table->item(r, 0));
                const QPoint at = table->visualItemRect(table->item(r, 0)).center();
                // Item views take their mouse events on the viewport, not on the table widget.
                QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                opened = p.opened.isEmpty() ? QString() : p.opened.last().toLocalFile();
            }
        }
        // The button is found by its text, which includes the mnemonic's ampersand.
        for (QPushButton* button : viewer->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("&Close"))
                QTest::mouseClick(button, Qt::LeftButton);
    });
    p.opened.clear();
    QVERIFY2(p.WellMenu(well, pixel, {QStringLiteral("All Documents")}), qPrintable(p.why));
    QCOMPARE(title, QStringLiteral("Documents"));
    QVERIFY(headers >= 4);
    // Every row is either a heading or one file: 4 headings and 6 files would make 10 rows.
    QCOMPARE(rows, headers + files.size());
    QCOMPARE(opened, GAppData::GetAppDataFolder() + QStringLiteral("Library/Well 2003 levels.csv"));

    int photos = -1, thumbnailWidth = -1;
    QString photoOpened;
    qmxtest::WhenShown<XPhotoViewerDialog>([&](XPhotoViewerDialog* viewer) {
        QTableWidget* table = viewer->Table();
        photos = table->rowCount();
        if (photos > 0) {
            // A cell without a pixmap gives a null one of width 0, which fails the width check.
            thumbnailWidth = table->item(0, 0)->data(Qt::DecorationRole).value<QPixmap>().width();
            const QPoint at = table->visualItemRect(table->item(0, 1)).center();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            photoOpened = p.opened.isEmpty() ? QString() : p.opened.last().toLocalFile();
        }
        viewer->grab().save(p.OutputFolder() + QStringLiteral("/photos.png"));
        // Escape rejects a QDialog, so this viewer is closed without its button.
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    QVERIFY2(p.WellMenu(well, pixel, {QStringLiteral("Photos/Images")}), qPrintable(p.why));
    QCOMPARE(photos, p.Text(QStringLiteral("select count(*) from ReferenceFile rf, WellReferenceFile l where "
                                           "l.ReferenceFileID = rf.ReferenceFileID and l.WellID = %1 and "
                                           "rf.FileTypeID = 10")
                              .arg(well))
                         .toInt());
    // Keeps the comparison above from passing with zero photos on both sides.
    QVERIFY(photos >= 3);
    QCOMPARE(thumbnailWidth, 180);
    // The list of opened files still holds the CSV from the documents viewer, so a photo that did
    // not open shows up here as the wrong suffix.
    QVERIFY2(photoOpened.endsWith(QStringLiteral(".png")), qPrintable(photoOpened));
    QCOMPARE(p.boxes, QStringList());
    p.Shot(QStringLiteral("well-files"));
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeylibrary.moc"
