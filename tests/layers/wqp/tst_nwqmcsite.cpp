// The Portal site record: a new record's values, copies, and its document
// stream "1.00" field by field (the home pair read into both positions, the
// constant flag dropped, the cluster mark cleared, any version text read
// the same way).
#include "layers/wqp/nwqmcsite.h"
#include "layers/wqp/xwqpstate.h"
#include "qmxtest.h"

#include <QtTest>

class TestNWQMCSite : public QObject
{
    Q_OBJECT

    static NWQMCSite Sample()
    {
        // The flags, colours, symbol and cluster mark all differ from those of a new record, so a
        // field lost in copying or streaming shows up as its default. The map and home positions
        // differ too, which tells the tests which pair was written. A new field should get a value
        // of this kind here.
        NWQMCSite site;
        site.siteId = QStringLiteral("USGS-380000001");
        site.siteName = QStringLiteral("Stream near \"Oak\"");
        site.siteType = QStringLiteral("Stream");
        site.hucCode = QStringLiteral("18020111");
        site.countryCode = QStringLiteral("US");
        site.stateCode = QStringLiteral("6");
        site.countyCode = QStringLiteral("067");
        site.organizationId = QStringLiteral("USGS-CA");
        site.organizationName = QStringLiteral("USGS California");
        site.selected = true;
        site.visible = true;
        site.mapX = 11.5; // drawn away from home by the fan-out
        site.mapY = 12.5;
        site.homeX = -13600000.25;
        site.homeY = 4600000.75;
        site.latitude = 38.5;
        site.longitude = -121.25;
        site.reservedValue1 = 7;
        site.chartOn = 0;
        site.color = QColor(Qt::darkRed);
        site.secondColor = QColor(1, 2, 3);
        site.symbol = 5;
        site.clusterMark = 1;
        return site;
    }

private slots:
    void newRecord()
    {
        const NWQMCSite site;
        QCOMPARE(site.color, QColor(Qt::blue));
        QVERIFY(!site.secondColor.isValid());
        QCOMPARE(site.chartOn, 1);
        QVERIFY(!site.selected);
        QVERIFY(!site.visible);
        QCOMPARE(site.symbol, 0);
        QCOMPARE(site.clusterMark, 0.0);
    }

    void newRecordTakesTheDefaultSymbol()
    {
        XWQPState state;
        state.defaultSymbol = 6;
        XWQPState* previous = XWQPState::Install(&state);
        // Install() hands back the state that was in place before. The site must be made between
        // the two Install() calls, as it takes its symbol from the state at that time.
        const NWQMCSite site;
        // Put back before the comparison, not after it: a failing QCOMPARE leaves the function at
        // once, and the installed pointer would then outlive the local `state`.
        XWQPState::Install(previous);
        QCOMPARE(site.symbol, 6);
    }

    void copiesAreIndependent()
    {
        const NWQMCSite first = Sample();
        NWQMCSite copy = first;
        QCOMPARE(copy.color, first.color);
        QCOMPARE(copy.secondColor, first.secondColor);
        QCOMPARE(copy.selected, true);
        QCOMPARE(copy.clusterMark, 1.0);
        // The colour, a flag and a text are changed in the copy, and the original must keep all
        // three.
        copy.color = Qt::green;
        copy.selected = false;
        copy.siteId = QStringLiteral("other");
        QCOMPARE(first.color, QColor(Qt::darkRed));
        QVERIFY(first.selected);
        QCOMPARE(first.siteId, QStringLiteral("USGS-380000001"));
    }

