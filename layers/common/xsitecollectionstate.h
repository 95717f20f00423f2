#pragma once
// What every site collection reads of the application state, whatever its
// kind: the signed-in user (id, organisation, rights, unit system), the
// application title, the unit-conversion table, the marker pictures and the
// label font of the map visuals, the service queries a collection sends
// (rows, a scalar, a page of a paged list), the main view's bounds, the
// project's extent and the saved views the import dialogs filter by, the
// current time period, the main window with its progress widget, and the
// files the user chooses. Each kind's state (XWellsState, XClimateState, ...)
// derives from this and adds only its own lists; the application implements
// these members once for every kind. Without an application the defaults
// answer: nobody signed in, US customary units, the whole world as the view,
// no saved views, no project record, no period, queries through
// XUtility::GetContent and the standard file dialogs.
//
// Library quillmere_sites. Errors: nothing throws. A step that can fail
// returns false (or an empty value); what the user must read goes to
// XMessageSink, never straight to a message box.

#include "layers/common/xsitesavedview.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class QUrl;
class QWidget;
class RetrieverProgress;
class XBitmapFont;

class XSiteCollectionState
{
public:
    XSiteCollectionState();
    XSiteCollectionState(const XSiteCollectionState&) = delete;
    XSiteCollectionState& operator=(const XSiteCollectionState&) = delete;
    virtual ~XSiteCollectionState();

    // --- The signed-in user ---------------------------------------------------
    int userID = 0;
    int organizationID = 0;
    QList<int> rights;
    int unitSystem = 1; // 1 US customary (feet), 2 metric
    bool HasRight(int right) const { return rights.contains(right); }
    // The user's unit system as the application holds it now.
    virtual int UnitSystem() const { return unitSystem; }
    QString appTitle = QStringLiteral("Quillmere Explorer");

    // --- Units ----------------------------------------------------------------
    // The unit-conversion table's factor from one unit id to another into
    // *factor: 1 for equal units; false, with *factor untouched, when the
    // table has no such pair (what a missing pair means is the caller's).
    virtual bool UnitFactor(int fromUnit, int toUnit, double* factor) const;
    // The table of the default state (and of test states): (from, to) -> factor.
    QMap<QPair<int, int>, double> unitConversion;

    // --- What the map visuals draw with ----------------------------------------
    // Textures of the site markers: selection, pick highlight, documents,
    // photos, lithology, stored period level.
    enum MarkerImage { SelectionSquare, SelectionCross, SelectionDoc, SelectionPic, LithologyIndicator, SelectionX,
                       MarkerImageCount };
    QImage markerImages[MarkerImageCount];
    virtual QImage SelectionMarkerImage() const { return markerImages[SelectionSquare]; }
    virtual QImage PickMarkerImage() const { return markerImages[SelectionCross]; }
    // The map-label font and its glyph picture (not owned); labels are not
    // drawn without a font.
    const XBitmapFont* labelFont = nullptr;
    QImage labelFontImage;
    virtual const XBitmapFont* LabelFont() const { return labelFont; }
    virtual QImage LabelFontImage() const { return labelFontImage; }

    // --- Service queries ------------------------------------------------------
    // The rows of a query through the data service, columns joined by TAB;
    // empty when it failed or found nothing (XUtility::GetContent).
    virtual QStringList Content(const QString& sql, int nValues, bool clearCodeForLongText) const;
    // The same rows into *rows; false when the query failed (no answer after
    // the retries, or a fault from the service) rather than found nothing.
    virtual bool FetchContent(const QString& sql, int nValues, bool clearCodeForLongText, QStringList* rows) const;
    // FetchContent with long texts cleared of their code; false, with rows
    // untouched, when the service gave no answer.
    virtual bool Rows(const QString& sql, int nValues, QStringList* rows) const;
    // A scalar query's integer (XUtility::GetIntValue): -1 when it failed.
    virtual int IntValue(const QString& sql) const;
    // One page of (id, text) rows of a paged query (DBGetSimpleMappedList):
    // the rows text and the row-count text. False when it did not end done.
    virtual bool FetchPage(const QString& rowsSql, const QString& countSql,
                           QList<QPair<QString, QString>>* entries) const;
    // The same straight through the service, for callers without a state.
    static bool FetchServicePage(const QString& rowsSql, const QString& countSql,
                                 QList<QPair<QString, QString>>* entries);

    // --- The map and the project ----------------------------------------------
    // Corners of the main view in map coordinates; with clamp each one is
    // limited to +-20037508 and the answer is false when it had to be.
    virtual bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool clamp) const;
    // A saved view of the "Views" folder.
    using SavedView = XSiteSavedView;
    // The saved views in tree order.
    virtual QList<SavedView> SavedViews() const;
    // The current project's extent corners (map units); false when the
    // project record is not known.
    virtual bool ProjectExtent(double* x0, double* y0, double* x1, double* y1) const;
    // The current time period; false when it resolves to none.
    virtual bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const;

    // Asks the user for a search radius in metres (the radius dialog); false
    // when cancelled (the default: no dialog to ask with).
    virtual bool AskRadiusInMetres(double* /*metres*/) const { return false; }

    // --- Windows and files ----------------------------------------------------
    // The window that file dialogs and messages belong to.
    virtual QWidget* MainWindow() const;
    // The main window's progress widget, or null.
    virtual RetrieverProgress* Progress() const;
    // A file to write or to read, asked of the user; empty when cancelled.
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& selectedFilter) const;
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) const;
    // Opens a written file with the desktop's program for it.
    virtual bool OpenUrl(const QUrl& url) const;
    // The same two through a state that is not const, as the kinds' reports
    // ask them (a test state answers either): the shared questions above.
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& selectedFilter);
    virtual bool OpenUrl(const QUrl& url);

    // --- The project's analytes -------------------------------------------
    // The analytes as (id, name), in the order the service lists them (by
    // name), and the analyte groups, for the kinds that read sample results;
    // by default the lists below as filled (empty).
    virtual QList<QPair<QString, QString>> Analytes() const { return analytes; }
    struct AnalyteGroup
    {
        QString name;
        QString guid;
        QString comments;
    };
    virtual QList<AnalyteGroup> AnalyteGroups() const { return analyteGroups; }
    QList<QPair<QString, QString>> analytes;
    QList<AnalyteGroup> analyteGroups;
};
