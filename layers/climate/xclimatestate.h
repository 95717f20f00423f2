#pragma once
// What the weather-station collections read of the application state: the
// signed-in user's unit system, the unit-conversion table, the project's
// current time period, the preferred symbol size of the climate chart, the
// service queries a collection sends, and the files the user chooses. The
// application state derives from this and installs itself; tests install
// their own. Without one, a default state answers: US customary units, no
// conversions, no period, queries through XUtility::GetContent and the
// standard file dialogs.
//
// Library quillmere_climate (a layer kind; over quillmere_sites and
// quillmere_charts).
//
// Errors: nothing throws. A step that can fail returns false (or an empty
// value); a fetch through the service reports its retriever's TaskStatus;
// what the user must read goes to XMessageSink, never straight to a
// message box.

#include "layers/common/xsitesavedview.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class QUrl;
class QWidget;
class XBitmapFont;

class XClimateState
{
public:
    XClimateState();
    XClimateState(const XClimateState&) = delete;
    XClimateState& operator=(const XClimateState&) = delete;
    virtual ~XClimateState();

    // 1 US customary, 2 metric.
    virtual int UnitSystem() const { return 1; }
    // The unit-conversion table's factor from one unit to another; -1 when
    // the table has no such pair (equal units are the caller's business).
    virtual double UnitFactor(int fromUnit, int toUnit) const;
    // The current time period; false when it resolves to none (the default).
    virtual bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const;
    // The preferred symbol size index of "All Others" time series.
    virtual int TimeSeriesSymbolSize() const { return 2; }
    // The rows of a query through the data service, columns joined by TAB;
    // empty when it failed or found nothing (XUtility::GetContent).
    virtual QStringList Content(const QString& sql, int nValues, bool clearCodeForLongText) const;
    // The window that file dialogs and messages belong to; none by default.
    virtual QWidget* MainWindow() const { return nullptr; }
    // A file to write or to read, asked of the user; empty when cancelled.
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter) const;
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) const;
    // Opens a written file with the desktop's application for it.
    virtual bool OpenFile(const QUrl& file) const;

    // --- What the climate viewer reads -------------------------------------
    // The unit ids of lengths and of speeds (the application's lookups);
    // none by default.
    virtual QSet<int> LengthUnits() const { return {}; }
    virtual QSet<int> SpeedUnits() const { return {}; }

    // --- What the weather-station dialog reads ----------------------------
    // The visible map's corners (map units), limited to the Mercator range
    // with clamp; false when unknown (the default).
    virtual bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool clamp) const;
    // The saved views in tree order; none by default.
    virtual QList<XSiteSavedView> SavedViews() const { return {}; }
    // The current project's extent corners (map units); false when the
    // project record is not known (the default).
    virtual bool ProjectExtent(double* x0, double* y0, double* x1, double* y1) const;
    // A scalar query's integer (XUtility::GetIntValue): -1 when it failed.
    virtual int IntValue(const QString& sql) const;
    // One page of (id, text) rows of a paged query; false when it failed.
    virtual bool FetchPage(const QString& rowsSql, const QString& countSql,
                           QList<QPair<QString, QString>>* rows) const;

    // --- What the collections' tree entries read -----------------------------
    // The "Weather Stations" folder's remembered expanded and checked flags.
    virtual bool& WeatherFolderExpanded() { return m_folderExpanded; }
    virtual bool& WeatherFolderChecked() { return m_folderChecked; }
    // Most stations of one collection that may be selected at once.
    virtual int SelectionCap() const { return 500; }
    // Asks the user for a search radius in metres; false when cancelled (the
    // default: no dialog to ask with).
    virtual bool AskRadiusInMetres(double* /*metres*/) const { return false; }

    // --- What the map visual draws with ------------------------------------
    // The label font and its picture; none by default (no labels drawn).
    virtual const XBitmapFont* LabelFont() const { return nullptr; }
    virtual QImage LabelFontImage() const { return QImage(); }
    // The selection marker and the pick marker pictures.
    virtual QImage SelectionMarkerImage() const { return QImage(); }
    virtual QImage PickMarkerImage() const { return QImage(); }

    QString appTitle = QStringLiteral("Quillmere Explorer");

    // The installed state, or the default one; never null.
    static XClimateState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XClimateState* Install(XClimateState* state);

private:
    bool m_folderExpanded = false;
    bool m_folderChecked = false;
};
