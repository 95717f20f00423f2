#pragma once
// What the weather-station collections read of the application state
// besides what every site collection reads (XSiteCollectionState: unit
// system, unit table, period, queries, views, project extent, marker
// pictures, label font, main window, files): the preferred symbol size of
// the climate chart, the length and speed units, the folder's flags, the
// selection cap and the radius question. The application state derives from
// this and installs itself; tests install their own. Without one, a default
// state answers: US customary units, no conversions, no period, queries
// through XUtility::GetContent and the standard file dialogs.
//
// Library quillmere_climate (a layer kind; over quillmere_sites and
// quillmere_charts).
//
// Errors: nothing throws. A step that can fail returns false (or an empty
// value); a fetch through the service reports its retriever's TaskStatus;
// what the user must read goes to XMessageSink, never straight to a
// message box.

#include "layers/common/xsitecollectionstate.h"

#include <QSet>

class XClimateState : public XSiteCollectionState
{
public:
    XClimateState();
    XClimateState(const XClimateState&) = delete;
    XClimateState& operator=(const XClimateState&) = delete;
    ~XClimateState() override;

    using XSiteCollectionState::SaveFileName;
    using XSiteCollectionState::UnitFactor;
    // The unit table's factor from one unit to another; -1 when the table has
    // no such pair (equal units are the caller's business).
    virtual double UnitFactor(int fromUnit, int toUnit) const;
    // The preferred symbol size index of "All Others" time series.
    virtual int TimeSeriesSymbolSize() const { return 2; }
    // A file to write, asked of the user without a preselected filter.
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter) const;
    // Opens a written file with the desktop's application for it.
    virtual bool OpenFile(const QUrl& file) const;

    // --- What the climate viewer reads -------------------------------------
    // The unit ids of lengths and of speeds (the application's lookups);
    // none by default.
    virtual QSet<int> LengthUnits() const { return {}; }
    virtual QSet<int> SpeedUnits() const { return {}; }

    // --- What the collections' tree entries read -----------------------------
    // The "Weather Stations" folder's remembered expanded and checked flags.
    virtual bool& WeatherFolderExpanded() { return m_folderExpanded; }
    virtual bool& WeatherFolderChecked() { return m_folderChecked; }
    // Most stations of one collection that may be selected at once.
    virtual int SelectionCap() const { return 500; }

    // The installed state, or the default one; never null.
    static XClimateState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XClimateState* Install(XClimateState* state);

private:
    bool m_folderExpanded = false;
    bool m_folderChecked = false;
};
