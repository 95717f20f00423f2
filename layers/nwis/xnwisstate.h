#pragma once
// What the NWIS collections and their downloads read of the program besides
// what every site collection reads (XSiteCollectionState: the main window
// that parents the download progress, the user's unit system, the
// application title, the file dialogs): today's date, the end of every
// request's period. The application state derives from this and installs
// itself; tests install their own. Without one a default answers.
//
// Library quillmere_nwis. Errors: nothing throws.

#include "layers/common/xsitecollectionstate.h"

#include <QDate>

class XNWISState : public XSiteCollectionState
{
public:
    XNWISState();
    ~XNWISState() override;

    // The last day every series request asks for.
    virtual QDate Today() const { return QDate::currentDate(); }

    // The installed state, or the default one; never null.
    static XNWISState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XNWISState* Install(XNWISState* state);
};
