#pragma once
// What the place collections read of the application state besides what
// every collection reads (XSiteCollectionState: user rights, title, main
// window with its progress widget, file dialogs, label font, marker
// pictures): the marker symbols offered for places, the geocoding service
// and its key, whether the user may geocode, and the pause an import makes
// between its lines. The application state derives from this and installs
// itself; tests install their own. Without one, a default state answers: no
// marker symbols, the fallback geocoding settings, nobody allowed to geocode
// and pauses through XUtility::Wait.
//
// Library quillmere_places (a layer kind; over quillmere_sites). Errors:
// nothing throws; what the user must read goes to XMessageSink.

#include "layers/common/xsitecollectionstate.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class XPlacesState : public XSiteCollectionState
{
public:
    XPlacesState();
    XPlacesState(const XPlacesState&) = delete;
    XPlacesState& operator=(const XPlacesState&) = delete;
    ~XPlacesState() override;

    // The user right that allows looking addresses and positions up.
    static constexpr int kGeocodingRight = 18;

    // --- Marker symbols -----------------------------------------------------
    // Three parallel lists (names, image paths, loaded images) and the path
    // of each image file name; by default the lists below as filled.
    virtual QStringList SymbolNames() const { return symbolNames; }
    virtual QStringList SymbolPaths() const { return symbolPaths; }
    virtual QList<QImage> SymbolImages() const { return symbolImages; }
    virtual QMap<QString, QString> SymbolPathsByFileName() const;
    // Adds one symbol to the lists (its image loaded from the path).
    void AddSymbol(const QString& name, const QString& path);

    // --- Geocoding ------------------------------------------------------------
    // The service and key handed to the geocoding helpers.
    virtual QString GeocodingHost() const;
    virtual QString GeocodingKey() const;
    // Whether the signed-in user holds the geocoding right.
    virtual bool MayGeocode() const { return HasRight(kGeocodingRight); }

    // --- Pacing -------------------------------------------------------------
    // Waits while events are processed; imports pace the geocoding service
    // through this one call.
    virtual void Wait(int milliseconds) const;

    // --- The folder ---------------------------------------------------------
    // The "Places" folder's remembered expanded and checked flags.
    virtual bool& FolderExpanded() { return m_folderExpanded; }
    virtual bool& FolderChecked() { return m_folderChecked; }

    QStringList symbolNames;
    QStringList symbolPaths;
    QList<QImage> symbolImages;

    // The installed state, or the default one; never null.
    static XPlacesState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XPlacesState* Install(XPlacesState* state);

private:
    bool m_folderExpanded = false;
    bool m_folderChecked = false;
};
