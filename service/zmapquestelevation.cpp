/*
 * Looks up ground elevations, for one point or along a line of points, from the National Map,
 * Google or MapQuest, and reports them through the label callbacks of the installed context or the
 * ProfileReady signal. Requests share one network manager, one m_request and the m_busy flag, so a
 * new lookup is dropped, not queued, while another holds the flag. Each request connects its own
 * reply slot and then sends. A point that one service cannot answer is passed on to the next in
 * the order National Map, Google, MapQuest. A service whose timer fires is switched off and passed
 * over when the next service is chosen.
 */
#include "service/zmapquestelevation.h"

#include "data/xsettings.h"
#include "data/xutility.h"

#include <QNetworkReply>
#include <QTimerEvent>
#include <QUrl>
#include <QXmlStreamReader>

namespace {
constexpr double kFeetPerMetre = 3.2808399;

// One context serves all objects of the class. It is built on first use with whatever callbacks
// the struct starts with, so the helpers below test a callback before calling it.
ZMapQuestElevation::Context& InstalledContext()
{
    static ZMapQuestElevation::Context context;
    return context;
}

QString Setting(const char* key)
{
    return XSettings::Value(QLatin1String(key)).toString();
}

int TimeoutSetting(const char* key)
{
    // Text that is not a number gives 0, which Send takes as "no timer".
    return XSettings::Value(QLatin1String(key)).toInt();
}

QString Fixed6(double value)
{
    // The fixed format keeps small values out of exponent notation: 0.0000012 becomes "0.000001",
    // not "1.2e-06". The decimal separator is a point in any locale.
    return QString::number(value, 'f', 6);
}

// A reply body as the services' readers take it: UTF-8, white space runs
// collapsed, and the escaped markup that some answers wrap their XML in
// turned back into markup.
QString ReplyText(QNetworkReply* reply)
{
    // readAll empties the reply, so its text can be taken only once. An answer holding
    // "&lt;Elevation&gt;12&lt;/Elevation&gt;" comes out with a real Elevation element that ReadXml
    // can find.
    QString text = QString::fromUtf8(reply->readAll()).simplified();
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    return text;
}

// The whole document read once; false when it is not well-formed.
struct XmlValues {
    QHash<QString, QString> first; // element name -> text of its first occurrence
    QList<QPair<QString, QString>> distanceHeights; // (distance, height) of each distanceHeight
};

bool ReadXml(const QString& text, XmlValues* values)
{
    QXmlStreamReader xml(text);
    QString distance, height;
    bool inDistanceHeight = false;
    // stack and texts grow and shrink together: one name and one text for each element still open,
    // the innermost last.
    QStringList stack;
    QList<QString> texts;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            stack.append(xml.name().toString());
            texts.append(QString());
            if (xml.name() == QLatin1String("distanceHeight")) {
                inDistanceHeight = true;
                distance.clear();
                height.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            // Text belongs to the innermost open element and may come in several pieces, so it is
            // appended. Text outside the root element is dropped.
            if (!texts.isEmpty())
                texts.last() += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QString name = stack.takeLast();
            const QString elementText = texts.takeLast().trimmed();
            // Values are stored when an element closes, and later ones of the same name are
            // ignored. For "<a><b>1</b><b>2</b></a>" the result is b = "1" and a = "".
            if (!values->first.contains(name))
                values->first.insert(name, elementText);
            if (inDistanceHeight) {
                if (name == QLatin1String("distance"))
                    distance = elementText;
                else if (name == QLatin1String("height"))
                    height = elementText;
                else if (name == QLatin1String("distanceHeight")) {
                    // A distance or height that was missing is stored as an empty string, which
                    // ToNumber refuses later.
                    values->distanceHeights.append({distance, height});
                    inDistanceHeight = false;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    // An empty text counts as an error too. On false, values may already hold what was read before
    // the error, so callers must test the result first.
    return !xml.hasError();
}

// Reads with a decimal point whatever the locale is. value is written even on failure, so it means
// something only when true is returned.
bool ToNumber(const QString& text, double* value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && !text.isEmpty();
}

// The accepted value of a point or profile-point reply, per service.
bool ReadElevation(QNetworkReply* reply, bool google, bool mapQuest, double* value)
{
    if (reply->error() != QNetworkReply::NoError)
        return false;
    XmlValues xml;
    if (!ReadXml(ReplyText(reply), &xml))
        return false;
    if (google) {
        // Google reports its own failures in the status element of an otherwise good reply, so the
        // status is checked before the number.
        if (xml.first.value(QStringLiteral("status")).trimmed().toUpper() != QLatin1String("OK"))
            return false;
        return xml.first.contains(QStringLiteral("elevation"))
               && ToNumber(xml.first.value(QStringLiteral("elevation")), value);
    }
    // Element names are matched by case: "height" here, "elevation" for Google and "Elevation" for
    // the National Map. The range test drops numbers that cannot be a height, such as -1000000.
    if (mapQuest) {
        return xml.first.contains(QStringLiteral("height")) && ToNumber(xml.first.value(QStringLiteral("height")), value)
               && *value >= -100000 && *value <= 500000;
    }
    return xml.first.contains(QStringLiteral("Elevation"))
           && ToNumber(xml.first.value(QStringLiteral("Elevation")), value) && *value >= -900000;
}
} // namespace

// Returns the context that was in place, so a caller can put it back afterwards.
ZMapQuestElevation::Context ZMapQuestElevation::InstallContext(Context context)
{
    Context previous = InstalledContext();
    InstalledContext() = std::move(context);
    return previous;
}

ZMapQuestElevation::ZMapQuestElevation() : QObject(nullptr), m_request(QUrl())
{
    // Lets the point list of ProfileReady travel through queued connections, which need its type
    // registered by name.
    qRegisterMetaType<QList<ZPoint2D>>("QList<ZPoint2D>");
}

ZMapQuestElevation::~ZMapQuestElevation() = default;

namespace {
bool Online()
{
    const auto& c = InstalledContext();
    // Without an online callback the answer is no, and both GetElevation and GetElevationProfile
    // return without sending anything.
    return c.online && c.online();
}
bool Closing()
{
    const auto& c = InstalledContext();
    return c.closing && c.closing();
}
int UnitSystem()
{
    const auto& c = InstalledContext();
    // Without a callback the unit system is 1, which gives feet; IsMetric is true for 2 only.
    return c.unitSystemID ? c.unitSystemID() : 1;
}
bool PointerInside()
{
    const auto& c = InstalledContext();
    // Without a callback the pointer counts as outside, and PointReplied then clears the label
    // instead of showing a value.
    return c.pointerInside && c.pointerInside();
}
} // namespace

bool ZMapQuestElevation::IsOnline()
{
    return Online();
}

bool ZMapQuestElevation::IsMetric() const
{
    return UnitSystem() == 2;
}

void ZMapQuestElevation::SetLabel(const QString& text)
{
    if (InstalledContext().setElevationText)
        InstalledContext().setElevationText(text);
}

QString ZMapQuestElevation::Label() const
{
    return InstalledContext().elevationText ? InstalledContext().elevationText() : QString();
}

void ZMapQuestElevation::ConnectReplies(void (ZMapQuestElevation::*slot)(QNetworkReply*))
{
    // The manager's finished signal covers all its replies, so the previous slot has to go first
    // or two slots would handle the same reply. A late reply to an earlier request goes to the
    // slot connected at that moment.
    disconnect(&m_manager, nullptr, this, nullptr);
    connect(&m_manager, &QNetworkAccessManager::finished, this, slot);
}

// Callers connect their slot with ConnectReplies beforehand. With a null timerId or a time-out of
// 0 or less no timer is started; otherwise the id is kept for StopTimer and timerEvent.
void ZMapQuestElevation::Send(const QString& url, int timeoutMs, int* timerId)
{
    // The text is already encoded: numbers, fixed words and the key.
    m_request.setUrl(QUrl::fromEncoded(url.toLatin1()));
    m_manager.get(m_request);
    if (timerId && timeoutMs > 0)
        *timerId = startTimer(timeoutMs);
}

void ZMapQuestElevation::StopTimer(int* timerId)
{
    // Zero stands for "no timer running", so a second call, or a reply that comes after its timer
    // has fired, does no harm.
    if (*timerId != 0) {
        killTimer(*timerId);
        *timerId = 0;
    }
}

namespace {
QString NationalMapUrl(double longitude, double latitude, bool metric)
{
    // x is the longitude and y the latitude. The units are part of the request, so the value needs
    // no conversion when it arrives.
    return Setting("Elevation/NationalMapAddress") + Setting("Elevation/NationalMapPath")
           + QStringLiteral("?x=%1&y=%2&%3&output=xml")
                 .arg(Fixed6(longitude), Fixed6(latitude),
                      metric ? QStringLiteral("units=Meters") : QStringLiteral("units=Feet"));
}

QString GoogleUrl(double longitude, double latitude)
{
    // Latitude comes first here, the reverse of the National Map's order. No unit is asked for, so
    // the reply handlers convert metres to feet themselves.
    return Setting("Elevation/GoogleAddress") + Setting("Elevation/GooglePath")
           + QStringLiteral("?locations=%1,%2").arg(Fixed6(latitude), Fixed6(longitude));
}

QString MapQuestKey()
{
    // The key joins the query as it is only when it is the plain letters and
    // digits it should be; anything else cannot add parameters of its own.
    return QString::fromLatin1(QUrl::toPercentEncoding(Setting("Elevation/MapQuestKey")));
}

QString MapQuestUrl(const QString& latLngCollection, bool metric)
{
    // latLngCollection is a flat list of latitude and longitude in turn: two points make
    // "lat1,lng1,lat2,lng2".
    return Setting("Elevation/MapQuestAddress") + Setting("Elevation/MapQuestPath")
           + QStringLiteral("?&shapeFormat=raw&useFilter=true&outFormat=xml")
           + (metric ? QStringLiteral("&unit=m") : QStringLiteral("&unit=f"))
           + QStringLiteral("&latLngCollection=") + latLngCollection + QStringLiteral("&key=") + MapQuestKey();
}
} // namespace

// --- Point lookups ------------------------------------------------------------

void ZMapQuestElevation::GetElevation(double longitude, double latitude)
{
    // The last point is recorded only when a request for it goes out, so one dropped because the
    // object was busy can be asked for again.
    if (m_hasLastPoint && longitude == m_lastLongitude && latitude == m_lastLatitude)
        return;
    // Written as a negated "inside" test so that NaN, for which every comparison is false, is
    // turned away too.
    if (!(longitude >= -180.0 && longitude <= 180.0 && latitude >= -90.0 && latitude <= 90.0))
        return;
    if (!Online())
        return;
    if (m_nationalMapOn)
        RequestNationalMapElevation(longitude, latitude);
    else if (m_googleOn)
        RequestGoogleElevation(longitude, latitude);
    else
        RequestMapQuestElevation(longitude, latitude);
}

void ZMapQuestElevation::RequestNationalMapElevation(double longitude, double latitude)
{
    if (m_busy || Closing())
        return;
    if (!m_nationalMapOn) {
        m_busy = false;
        RequestGoogleElevation(longitude, latitude);
        return;
    }
    // PointReplied reads these again when it passes the same point on to the next service.
    m_lastLongitude = longitude;
    m_lastLatitude = latitude;
    m_hasLastPoint = true;
    m_busy = true;
    ConnectReplies(&ZMapQuestElevation::NationalMapElevationReady);
    Send(NationalMapUrl(longitude, latitude, IsMetric()), TimeoutSetting("Elevation/NationalMapPointTimeout"),
         &m_nationalMapTimer);
}

void ZMapQuestElevation::RequestGoogleElevation(double longitude, double latitude)
{
    if (m_busy || Closing())
        return;
    if (!m_googleOn) {
        m_busy = false;
        RequestMapQuestElevation(longitude, latitude);
        return;
    }
    m_lastLongitude = longitude;
    m_lastLatitude = latitude;
    m_hasLastPoint = true;
    m_busy = true;
    ConnectReplies(&ZMapQuestElevation::GoogleElevationReady);
    Send(GoogleUrl(longitude, latitude), TimeoutSetting("Elevation/RequestTimeout"), &m_googleTimer);
}

void ZMapQuestElevation::RequestMapQuestElevation(double longitude, double latitude)
{
    if (m_busy || Closing() || !m_mapQuestOn)
        return;
    m_busy = true;
    ConnectReplies(&ZMapQuestElevation::MapQuestElevationReady);
    Send(MapQuestUrl(Fixed6(latitude) + QLatin1Char(',') + Fixed6(longitude), IsMetric()),
         TimeoutSetting("Elevation/RequestTimeout"), &m_mapQuestTimer);
}

void ZMapQuestElevation::PointReplied(QNetworkReply* reply, Service service, int* timerId)
{
    // The timer is stopped before anything else, or it would fire after the answer and switch off
    // a service that did reply.
    StopTimer(timerId);
    if (Closing() || !PointerInside()) {
        // The pointer has left the map: its elevation is no longer wanted.
        SetLabel(QString());
        m_busy = false;
        reply->deleteLater();
        return;
    }
    double value = 0.0;
    if (!ReadElevation(reply, service == Service::Google, service == Service::MapQuest, &value)) {
        SetLabel(QString());
    } else {
        // Google's metres become feet in unit system 1: 100 is shown as "Elevation (Google):
        // 328.08 [ft]". The other two services were asked for the right unit.
        if (service == Service::Google && UnitSystem() == 1)
            value *= kFeetPerMetre;
        const char* name = service == Service::NationalMap ? "Elevation (National Map): "
                           : service == Service::Google    ? "Elevation (Google): "
                                                           : "Elevation (MapQuest): ";
        SetLabel(QLatin1String(name) + QString::number(value, 'f', 2)
                 + (IsMetric() ? QStringLiteral(" [m]") : QStringLiteral(" [ft]")));
    }
    // The flag is cleared before the next service is tried, since its request function returns at
    // once while m_busy is set.
    m_busy = false;
    reply->deleteLater();
    // The label itself tells whether a value was found: a failed read has just emptied it.
    if (!Label().isEmpty())
        return;
    // MapQuest has no successor, so the chain ends there and cannot run in a circle.
    if (service == Service::NationalMap)
        RequestGoogleElevation(m_lastLongitude, m_lastLatitude);
    else if (service == Service::Google)
        RequestMapQuestElevation(m_lastLongitude, m_lastLatitude);
}

void ZMapQuestElevation::NationalMapElevationReady(QNetworkReply* reply)
{
    PointReplied(reply, Service::NationalMap, &m_nationalMapTimer);
}

void ZMapQuestElevation::GoogleElevationReady(QNetworkReply* reply)
{
    PointReplied(reply, Service::Google, &m_googleTimer);
}

void ZMapQuestElevation::MapQuestElevationReady(QNetworkReply* reply)
{
    PointReplied(reply, Service::MapQuest, &m_mapQuestTimer);
}

void ZMapQuestElevation::timerEvent(QTimerEvent* event)
{
    // Timer ids are never zero, so a field that holds 0 cannot match. Qt timers repeat, so the one
    // that fired must be killed here.
    const int id = event->timerId();
    if (id == m_googleTimer) {
        m_googleOn = false;
        StopTimer(&m_googleTimer);
    } else if (id == m_nationalMapTimer) {
        m_nationalMapOn = false;
        StopTimer(&m_nationalMapTimer);
    } else {
        m_mapQuestOn = false;
        killTimer(id);
        if (id == m_mapQuestTimer)
            m_mapQuestTimer = 0;
    }
    // Frees the object for the next request. The overdue reply is not aborted, and its slot may
    // still run later.
    m_busy = false;
}

// --- Profiles -------------------------------------------------------------------

void ZMapQuestElevation::GetElevationProfile(const QString& name, const QList<ZPoint2D>& points)
{
    if (!Online())
        return;
    if (points.isEmpty()) {
        // No points means an answer at once with an empty list; the request functions below read
        // the point at index 0 and need at least one.
        emit ProfileReady(name, {});
        return;
    }
    m_profileName = name;
    m_profilePoints = points;
    if (m_nationalMapOn)
        RequestNationalMapProfile();
    else if (m_googleOn)
        RequestGoogleProfile();
    else
        RequestMapQuestProfile();
}

void ZMapQuestElevation::RequestNationalMapProfile()
{
    if (m_busy || Closing())
        return;
    if (!m_nationalMapOn) {
        m_busy = false;
        RequestGoogleProfile();
        return;
    }
    ConnectReplies(&ZMapQuestElevation::GetElevationFromNationalMapResponse);
    // A profile starts from nothing: results, index and distance are reset together, because each
    // reply builds on all three.
    m_profileResults.clear();
    m_profileIndex = 0;
    m_profileDistance = 0.0;
    RequestNationalMapProfilePoint();
    m_busy = true;
}

void ZMapQuestElevation::RequestGoogleProfile()
{
    if (m_busy || Closing())
        return;
    if (!m_googleOn) {
        m_busy = false;
        RequestMapQuestProfile();
        return;
    }
    ConnectReplies(&ZMapQuestElevation::GetElevationFromGoogleResponse);
    m_profileResults.clear();
    m_profileIndex = 0;
    m_profileDistance = 0.0;
    RequestGoogleProfilePoint();
    m_busy = true;
}

void ZMapQuestElevation::RequestNationalMapProfilePoint()
{
    // Sends only the point at m_profileIndex. ProfilePointReplied moves the index on and calls
    // again, so the points are asked for one after another.
    const ZPoint2D& point = m_profilePoints.at(m_profileIndex);
    Send(NationalMapUrl(point.x, point.y, IsMetric()), TimeoutSetting("Elevation/RequestTimeout"),
         &m_nationalMapTimer);
}

void ZMapQuestElevation::RequestGoogleProfilePoint()
{
    const ZPoint2D& point = m_profilePoints.at(m_profileIndex);
    Send(GoogleUrl(point.x, point.y), TimeoutSetting("Elevation/RequestTimeout"), &m_googleTimer);
}

void ZMapQuestElevation::RequestMapQuestProfile()
{
    if (m_busy || Closing())
        return;
    ConnectReplies(&ZMapQuestElevation::GSProfileReady);
    m_busy = true;
    QStringList latLng;
    // MapQuest takes all points in a single request, latitude before longitude.
    for (const ZPoint2D& point : qAsConst(m_profilePoints))
        latLng << Fixed6(point.y) << Fixed6(point.x);
    // The name travels with the request, and GSProfileReady reads it back from the reply instead
    // of from m_profileName.
    m_request.setAttribute(QNetworkRequest::User, m_profileName);
    // The profile has no time-out of its own; the transfer time-out keeps a
    // dead service from holding the object busy for good.
    m_request.setTransferTimeout(TimeoutSetting("Elevation/ProfileTimeout"));
    Send(MapQuestUrl(latLng.join(QLatin1Char(',')), IsMetric()), 0, nullptr);
    // m_request is reused for later lookups, which must not inherit this time-out or name. The
    // request just sent has its own copy.
    m_request.setTransferTimeout(0);
    m_request.setAttribute(QNetworkRequest::User, QVariant());
}

void ZMapQuestElevation::ProfilePointReplied(QNetworkReply* reply, Service service, int* timerId)
{
    StopTimer(timerId);
    if (Closing()) {
        m_busy = false;
        reply->deleteLater();
        return;
    }
    // A reply after a time-out may come for a profile that has ended.
    if (m_profileIndex >= m_profilePoints.size()) {
        reply->deleteLater();
        return;
    }
    // The distance grows before the elevation is read, so a point without a value still counts
    // towards it. With steps of 100 and 50 metres and no value for the second point, the metric
    // results lie at 0 and 150.
    if (m_profileIndex > 0) {
        const ZPoint2D& previous = m_profilePoints.at(m_profileIndex - 1);
        const ZPoint2D& point = m_profilePoints.at(m_profileIndex);
        double step = XUtility::HaversineDistance(previous.y, previous.x, point.y, point.x);
        if (UnitSystem() == 1)
            step *= kFeetPerMetre;
        m_profileDistance += step;
    }
    double value = 0.0;
    if (ReadElevation(reply, service == Service::Google, false, &value)) {
        if (service == Service::Google && UnitSystem() == 1)
            value *= kFeetPerMetre;
        // A point that could not be read is left out, so the list may be shorter than
        // m_profilePoints and its indexes need not match.
        m_profileResults.append(ZPoint2D(m_profileDistance, value));
    }
    reply->deleteLater();
    ++m_profileIndex;
    if (m_profileIndex < m_profilePoints.size()) {
        if (service == Service::Google)
            RequestGoogleProfilePoint();
        else
            RequestNationalMapProfilePoint();
        return;
    }
    // Cleared before the signal, so that a directly connected slot can start the next lookup.
    m_busy = false;
    emit ProfileReady(m_profileName, m_profileResults);
}

void ZMapQuestElevation::GetElevationFromNationalMapResponse(QNetworkReply* reply)
{
    ProfilePointReplied(reply, Service::NationalMap, &m_nationalMapTimer);
}

void ZMapQuestElevation::GetElevationFromGoogleResponse(QNetworkReply* reply)
{
    ProfilePointReplied(reply, Service::Google, &m_googleTimer);
}

void ZMapQuestElevation::GSProfileReady(QNetworkReply* reply)
{
    if (Closing()) {
        m_busy = false;
        reply->deleteLater();
        return;
    }
    const QString name = reply->request().attribute(QNetworkRequest::User).toString();
    QList<ZPoint2D> profile;
    XmlValues xml;
    if (reply->error() == QNetworkReply::NoError && ReadXml(ReplyText(reply), &xml)) {
        // Distances are scaled from kilometres to metres or from miles to feet: 1.5 becomes 1500
        // or 7920. Heights already come in the unit asked for.
        const double unitLength = IsMetric() ? 1000.0 : 5280.0;
        for (const auto& entry : qAsConst(xml.distanceHeights)) {
            double distance = 0, height = 0;
            // In each pair first is the distance and second the height. An entry lacking either
            // number is skipped, and the rest of the profile is kept.
            if (!ToNumber(entry.second, &height) || !ToNumber(entry.first, &distance))
                continue;
            if (height > -500)
                profile.append(ZPoint2D(distance * unitLength, height));
        }
    }
    m_busy = false;
    reply->deleteLater();
    // Sent after a failed reply too, then with an empty list, so the receiver learns that the
    // request is over.
    emit ProfileReady(name, profile);
}
