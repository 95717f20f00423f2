/*
 * Checks the XUtility helpers with Qt Test: converting images between QImage and vtkImageData,
 * making textures, adding and removing prop groups, cleaning up after a pick, and writing
 * coordinate texts. The image, texture and prop group tests work on local objects only. The pick
 * and coordinate tests share the map state and canvas that initTestCase sets up, and read the
 * outcome from the state's fields and its list of recorded calls. Because that state outlives each
 * test, the pick tests take their local owners out of it again before returning.
 */
#include "canvastest.h"
#include "data/xutility.h"
#include "map/vobject.h"
#include "map/xutility_map.h"

#include <vtkActor.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkOpenGLTexture.h>
#include <vtkPointData.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>

#include <memory>

namespace {
// Records the highlight calls the pick clean-up makes.
class HighlightRecorder : public VObject
{
public:
    void HighlightFeature(QString featureId, bool on) override
    {
        calls << featureId + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
    }
    QStringList calls;
};

// Gives each channel its own formula so that swapped channels, mirrored columns or reversed rows
// change the bytes. Pixel (2, 1) is red 21, green 22, blue 17, alpha 252. Up to 26 columns and 13
// rows the values fit a byte; beyond that qRgba would wrap them.
QImage PatternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(10 * x + 1, 20 * y + 2, 7 * x + 3 * y, 255 - x - y));
    return image;
}

// The RGBA bytes of point (j, i).
QList<int> PointBytes(vtkImageData* data, int j, int i)
{
    // GetScalarPointer takes the column first, then the row, and row 0 is the bottom of the
    // picture. The data must hold four unsigned char components per point, since four bytes are
    // read whatever the array contains.
    auto* p = static_cast<unsigned char*>(data->GetScalarPointer(j, i, 0));
    return {p[0], p[1], p[2], p[3]};
}

int PropCount(vtkRenderer* renderer)
{
    return renderer->GetViewProps()->GetNumberOfItems();
}
} // namespace

// Qt Test runs the private slots as tests, initTestCase first and cleanupTestCase last. A slot
// whose name ends in _data supplies the rows for the test of the same name, so the two must be
// renamed together.
class TestXUtilityCanvas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void keyColourMakesPixelsTransparent_data();
    void keyColourMakesPixelsTransparent();
    void rowsRunBottomUp();
    void flippedConversionMatchesThePlainOne_data();
    void flippedConversionMatchesThePlainOne();
    void oneByThreeImageFlipped();
    void imageDataBackToQImage_data();
    void imageDataBackToQImage();
    void unusableImageDataGivesNullImage();
    void textureOfImageAndOfMissingFile();
    void propGroupsJoinAndLeaveTheRenderer();
    void removingTheHighlightTakesEverythingOff();
    void clearingThePickOfAnotherVisualChangesNothing();
    void clearingThePickOfItsOwner();
    void coordinateTexts_data();
    void coordinateTexts();

private:
    // Declared before the canvas so that, even without cleanupTestCase, the canvas is destroyed
    // first.
    std::unique_ptr<RecordingMapState> m_state;
    std::unique_ptr<XCanvas3D> m_canvas;
};

void TestXUtilityCanvas::initTestCase()
{
    // The state has to exist before the canvas: nothing here assigns its renderer or canvas field,
    // yet both are expected to be filled once the canvas is up. If a check fails here, Qt Test
    // runs none of the tests.
    m_state = std::make_unique<RecordingMapState>();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(200, 150);
    m_canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    QVERIFY(m_state->renderer && m_state->canvas == m_canvas.get());
}

void TestXUtilityCanvas::cleanupTestCase()
{
    m_canvas.reset();
    m_state.reset();
}