    // The bytes in the record's order, read back field by field.
    void streamOrder()
    {
        // The stream is read by hand and not with the record's own operator, since a slip made
        // alike in writing and reading would cancel out in a round trip.
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << Sample();
        }
        QDataStream in(bytes);
        QString version, texts[9];
        bool selected = false, visible = false, constant = false;
        double homeX = 0, homeY = 0, latitude = 0, longitude = 0;
        // The widths matter: QDataStream stores no types, so reading one of these as a 64-bit
        // number would shift everything after it.
        qint32 reserved = 0, chartOn = 0, symbol = 0;
        QColor color, secondColor;
        in >> version;
        for (QString& text : texts)
            in >> text;
        in >> selected >> visible >> homeX >> homeY >> latitude >> longitude >> reserved >> constant >> chartOn
            >> color >> secondColor >> symbol;
        QCOMPARE(in.status(), QDataStream::Ok);
        // Together with the Ok status this shows that the fields read above are the whole record,
        // with nothing missing and nothing left over. The cluster mark is therefore not on the
        // stream.
        QVERIFY(in.atEnd());
        QCOMPARE(version, QStringLiteral("1.00"));
        // The organization comes first and the site id third, which is not the order in which
        // Sample() fills them.
        const QStringList expected{"USGS-CA", "USGS California", "USGS-380000001", "Stream near \"Oak\"", "Stream",
                                   "18020111", "US", "6", "067"};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(texts[i], expected.at(i));
        QVERIFY(selected && visible && constant);
        // The home position is what gets written; the drawn position, 11.5 and 12.5, does not
        // appear.
        QCOMPARE(homeX, -13600000.25);
        QCOMPARE(homeY, 4600000.75);
        QCOMPARE(latitude, 38.5);
        QCOMPARE(longitude, -121.25);
        QCOMPARE(reserved, 7);
        QCOMPARE(chartOn, 0);
        QCOMPARE(color, QColor(Qt::darkRed));
        QCOMPARE(secondColor, QColor(1, 2, 3));
        QCOMPARE(symbol, 5);
    }

    void roundTripPutsTheSiteHome_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("1.00") << QStringLiteral("1.00");
        QTest::newRow("another version text") << QStringLiteral("9.99");
    }
    void roundTripPutsTheSiteHome()
    {
        QFETCH(QString, version);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << Sample();
        }
        // Put another version text in place of the first one.
        QByteArray written;
        {
            QDataStream out(&written, QIODevice::WriteOnly);
            out << version;
        }
        // The old text is written out only to learn how many bytes it takes: QDataStream puts a
        // 4-byte length before 8 bytes of UTF-16, so 12 in all. Replacing just those bytes leaves
        // the other fields untouched.
        QByteArray first;
        {
            QDataStream out(&first, QIODevice::WriteOnly);
            out << QStringLiteral("1.00");
        }
        bytes.replace(0, first.size(), written);
        NWQMCSite read;
        QDataStream in(bytes);
        in >> read;
        QCOMPARE(in.status(), QDataStream::Ok);
        // The site was drawn at 11.5, 12.5 when it was written, yet it comes back at home.
        QCOMPARE(read.mapX, -13600000.25);
        QCOMPARE(read.mapY, 4600000.75);
        QCOMPARE(read.homeX, read.mapX);
        QCOMPARE(read.homeY, read.mapY);
        QCOMPARE(read.clusterMark, 0.0);
        QCOMPARE(read.siteName, QStringLiteral("Stream near \"Oak\""));
        QCOMPARE(read.symbol, 5);
        QCOMPARE(read.chartOn, 0);
        QCOMPARE(read.secondColor, QColor(1, 2, 3));
    }

    void cutStreamSaysSo()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << Sample();
        }
        // The symbol is last and takes four bytes, so cutting five removes it and the final byte
        // of the second colour.
        bytes.chop(5);
        NWQMCSite read;
        QDataStream in(bytes);
        in >> read;
        // The reading operator reports the cut only through the stream's status, so a caller has
        // to check that before using the record.
        QCOMPARE(in.status(), QDataStream::ReadPastEnd);
    }
};

QMX_TEST_MAIN_CORE(TestNWQMCSite)
#include "tst_nwqmcsite.moc"
