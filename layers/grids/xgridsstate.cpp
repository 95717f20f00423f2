/*
 * Supplies the default answers the grid layers get and keeps the state installed in their place.
 * The shorter forms of UnitFactor, Content and the file-name calls forward to the longer ones of
 * the base class. The four chunk fetches share one helper, which runs a client operation inside an
 * XServiceCall.
 */
#include "layers/grids/xgridsstate.h"

#include "data/xinstalledstate.h"
#include "service/xservicecall.h"
#include "store/xdocumentstate.h"

namespace {
XInstalledState<XGridsState> g_installed;

// One of the service's gzip grid operations, run as every service call is.
bool FetchGZip(DataServiceClient::Outcome (DataServiceClient::*operation)(
                   const DataServiceAccount&, const DataServiceClient::GridDataRequest&, QByteArray*),
               const DataServiceClient::GridDataRequest& request, QByteArray* payload)
{
    // The operation arrives as a pointer to a client method, so the fetches differ only in the
    // method they name. Run gets the call as a function and can therefore make it anew for another
    // try.
    XServiceCall call;
    return call.Run([&](int) {
        return XServiceCall::ReadOutcome((call.Client()->*operation)(call.Account(), request, payload));
    });
}
} // namespace

XGridsState::XGridsState() = default;

XGridsState::~XGridsState() = default;

double XGridsState::UnitFactor(int fromUnit, int toUnit) const
{
    // Starting at -1 lets a pair for which the longer form writes no factor come back as -1.
    double factor = -1.0;
    UnitFactor(fromUnit, toUnit, &factor);
    return factor;
}

bool XGridsState::GridType(int, GridTypeRecord*) const
{
    // The record stays untouched, so callers must check the result before reading it.
    return false;
}

QString XGridsState::DocumentPath() const
{
    const XDocumentState* state = XDocumentState::Installed();
    // Without an installed document state the path is empty, which the folders take as a document
    // without a file.
    return state ? state->documentPath : QString();
}

QStringList XGridsState::Content(const QString& sql, int nValues) const
{
    return Content(sql, nValues, true);
}

bool XGridsState::FetchGridChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const
{
    return FetchGZip(&DataServiceClient::GetASCIIGridDataGZip, request, payload);
}

bool XGridsState::FetchCMIPChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const
{
    return FetchGZip(&DataServiceClient::GetCMIPGridDataGZip, request, payload);
}

bool XGridsState::FetchRectilinearChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const
{
    return FetchGZip(&DataServiceClient::GetRectilinearGridDataGZip, request, payload);
}

bool XGridsState::FetchNexradWindow(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const
{
    return FetchGZip(&DataServiceClient::GetNexradStageIVPrecipGridDataGZip, request, payload);
}

QString XGridsState::SaveFileName(const QString& caption, const QString& filter) const
{
    return SaveFileName(MainWindow(), caption, filter, QString());
}

QString XGridsState::OpenFileName(const QString& caption, const QString& filter) const
{
    return OpenFileName(MainWindow(), caption, filter);
}

QList<GridTypeRecord> XGridsState::GridTypes() const
{
    return {};
}

QMap<int, QString> XGridsState::DataTypes() const
{
    return {};
}

bool XGridsState::GridTypesRead() const
{
    // The empty default list counts as read, not as a failure to load it.
    return true;
}

void XGridsState::SaveDocumentAs() {}

QMetaObject::Connection XGridsState::ConnectDateChanged(QObject*, const std::function<void(QDate, QDate)>&)
{
    // An empty connection tests false, so a caller can tell that nothing was connected.
    return {};
}

XGridsState& XGridsState::Current()
{
    return g_installed.Current();
}

XGridsState* XGridsState::Install(XGridsState* state)
{
    return g_installed.Install(state);
}
