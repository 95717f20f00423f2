/*
 * Carries the object tree's requests to the parts of the application that fulfil them: folder
 * flags to GAppData's slots, captions and picks to the canvas, tool and report updates to the main
 * window, timing to the update timer. The canvas, its logo and picker, the main window and its
 * View menu are tested before use, so a request made while one of them is absent does nothing or
 * gets a neutral answer.
 */
#include "app/gtreestate.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "layers/basemaps/tiledmapdownloads.h"
#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/ztiledmapdata.h"
#include "map/vlogo.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "app/viewmenu.h"
#include "app/xupdatetimer.h"

#include <vtkCellPicker.h>

GTreeState::GTreeState(GAppData& app) : GSubsystemState(app) {}

GTreeState::~GTreeState() = default;

int GTreeState::FolderSlotOf(FolderFlag flag)
{
    switch (flag) {
    case QMGroupFlag:
        return GAppData::QMFolder;
    case GTGroupFlag:
        return GAppData::GTGroupFolder;
    case NWISGroupFlag:
        return GAppData::NWISGroupFolder;
    case CaptionFolderFlag:
        return GAppData::CaptionFolder;
    case ViewFolderFlag:
        return GAppData::ViewFolder;
    // NWQMCGroupFlag takes the closing return together with FolderFlagCount, so the function
    // always yields a slot and the flag accessors can index with it unchecked.
    case NWQMCGroupFlag:
    case FolderFlagCount:
        break;
    }
    return GAppData::WQPGroupFolder;
}

QWidget* GTreeState::MainWindow() const
{
    return m_app.mainWindow;
}

void GTreeState::RebuildCaptions()
{
    // The attribution goes with the last base map.
    if (XCanvas3D* canvas = XMapState::Get()->canvas)
        if (VLogo* logo = canvas->GetLogo())
            logo->UpdateCaptions();
}

bool& GTreeState::ExpandedFlag(FolderFlag flag)
{
    return m_app.folderExpanded[FolderSlotOf(flag)];
}

bool& GTreeState::CheckedFlag(FolderFlag flag)
{
    return m_app.folderChecked[FolderSlotOf(flag)];
}

void GTreeState::SetSelectionToolEnabled(bool enabled)
{
    if (m_app.mainWindow && m_app.mainWindow->ViewMenuObject())
        m_app.mainWindow->ViewMenuObject()->SetSelectionToolEnabled(enabled);
}

void GTreeState::StartUpdateTimer(int milliseconds, bool singleShot)
{
    Q_UNUSED(singleShot);
    // The timer fires once per burst of resizes, whatever the caller asks.
    m_app.StartUpdateTimer(milliseconds);
}

void GTreeState::RestartUpdateTimer(int milliseconds)
{
    // A missing timer is not created here; the request is dropped.
    if (!m_app.updateTimer)
        return;
    // Each call starts the full wait again: with a wait of 100 ms, calls at 0 and 60 ms lead to
    // one firing, at about 160 ms.
    m_app.updateTimer->stop();
    m_app.updateTimer->setSingleShot(true);
    m_app.updateTimer->start(milliseconds);
}

int GTreeState::PickedCellId() const
{
    XCanvas3D* canvas = XMapState::Get()->canvas;
    vtkCellPicker* picker = canvas ? canvas->GetPicker() : nullptr;
    // The -1 for a missing canvas or picker is also what vtkCellPicker reports when a pick hit no
    // cell, so callers need one test for both.
    return picker ? int(picker->GetCellId()) : -1;
}

void GTreeState::UpdateReportActions()
{
    if (m_app.mainWindow)
        m_app.mainWindow->UpdateReportActions();
}

void GTreeState::DiscardData(ZObjectData* data)
{
    // Data of other types fails the cast and is left alone. The data must still be alive, because
    // the requests to withdraw are identified through its shared part.
    auto* photo = dynamic_cast<ZTiledMapData*>(data);
    TiledMapDownloads* downloads = XBaseMapsState::Current().TileDownloads();
    if (photo && downloads)
        downloads->Withdraw(photo->SharedPart().get());
}
