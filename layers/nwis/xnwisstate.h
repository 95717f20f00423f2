#pragma once
// What the NWIS collections and their downloads read of the program besides
// what every site collection reads (XSiteCollectionState: the main window
// that parents the download progress, the user's unit system, the
// application title, the file dialogs): today's date, the end of every
// request's period, and the remembered expanded and checked states of the
// two NWIS folders, which the document's global data keeps. The application state derives from this and installs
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

    // The Wells (wells true) or Stations folder's remembered states.
    virtual bool& FolderExpanded(bool wells) { return m_folderExpanded[wells ? 0 : 1]; }
    virtual bool& FolderChecked(bool wells) { return m_folderChecked[wells ? 0 : 1]; }

    // The installed state, or the default one; never null.
    static XNWISState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XNWISState* Install(XNWISState* state);

private:
    bool m_folderExpanded[2] = {false, false};
    bool m_folderChecked[2] = {false, false};
};
