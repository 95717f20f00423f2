/*
 * Streams a place collection to and from a document and edits its list of places. Write and Read
 * go through the same fields in the same order, since nothing in the stream names them; Read
 * begins one field later because the type key is already taken. An object from OlderPlaceReader
 * sends Read to AddPlaceFromStream instead, which appends one place from the older row layout.
 */
#include "layers/places/zpoi.h"

#include "data/xstreamlists.h"
#include "layers/places/xplacesstate.h"

#include <QDataStream>

ZPOI::ZPOI()
{
    typeKey = QStringLiteral("Places");
    name = QStringLiteral("Place Collection");
    typeName = QStringLiteral("Places");
    version = QStringLiteral("1.00");
    opacity = 95;
    pickable = true;
    symbolPath = DefaultSymbolPath();
}

ZPOI::~ZPOI() = default;

QString ZPOI::DefaultSymbolPath()
{
    const XPlacesState& state = XPlacesState::Current();
    const QStringList paths = state.SymbolPaths();
    if (paths.isEmpty())
        return QString();
    // The fallback needs a first path, which the empty check above guarantees.
    return state.SymbolPathsByFileName().value(QStringLiteral("myplaces.png"), paths.first());
}

void ZPOI::Write(QDataStream& out)
{
    // Set again before writing, because Read replaces it with the text found in the document.
    version = QStringLiteral("1.00");
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    for (double value : reservedValues)
        out << value;
    out << layer << settingsGeneralOpen << propertiesPlaceDataOpen;
    out << places;
    out << labelField << labelDisplay << symbolPath;
}

std::unique_ptr<ZPOI> ZPOI::OlderPlaceReader()
{
    auto reader = std::make_unique<ZPOI>();
    reader->m_readsOlderPlace = true;
    return reader;
}

void ZPOI::Read(QDataStream& in)
{
    if (m_readsOlderPlace) {
        AddPlaceFromStream(in);
        return;
    }
    in >> name >> typeName >> classTag >> version;
    ZObjectData::Read(in);
    if (in.status() != QDataStream::Ok)
        return;
    for (double& value : reservedValues)
        in >> value;
    in >> layer;
    settingsGeneralOpen = XStreamLists::ReadFlag(in);
    propertiesPlaceDataOpen = XStreamLists::ReadFlag(in);
    in >> places;
    if (in.status() != QDataStream::Ok)
        return;
    in >> labelField >> labelDisplay >> symbolPath;
}

void ZPOI::AddPlaceFromStream(QDataStream& in)
{
    // Three texts are read only to move the stream on to the version.
    QString ignored;
    in >> ignored >> ignored >> ignored;
    QString versionText;
    in >> versionText;
    const double v = VersionNumber(versionText);
    {
        // The row's base values go into a scratch object, so that they do not overwrite those of
        // this collection.
        ZObjectData scratch;
        scratch.Read(in);
    }
    POIRecord place;
    in >> place.name >> place.address;
    // The version decides which fields follow: a 1.02 row has comments and one number, a 1.04 row
    // comments, two numbers and a text.
    if (XStreamLists::AtLeast(v, 1.01))
        in >> place.comments;
    QString latitude, longitude;
    in >> latitude >> longitude;
    // Text that is no number gives 0, as it always did.
    place.latitude = latitude.toDouble();
    place.longitude = longitude.toDouble();
    in >> place.x >> place.y;
    qint32 number = 0;
    if (XStreamLists::AtLeast(v, 1.02))
        in >> number;
    if (XStreamLists::AtLeast(v, 1.03))
        in >> number;
    if (XStreamLists::AtLeast(v, 1.04))
        in >> ignored;
    // Appended only after the whole row was read, so a row cut short adds no place.
    if (in.status() == QDataStream::Ok)
        places.append(place);
}

bool ZPOI::RemovePlace(int index)
{
    if (index < 0 || index >= places.size())
        return false;
    places.removeAt(index);
    return true;
}

POIRecord* ZPOI::Place(const QString& featureID)
{
    bool ok = false;
    const int index = featureID.toInt(&ok);
    // toInt gives 0 for text that is no number, so without ok such an id would find the first
    // place.
    if (!ok || index < 0 || index >= places.size())
        return nullptr;
    // This points into the list, so it must not be kept across a change to places.
    return &places[index];
}