void TestXUtilityCanvas::keyColourMakesPixelsTransparent_data()
{
    QTest::addColumn<QColor>("pixel");
    QTest::addColumn<bool>("useKey");
    QTest::addColumn<int>("alpha");
    const QColor key(5, 5, 5);
    // The test uses key (5, 5, 5) with tolerance 5, applied per channel and inclusive. Here the
    // distances are 5, 5 and 2, so the pixel turns transparent; in the next row green 11 is 6
    // away, and that one channel is enough to keep it opaque.
    QTest::newRow("each within 5") << QColor(0, 10, 3) << true << 0;
    QTest::newRow("green one beyond") << QColor(0, 11, 3) << true << 255;
    QTest::newRow("red one beyond") << QColor(11, 5, 5) << true << 255;
    QTest::newRow("exact key") << QColor(5, 5, 5) << true << 0;
    QTest::newRow("key off") << QColor(5, 5, 5) << false << 255;
    // A pixel that misses the key keeps the alpha it came with rather than being forced to 255.
    QTest::newRow("own alpha kept") << QColor(200, 0, 0, 77) << true << 77;
}

void TestXUtilityCanvas::keyColourMakesPixelsTransparent()
{
    QFETCH(QColor, pixel);
    QFETCH(bool, useKey);
    QFETCH(int, alpha);
    QImage image(2, 1, QImage::Format_ARGB32);
    image.fill(pixel);
    vtkNew<vtkImageData> data;
    XUtility::ImageToVtkImageData(image, data, useKey, QColor(5, 5, 5), 5);
    QCOMPARE(data->GetNumberOfScalarComponents(), 4);
    QCOMPARE(data->GetScalarType(), VTK_UNSIGNED_CHAR);
    // Red, green and blue are expected unchanged even for a keyed pixel; only alpha drops to 0.
    QCOMPARE(PointBytes(data, 1, 0), (QList<int>{pixel.red(), pixel.green(), pixel.blue(), alpha}));
}

void TestXUtilityCanvas::rowsRunBottomUp()
{
    const QImage image = PatternImage(3, 4);
    vtkNew<vtkImageData> data;
    XUtility::ImageToVtkImageData(image, data);
    int dims[3];
    data->GetDimensions(dims);
    QCOMPARE(QList<int>({dims[0], dims[1], dims[2]}), QList<int>({3, 4, 1}));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            // QImage counts rows from the top and VTK from the bottom, so with four rows point row
            // 0 is compared with image row 3.
            const QRgb pixel = image.pixel(j, 3 - i);
            QCOMPARE(PointBytes(data, j, i), (QList<int>{qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)}));
        }
}

void TestXUtilityCanvas::flippedConversionMatchesThePlainOne_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Row i trades places with row height - 1 - i. With 7 rows, row 3 maps to itself; with 4 rows
    // none does; a single row must come through unmoved.
    QTest::newRow("even height") << 5 << 4;
    QTest::newRow("odd height") << 4 << 7;
    QTest::newRow("one row") << 6 << 1;
}

void TestXUtilityCanvas::flippedConversionMatchesThePlainOne()
{
    QFETCH(int, width);
    QFETCH(int, height);
    // An RGB32 tile: both conversions must give the same bytes.
    const QImage tile = PatternImage(width, height).convertToFormat(QImage::Format_RGB32);
    vtkNew<vtkImageData> plain, flipped;
    XUtility::ImageToVtkImageData(tile, plain);
    XUtility::ImageToVtkImageDataFlipped(tile, flipped);
    QCOMPARE(flipped->GetNumberOfPoints(), plain->GetNumberOfPoints());
    QCOMPARE(flipped->GetNumberOfScalarComponents(), 4);
    const auto* a = static_cast<unsigned char*>(plain->GetScalarPointer());
    const auto* b = static_cast<unsigned char*>(flipped->GetScalarPointer());
    // Compares the whole buffers, which works because vtkImageData stores its points without row
    // padding: 5 by 4 pixels are 80 bytes. The point counts are compared first, so that differing
    // sizes stop the test before the bytes are read.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(b), width * height * 4),
             QByteArray(reinterpret_cast<const char*>(a), width * height * 4));
}

