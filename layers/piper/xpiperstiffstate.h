#pragma once
// What the Piper and Stiff map layers read of the application state besides
// what every site collection reads (XSiteCollectionState: the current time
// period, the visible map, the saved views and the project extent of the
// request dialogs, and the service queries the layers send): the user's
// non-detect rule and the folders' flags. The signed-in user's rights and visible site lists are
// the well collections' (XWellsState). The application state derives from
// this and installs itself; tests install their own. Without one, a default
// answers: non-detects as limit / 1.4142135, no period, the whole world as
// the view, no saved views, no project record, queries through
// XUtility::GetContent.
//
// Library quillmere_piperlayer (a layer kind; over quillmere_surfacewater).
//
// Errors: nothing throws. A step that can fail returns false; what the user
// must read goes to XMessageSink, never straight to a message box.

#include "data/zpolygon2d.h"
#include "layers/common/xsitecollectionstate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class XPiperStiffState : public XSiteCollectionState
{
public:
    XPiperStiffState();
    XPiperStiffState(const XPiperStiffState&) = delete;
    XPiperStiffState& operator=(const XPiperStiffState&) = delete;
    ~XPiperStiffState() override;

    // 0 a non-detect counts as its limit / 1.4142135, 1 as limit / 2, any
    // other value as 0.
    virtual int NonDetectOption() const { return 0; }

    // The remembered expanded and checked flags of the Piper and the Stiff
    // folders.
    virtual bool& PiperFolderExpanded() { return m_piperFolderExpanded; }
    virtual bool& PiperFolderChecked() { return m_piperFolderChecked; }
    virtual bool& StiffFolderExpanded() { return m_stiffFolderExpanded; }
    virtual bool& StiffFolderChecked() { return m_stiffFolderChecked; }

    // The span a new layer starts with: the current time period, or from
    // 01/01/1900 to the end of today when there is none.
    void DefaultSpan(QDateTime* start, QDateTime* end) const;

    // One row of a site query (id, name, longitude, latitude; TAB-joined)
    // as a site: false when the position is not numeric, has no map point
    // ("WGE") or lies outside an area of more than two points.
    struct SiteRow
    {
        QString id;
        QString name;
        double longitude = 0, latitude = 0;
        double x = 0, y = 0;
    };
    static bool ReadSiteRow(const QString& row, const ZPolygon2D& area, SiteRow* site);
    // A query bound: fixed notation with 9 decimals.
    static QString Bound(double value) { return QString::number(value, 'f', 9); }
    // A query's test that a site lies in a request's box: the longitude and
    // latitude columns, spelt as the query spells them, within the bounds.
    template <class Request>
    static QString BoxCondition(const QString& longitude, const QString& latitude, const Request& box)
    {
        return QStringLiteral("%1 >= %2 and %1 <= %3 and %4 >= %5 and %4 <= %6")
            .arg(longitude, Bound(box.minLongitude), Bound(box.maxLongitude), latitude, Bound(box.minLatitude),
                 Bound(box.maxLatitude));
    }

    // The installed state, or the default one; never null.
    static XPiperStiffState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XPiperStiffState* Install(XPiperStiffState* state);

private:
    bool m_piperFolderExpanded = false;
    bool m_piperFolderChecked = true;
    bool m_stiffFolderExpanded = false;
    bool m_stiffFolderChecked = true;
};
