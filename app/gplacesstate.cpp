/*
 * Fills the marker list once on construction and afterwards answers geocoding and folder queries
 * from GAppData. Host and key belong together: both come from GAppData's account or both from the
 * base class.
 */
#include "app/gplacesstate.h"

#include "app/gappdata.h"
#include "app/userdata.h"

GPlacesState::GPlacesState(GAppData& app) : GSiteCollectionState(app)
{
    // The markers a collection may choose, the default one first.
    AddSymbol(QObject::tr("Red Pin"), QStringLiteral(":/images/myplaces.png"));
    AddSymbol(QObject::tr("Blue Pin"), QStringLiteral(":/images/places/blueplace.png"));
    AddSymbol(QObject::tr("Push Pin"), QStringLiteral(":/images/pushpin.png"));
    AddSymbol(QObject::tr("Flag"), QStringLiteral(":/images/places/flag.png"));
    AddSymbol(QObject::tr("Star"), QStringLiteral(":/images/places/star.png"));
    AddSymbol(QObject::tr("House"), QStringLiteral(":/images/places/house.png"));
}

GPlacesState::~GPlacesState() = default;

QString GPlacesState::GeocodingHost() const
{
    return m_app.geocodingAccount[0].isEmpty() ? XPlacesState::GeocodingHost() : m_app.geocodingAccount[0];
}

QString GPlacesState::GeocodingKey() const
{
    // The test is on the host, element 0, as in GeocodingHost(). Testing the key instead could
    // pair GAppData's host with the base class's key.
    return m_app.geocodingAccount[0].isEmpty() ? XPlacesState::GeocodingKey() : m_app.geocodingAccount[1];
}

bool GPlacesState::MayGeocode() const
{
    // Without user data there is no right, and the pointer test has to come before the role
    // lookup.
    return m_app.userData && m_app.userData->roleIDs.contains(kGeocodingRight);
}

bool& GPlacesState::FolderExpanded()
{
    return m_app.folderExpanded[GAppData::POIFolder];
}

bool& GPlacesState::FolderChecked()
{
    return m_app.folderChecked[GAppData::POIFolder];
}
