/*
 * Builds the program in two steps: first the application state, bound to the data service and
 * tested online, then a window shell that borrows that state by raw pointer. The shell publishes
 * itself through the state's window pointer, the message box sink and the chart period lookup, and
 * its destructor withdraws all three before the window goes. The state must therefore outlive the
 * shell.
 */
#include "app/programshell.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/mapandtree.h"
#include "app/startup.h"
#include "app/xfilemenu.h"
#include "app/xmessageboxsink.h"
#include "charts/chartoptions.h"
#include "map/xcanvas3d.h"
#include "data/xutility.h"

#include <QApplication>

std::unique_ptr<GAppData> CreateApplicationState()
{
    GetLocalHostName();
    GAppData::StartupValues startup;
    startup.versionMajor = VersionMajor;
    startup.versionMinor = VersionMinor;
    startup.versionBuild = VersionBuild;
    startup.closeStoreAfterEachCall = CloseStoreAfterEachCall;
    auto state = std::make_unique<GAppData>(startup);
    // Documents are checked against the service through the SQL helpers.
    state->service.stringValue = [](const QString& sql) { return XUtility::GetStringValue(sql); };
    state->CheckOnline();
    // Failures noticed by helpers on any thread go to the service's run-time log.
    XUtility::ForwardRunTimeLogSink();
    return state;
}

ProgramShell::ProgramShell(GAppData* state) : m_state(state)
{
    m_window = std::make_unique<Mainform>();
    m_mapAndTree = std::make_unique<MapAndTree>(m_window.get(), state);
    InstallStatusWidgets(m_window.get());
    m_window->show();
    // Lets the new window paint before the rest of the set-up. User input stays queued, so no
    // click reaches a half-built shell.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    InstallMessageBoxSink(m_window.get());
    state->mainWindow = m_window.get();
    // New chart options start on the project's current time period.
    chartOptions::SetPeriodLookup([state](double* startMs, double* endMs) {
        const ZTimePeriod* period = state->m_DBTimePeriod.GetTimePeriod(state->currentTimePeriodID);
        // A missing period, or one without a valid start or end, leaves both outputs untouched.
        if (!period || !period->Start.isValid() || !period->End.isValid())
            return false;
        *startMs = XUtility::DateTimeToSeconds(period->Start) * 1000.0;
        *endMs = XUtility::DateTimeToSeconds(period->End) * 1000.0;
        return true;
    });
}

ProgramShell::~ProgramShell()
{
    chartOptions::SetPeriodLookup(nullptr);
    m_state->mainWindow = nullptr;
    InstallMessageBoxSink(nullptr);
    // The explicit order matters: left to themselves the members would go in reverse order of
    // declaration, the map and tree before the window.
    m_window.reset();
    m_mapAndTree.reset();
}

void ProgramShell::OpenStartDocument(const QString& documentPath)
{
    if (!documentPath.isEmpty()) {
        m_window->fileMenu()->OpenFile(documentPath);
        return;
    }
    m_state->InitializeProjectData();
    m_state->TrimMapCache();
    m_window->loadDefaultConfiguration();
}