void TestXUtilityCanvas::oneByThreeImageFlipped()
{
    // Each pixel has its own alpha, so this also shows that the flipped conversion carries alpha
    // over, which an opaque RGB32 tile cannot show.
    QImage image(1, 3, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(1, 2, 3, 4));
    image.setPixel(0, 1, qRgba(10, 20, 30, 40));
    image.setPixel(0, 2, qRgba(100, 110, 120, 130));
    vtkNew<vtkImageData> data;
    XUtility::ImageToVtkImageDataFlipped(image, data);
    QCOMPARE(PointBytes(data, 0, 0), (QList<int>{100, 110, 120, 130}));
    QCOMPARE(PointBytes(data, 0, 1), (QList<int>{10, 20, 30, 40}));
    QCOMPARE(PointBytes(data, 0, 2), (QList<int>{1, 2, 3, 4}));
}

void TestXUtilityCanvas::imageDataBackToQImage_data()
{
    QTest::addColumn<int>("components");
    QTest::addColumn<QList<int>>("point");
    QTest::addColumn<uint>("argb");
    // One or three components have no alpha, so the result is opaque; one or two are grey,
    // repeated in red, green and blue. 90 is 0x5A, 16 is 0x10 and 200 is 0xC8.
    QTest::newRow("grey") << 1 << QList<int>{90} << 0xFF5A5A5Au;
    QTest::newRow("grey and alpha") << 2 << QList<int>{90, 16} << 0x105A5A5Au;
    QTest::newRow("colour") << 3 << QList<int>{1, 2, 3} << 0xFF010203u;
    QTest::newRow("colour and alpha") << 4 << QList<int>{1, 2, 3, 200} << 0xC8010203u;
}

void TestXUtilityCanvas::imageDataBackToQImage()
{
    QFETCH(int, components);
    QFETCH(QList<int>, point);
    QFETCH(uint, argb);
    vtkNew<vtkImageData> data;
    data->SetDimensions(2, 3, 1);
    data->AllocateScalars(VTK_UNSIGNED_CHAR, components);
    auto* bytes = static_cast<unsigned char*>(data->GetScalarPointer());
    // AllocateScalars leaves the memory unset, so it is zeroed to give the untouched points a
    // known value.
    std::fill(bytes, bytes + 2 * 3 * components, 0);
    // Point (1, 0) is the bottom row of the picture.
    auto* p = static_cast<unsigned char*>(data->GetScalarPointer(1, 0, 0));
    for (int c = 0; c < components; ++c)
        p[c] = static_cast<unsigned char>(point.at(c));
    const QImage image = XUtility::VtkImageDataToQImage(data);
    QCOMPARE(image.size(), QSize(2, 3));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    // Point row 0 becomes image row 2 of 3, while column 1 stays column 1.
    QCOMPARE(uint(image.pixel(1, 2)), argb);
    QCOMPARE(qRed(image.pixel(0, 0)), 0);
}

void TestXUtilityCanvas::unusableImageDataGivesNullImage()
{
    vtkNew<vtkImageData> empty;
    QVERIFY(XUtility::VtkImageDataToQImage(empty).isNull());
    QVERIFY(XUtility::VtkImageDataToQImage(nullptr).isNull());
    vtkNew<vtkImageData> floats;
    floats->SetDimensions(2, 2, 1);
    // Three components would be accepted as bytes, so it is the float type that has to cause the
    // refusal.
    floats->AllocateScalars(VTK_FLOAT, 3);
    QVERIFY(XUtility::VtkImageDataToQImage(floats).isNull());
    // And a picture survives the way there and back.
    const QImage picture = PatternImage(7, 5);
    vtkNew<vtkImageData> data;
    XUtility::ImageToVtkImageData(picture, data);
    // QImage equality covers size, format and pixels, so the varying alpha must survive both
    // directions as well.
    QCOMPARE(XUtility::VtkImageDataToQImage(data), picture);
}

