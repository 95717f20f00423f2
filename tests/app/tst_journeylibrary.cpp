// The project library's journey: the program as main() builds it, the
// demo user's File > "Project Library..." listing the demo project's
// library, a file found by its name and opened through Download, and the
// dialog closed with its Close button.
#include "journey.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/programshell.h"
#include "app/userdata.h"
#include "charts/xtableview.h"
#include "layers/library/librarydialog.h"
#include "layers/library/librarymodel.h"
#include "layers/library/xlibraryproxymodel.h"
#include "qmxtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

using namespace journey;

class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void libraryListsTheDemoFilesAndOneIsOpened();

private:
    Program p{QStringLiteral("journeylibrary")};
};

void TestJourney::initTestCase()
{
    QString why;
    QVERIFY2(p.StartService(&why), qPrintable(why));
    QVERIFY2(p.Start(kDemoUser, kDemoPassword, QString(), &why), qPrintable(why));
}

void TestJourney::cleanupTestCase()
{
    p.End();
    p.StopService();
}

void TestJourney::cleanup()
{
    qmxtest::DisarmWhenShown();
}

// The project library lists the demo's files and one is opened.
void TestJourney::libraryListsTheDemoFilesAndOneIsOpened()
{
    QVERIFY(p.program && p.state->userData);
    const int files = p.Text(QStringLiteral("select count(*) from ProjectReferenceFile where ProjectID = %1")
                                 .arg(p.state->userData->projectID))
                          .toInt();
    QVERIFY2(files > 1000, qPrintable(QString::number(files)));
    QString title;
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
        QTest::mouseClick(dialog->cbMatchName, Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, dialog->cbMatchName->height() / 2));
        if (dialog->Proxy()->rowCount() == 1) {
            found = dialog->Proxy()->index(0, LibraryModel::FileName).data().toString();
            size = dialog->Proxy()->index(0, LibraryModel::FileSize).data().toString();
            QTest::mouseClick(dialog->pbDownload, Qt::LeftButton);
            openedInDialog = p.opened;
        }
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/library-found.png"));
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
    QCOMPARE(size, QStringLiteral("2.34 KB"));
    const QString local = GAppData::GetAppDataFolder() + QStringLiteral("Library/O'Brien ranch well log.txt");
    QCOMPARE(openedInDialog, QList<QUrl>({QUrl::fromLocalFile(local)}));
    QCOMPARE(QFileInfo(local).size(), qint64(2400));
    QCOMPARE(p.state->temporaryFiles.count(local), 1);
    QCOMPARE(p.boxes, QStringList());
    p.Shot(QStringLiteral("library-closed"));
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeylibrary.moc"
