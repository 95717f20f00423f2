#pragma once
// The place collections' view of the application state: the signed-in
// user's geocoding right, the geocoding account the data service gave at
// sign-in, the Places folder's flags of the document, and the marker
// symbols the program ships (made once, when the state is).

#include "app/gsitecollectionstate.h"
#include "layers/places/xplacesstate.h"

class GPlacesState : public GSiteCollectionState<XPlacesState>
{
public:
    explicit GPlacesState(GAppData& app);
    ~GPlacesState() override;

    QString GeocodingHost() const override;
    QString GeocodingKey() const override;
    bool MayGeocode() const override;
    bool& FolderExpanded() override;
    bool& FolderChecked() override;
};
