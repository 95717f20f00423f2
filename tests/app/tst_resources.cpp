// Every picture the program's code names from its resources loads from the
// program's libraries, and the map's cursors are built from real pictures.
// The names are read from the sources themselves, so a new name without its
// picture fails here instead of showing a blank button.
#include "app/gappdata.h"
#include "qmxtest.h"

#include <QCursor>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>

namespace {
// The folders of the program's own code (the tests and tools are not part of
// the program).
const char* const kCodeFolders[] = {"app", "map", "layers", "tree", "charts", "data", "store", "service"};

// Resource picture names in C++ string literals and in .ui icon sets.
QMap<QString, QString> UsedResourceNames()
{
    static const QRegularExpression name(
        QStringLiteral("(?:\"|>)(:/[^\"<>\\s]+\\.(?:png|jpg|jpeg|bmp|gif|svg|ico|xpm))(?:\"|<)"),
        QRegularExpression::CaseInsensitiveOption);
    QMap<QString, QString> names; // name -> a file that uses it
    for (const char* folder : kCodeFolders) {
        QDirIterator it(qmxtest::SourceDir() + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            auto match = name.globalMatch(text);
            while (match.hasNext())
                names.insert(match.next().captured(1), QDir(qmxtest::SourceDir()).relativeFilePath(file.fileName()));
        }
    }
    return names;
}

QString gCursorWarnings;
QtMessageHandler gPreviousHandler = nullptr;

void CatchCursorWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("QCursor")))
        gCursorWarnings += message + QLatin1Char('\n');
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
}
} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void namesAreFoundInTheSources();
    void everyUsedPictureLoads_data();
    void everyUsedPictureLoads();
    void cursorsAreBuiltFromTheirPictures();
};

void TestResources::namesAreFoundInTheSources()
{
    // The scan itself must see the tool bar's and the cursors' names, or every
    // row below would pass over nothing.
    const QMap<QString, QString> names = UsedResourceNames();
    QVERIFY(names.contains(QStringLiteral(":/images/handtool.png")));
    QVERIFY(names.contains(QStringLiteral(":/images/grab_on_cursor.png")));
    QVERIFY(names.contains(QStringLiteral(":/Image/Image/new1.png")));
}

void TestResources::everyUsedPictureLoads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("usedIn");
    const QMap<QString, QString> names = UsedResourceNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
}

void TestResources::everyUsedPictureLoads()
{
    QFETCH(QString, name);
    QFETCH(QString, usedIn);
    const QPixmap pixmap(name);
    QVERIFY2(!pixmap.isNull(), qPrintable(name + QStringLiteral(" (named in ") + usedIn + QStringLiteral(") is in no resource file")));
    QVERIFY(pixmap.width() >= 16 && pixmap.height() >= 16);
    QVERIFY(!QIcon(name).pixmap(16, 16).isNull());
}

void TestResources::cursorsAreBuiltFromTheirPictures()
{
    gCursorWarnings.clear();
    gPreviousHandler = qInstallMessageHandler(CatchCursorWarnings);
    {
        GAppData app;
        qInstallMessageHandler(gPreviousHandler);
        for (int i = 0; i < GAppData::CursorCount; ++i) {
            const QCursor* cursor = app.cursors[i];
            QVERIFY2(cursor, qPrintable(QString::number(i)));
            QCOMPARE(cursor->shape(), Qt::BitmapCursor);
            const QPixmap pixmap = cursor->pixmap();
            QVERIFY2(!pixmap.isNull(), qPrintable(QString::number(i)));
            // The hot spot lies on the picture, and on a drawn pixel's
            // neighbourhood, so the click lands where the tip is drawn.
            const QPoint spot = cursor->hotSpot();
            QVERIFY2(QRect(QPoint(0, 0), pixmap.size()).contains(spot), qPrintable(QString::number(i)));
            const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                    near = image.valid(spot.x() + dx, spot.y() + dy)
                           && qAlpha(image.pixel(spot.x() + dx, spot.y() + dy)) > 0;
            QVERIFY2(near, qPrintable(QStringLiteral("cursor %1's hot spot (%2, %3) is off its picture")
                                          .arg(i)
                                          .arg(spot.x())
                                          .arg(spot.y())));
        }
    }
    qInstallMessageHandler(gPreviousHandler);
    QVERIFY2(gCursorWarnings.isEmpty(), qPrintable(gCursorWarnings));
}

QMX_TEST_MAIN(TestResources)
#include "tst_resources.moc"