void TestXUtilityCanvas::textureOfImageAndOfMissingFile()
{
    vtkSmartPointer<vtkOpenGLTexture> texture;
    // TakeReference adopts the reference the helper returns; a plain assignment would add a second
    // one and the texture would never be freed.
    texture.TakeReference(XUtility::QImageToTexture(PatternImage(4, 2)));
    QVERIFY(texture);
    QCOMPARE(texture->GetRepeat(), 0);
    QCOMPARE(texture->GetInterpolate(), 1);
    auto* input = vtkImageData::SafeDownCast(texture->GetInputDataObject(0, 0));
    QVERIFY(input);
    QCOMPARE(input->GetNumberOfPoints(), vtkIdType(8));

    vtkSmartPointer<vtkOpenGLTexture> missing;
    missing.TakeReference(XUtility::LoadImageTexture(QStringLiteral("/no/such/picture.png")));
    // A file that cannot be loaded still yields a texture, with an image of no points as its
    // input, not a null pointer.
    QVERIFY(missing);
    auto* none = vtkImageData::SafeDownCast(missing->GetInputDataObject(0, 0));
    QVERIFY(none);
    QCOMPARE(none->GetNumberOfPoints(), vtkIdType(0));
}

void TestXUtilityCanvas::propGroupsJoinAndLeaveTheRenderer()
{
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkPropCollection> props;
    vtkNew<vtkActor> a, b;
    props->AddItem(a);
    props->AddItem(b);
    XUtility::AddPropsToRenderer(nullptr, renderer, false);
    XUtility::AddPropsToRenderer(props, renderer, false);
    QCOMPARE(PropCount(renderer), 2);
    // Removal also empties the collection, so the group has to be filled again before it can be
    // added once more.
    XUtility::RemovePropsFromRenderer(props, renderer, false);
    QCOMPARE(PropCount(renderer), 0);
    QCOMPARE(props->GetNumberOfItems(), 0);
    XUtility::RemovePropsFromRenderer(nullptr, renderer, true);
}

void TestXUtilityCanvas::removingTheHighlightTakesEverythingOff()
{
    HighlightRecorder owner;
    vtkRenderer* renderer = m_canvas->GetRenderer();
    // The renderer is shared and may already hold props, so the test checks for a return to this
    // count, not to zero.
    const int before = PropCount(renderer);
    for (vtkActor** slot : {&m_state->highlightActor, &m_state->highlightActor2}) {
        *slot = vtkActor::New();
        renderer->AddViewProp(*slot);
        m_canvas->AddPickEntry(*slot, &owner);
    }
    // The extra reference keeps the actor alive after its slot is cleared, so the pointer stays a
    // valid key for the lookup.
    vtkSmartPointer<vtkActor> keep = m_state->highlightActor; // to see it is gone from the pick table
    vtkNew<vtkActor> marker;
    m_canvas->GetMarkerProps()->AddItem(marker);
    renderer->AddViewProp(marker);
    m_state->pickedOwner = &owner;
    m_state->pickedFeatureID = QStringLiteral("17");

    XUtility::RemovePickHighlight(true);
    QCOMPARE(m_state->highlightActor, nullptr);
    QCOMPARE(m_state->highlightActor2, nullptr);
    QCOMPARE(PropCount(renderer), before);
    QCOMPARE(m_canvas->PickEntryCount(keep), 0);
    QCOMPARE(m_canvas->GetMarkerProps()->GetNumberOfItems(), 0);
    // Two highlight actors were removed, but the owner is told just once.
    QCOMPARE(owner.calls, QStringList{QStringLiteral("17 off")});
    // The pick itself stays: only the highlight went.
    QCOMPARE(m_state->pickedOwner, &owner);
    // The owner is a local object and the state lives on, so the pointer must not stay behind.
    m_state->pickedOwner = nullptr;
    m_state->pickedFeatureID.clear();
}

void TestXUtilityCanvas::clearingThePickOfAnotherVisualChangesNothing()
{
    HighlightRecorder owner, other;
    m_state->highlightActor = vtkActor::New();
    m_state->pickedOwner = &owner;
    m_state->pickedFeatureID = QStringLiteral("3");
    // Drops what earlier tests recorded, so that an empty list later proves nothing was called.
    m_state->calls.clear();
    XUtility::ClearPickedFeatureOf(&other, true);
    XUtility::ClearPickedFeatureOf(nullptr, true);
    QCOMPARE(m_state->pickedOwner, &owner);
    QCOMPARE(m_state->pickedFeatureID, QStringLiteral("3"));
    QVERIFY(m_state->highlightActor);
    QVERIFY(m_state->calls.isEmpty());
    XUtility::RemovePickHighlight(false);
    m_state->pickedOwner = nullptr;
}

