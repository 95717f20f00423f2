#include "layers/grids/xgridsstate.h"

#include "data/xinstalledstate.h"
#include "service/xservicecall.h"
#include "store/xdocumentstate.h"

namespace {
XInstalledState<XGridsState> g_installed;
} // namespace

XGridsState::XGridsState() = default;

XGridsState::~XGridsState() = default;

double XGridsState::UnitFactor(int fromUnit, int toUnit) const
{
    double factor = -1.0;
    UnitFactor(fromUnit, toUnit, &factor);
    return factor;
}

bool XGridsState::GridType(int, GridTypeRecord*) const
{
    return false;
}

QString XGridsState::DocumentPath() const
{
    const XDocumentState* state = XDocumentState::Installed();
    return state ? state->documentPath : QString();
}

QStringList XGridsState::Content(const QString& sql, int nValues) const
{
    return Content(sql, nValues, true);
}

bool XGridsState::FetchGridChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const
{
    XServiceCall call;
    return call.Run([&](int) {
        const DataServiceClient::Outcome outcome = call.Client()->GetASCIIGridDataGZip(call.Account(), request, payload);
        return XServiceCall::ReadOutcome(outcome);
    });
}

bool XGridsState::FetchCMIPChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const
{
    XServiceCall call;
    return call.Run([&](int) {
        const DataServiceClient::Outcome outcome = call.Client()->GetCMIPGridDataGZip(call.Account(), request, payload);
        return XServiceCall::ReadOutcome(outcome);
    });
}

bool XGridsState::FetchRectilinearChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const
{
    XServiceCall call;
    return call.Run([&](int) {
        const DataServiceClient::Outcome outcome =
            call.Client()->GetRectilinearGridDataGZip(call.Account(), request, payload);
        return XServiceCall::ReadOutcome(outcome);
    });
}

bool XGridsState::FetchNexradWindow(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const
{
    XServiceCall call;
    return call.Run([&](int) {
        const DataServiceClient::Outcome outcome =
            call.Client()->GetNexradStageIVPrecipGridDataGZip(call.Account(), request, payload);
        return XServiceCall::ReadOutcome(outcome);
    });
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
    return true;
}

void XGridsState::SaveDocumentAs() {}

QMetaObject::Connection XGridsState::ConnectDateChanged(QObject*, const std::function<void(QDate, QDate)>&)
{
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
