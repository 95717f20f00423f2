#include "layers/grids/xgridsstate.h"

#include "service/xservicecall.h"
#include "service/xutility_service.h"
#include "store/xdocumentstate.h"
#include "tree/xtreestate.h"

#include <QFileDialog>

namespace {
XGridsState* g_installed = nullptr;
} // namespace

XGridsState::XGridsState() = default;

XGridsState::~XGridsState() = default;

int XGridsState::UnitSystem() const
{
    return 1;
}

double XGridsState::UnitFactor(int, int) const
{
    return -1.0;
}

bool XGridsState::GridType(int, GridTypeRecord*) const
{
    return false;
}

RetrieverProgress* XGridsState::Progress() const
{
    return nullptr;
}

bool XGridsState::CurrentTimePeriod(QDateTime*, QDateTime*) const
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
    return XUtility::GetContent(sql, nValues, true);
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
    return QFileDialog::getSaveFileName(XTreeState::Current().MainWindow(), caption, QString(), filter);
}

QString XGridsState::OpenFileName(const QString& caption, const QString& filter) const
{
    return QFileDialog::getOpenFileName(XTreeState::Current().MainWindow(), caption, QString(), filter);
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
    static XGridsState fallback;
    return g_installed ? *g_installed : fallback;
}

XGridsState* XGridsState::Install(XGridsState* state)
{
    XGridsState* previous = g_installed;
    g_installed = state;
    return previous;
}
