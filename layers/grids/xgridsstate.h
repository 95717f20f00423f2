#pragma once
// What the gridded maps read of the application state besides what every
// site collection reads (XSiteCollectionState: unit system, unit table,
// period, progress widget, main window, files): the project's grid types,
// the open document's file, and the data service's grid operations. The application state derives from this and installs
// itself; tests install their own. Without one, a default state answers:
// US customary units, no conversion factors, no grid types, no progress
// display, queries and grid chunks through the service helpers' context.
//
// Library quillmere_grids (a layer kind; over quillmere_charts and
// quillmere_map). Errors: nothing throws; a step that can fail returns false
// and, where the caller needs the reason, gives it through a QString* why;
// what the user must read goes to XMessageSink.

#include "layers/common/xsitecollectionstate.h"
#include "service/dataserviceclient.h"
#include "service/gridtyperecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

class XGridsState : public XSiteCollectionState
{
public:
    XGridsState();
    XGridsState(const XGridsState&) = delete;
    XGridsState& operator=(const XGridsState&) = delete;
    ~XGridsState() override;

    using XSiteCollectionState::Content;
    using XSiteCollectionState::OpenFileName;
    using XSiteCollectionState::SaveFileName;
    using XSiteCollectionState::UnitFactor;
    // The table's factor of that ordered pair (1 for equal units), or -1 when
    // it lacks it.
    virtual double UnitFactor(int fromUnit, int toUnit) const;
    // The project's grid type of that id; false when the project has none.
    virtual bool GridType(int gridTypeId, GridTypeRecord* record) const;
    // The file of the open document (empty while it has none).
    virtual QString DocumentPath() const;
    // The rows of a query through the data service, columns joined by TAB,
    // long texts cleared of their code; empty when it failed or found nothing.
    virtual QStringList Content(const QString& sql, int nValues) const;
    // One chunk of GetASCIIGridDataGZip, its gzip payload as it came; false
    // when the call failed after its tries.
    virtual bool FetchGridChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const;
    // One chunk of GetCMIPGridDataGZip, as FetchGridChunk.
    virtual bool FetchCMIPChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const;
    // One piece of GetRectilinearGridDataGZip, as FetchGridChunk.
    virtual bool FetchRectilinearChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const;
    // One window of GetNexradStageIVPrecipGridDataGZip, as FetchGridChunk.
    virtual bool FetchNexradWindow(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const;
    // The file an export writes to, asked with a save-file dialog under the
    // main window; empty when the user gave up.
    virtual QString SaveFileName(const QString& caption, const QString& filter) const;
    // The file an import reads, asked with an open-file dialog under the
    // main window; empty when the user gave up.
    virtual QString OpenFileName(const QString& caption, const QString& filter) const;

    // The project's grid types, ordered by name, and the names of their
    // data types by id.
    virtual QList<GridTypeRecord> GridTypes() const;
    virtual QMap<int, QString> DataTypes() const;
    // False when the project's grid-type list could not be read: maps of a
    // document are then kept rather than dropped for a type not listed.
    virtual bool GridTypesRead() const;
    // The File menu's Save As (a document without a file gets one).
    virtual void SaveDocumentAs();
    // Calls slot with every period the View menu chooses, for as long as
    // receiver lives; a state without a View menu never calls it.
    virtual QMetaObject::Connection ConnectDateChanged(QObject* receiver,
                                                      const std::function<void(QDate, QDate)>& slot);

    // The gridded-map folder's expanded and checked states, which the
    // document's global data keeps.
    virtual bool& FolderExpanded() { return m_folderExpanded; }
    virtual bool& FolderChecked() { return m_folderChecked; }

    static XGridsState& Current();
    // Installs a state (null: the default again) and returns the previous one.
    static XGridsState* Install(XGridsState* state);

private:
    bool m_folderExpanded = false;
    bool m_folderChecked = false;
};