void TestXUtilityCanvas::clearingThePickOfItsOwner()
{
    HighlightRecorder owner;
    m_state->highlightActor = vtkActor::New();
    m_canvas->GetRenderer()->AddViewProp(m_state->highlightActor);
    m_state->pickedOwner = &owner;
    m_state->pickedFeatureID = QStringLiteral("3");
    m_state->calls.clear();
    // Unlike RemovePickHighlight alone, this also forgets the owner and the feature id, and has
    // the empty properties shown.
    XUtility::ClearPickedFeatureOf(&owner, false);
    QCOMPARE(m_state->pickedOwner, nullptr);
    QVERIFY(m_state->pickedFeatureID.isEmpty());
    QCOMPARE(m_state->highlightActor, nullptr);
    QCOMPARE(m_state->calls, QStringList{QStringLiteral("ShowEmptyProperties")});
    // The owner is forgotten before the highlight goes, so it is not asked.
    QVERIFY(owner.calls.isEmpty());
}

void TestXUtilityCanvas::coordinateTexts_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("lngLat");
    QTest::addColumn<QString>("utmPrefix");
    // The zone follows from the longitude in steps of 6 degrees starting at -180: 0 falls in zone
    // 31, -120.5 in 10 and 151.25 in 56. This row also fixes the easting and northing as literals,
    // independent of GeodeticToUTM.
    QTest::newRow("origin") << 0.0 << 0.0 << "Lng/Lat (WGS84): (0.000000, 0.000000)" << "UTM 31 N (WGS84): (166021, 0)";
    QTest::newRow("sierra foothills") << 38.25 << -120.5 << "Lng/Lat (WGS84): (-120.500000, 38.250000)"
                                      << "UTM 10 N (WGS84): (";
    QTest::newRow("south") << -33.5 << 151.25 << "Lng/Lat (WGS84): (151.250000, -33.500000)" << "UTM 56 S (WGS84): (";
}

void TestXUtilityCanvas::coordinateTexts()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, lngLat);
    QFETCH(QString, utmPrefix);
    double x = 0, y = 0;
    // The helpers take map coordinates, so the position is projected first; the longitude and
    // latitude must then come back correct to six decimals. A return value of 0 means success.
    QCOMPARE(XUtility::GeodeticToMap(latitude, longitude, QStringLiteral("WGE"), x, y, QStringLiteral("WGE")), 0u);
    m_state->calls.clear();
    XUtility::ShowGeodeticCoordinates(x, y);
    XUtility::ShowUTMCoordinates(x, y);
    QCOMPARE(m_state->calls.size(), 2);
    QCOMPARE(m_state->calls.at(0), QStringLiteral("LngLat ") + lngLat);
    QVERIFY2(m_state->calls.at(1).startsWith(QStringLiteral("UTM ") + utmPrefix), qPrintable(m_state->calls.at(1)));
    double easting = 0, northing = 0;
    int zone = 0;
    QString hemisphere;
    QCOMPARE(XUtility::GeodeticToUTM(latitude, longitude, QStringLiteral("WGE"), easting, northing, zone, hemisphere,
                                     QStringLiteral("WGE")),
             0u);
    // The first UTM is the recorder's label, the second belongs to the text itself. Easting and
    // northing are rounded to whole numbers.
    QCOMPARE(m_state->calls.at(1), QStringLiteral("UTM UTM %1 %2 (WGS84): (%3, %4)")
                                       .arg(zone)
                                       .arg(hemisphere)
                                       .arg(easting, 0, 'f', 0)
                                       .arg(northing, 0, 'f', 0));
}

QMX_CANVAS_TEST_MAIN(TestXUtilityCanvas)
#include "tst_xutilitycanvas.moc"
