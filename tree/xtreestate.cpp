/*
 * Gives the tree its default state: Current() hands out the installed object, or a local one when
 * none is installed. The busy, loading, modified and stop-loading methods look up the document
 * state on each call and use the members only while there is none. A flag is not carried over when
 * a document state comes or goes. Clearing the pick goes to the map first, then empties the
 * property dock if one is published.
 */
#include "tree/xtreestate.h"

#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "service/xutility_service.h"
#include "store/xdocumentstate.h"
#include "tree/xpropertydockwindow.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
XTreeState* gInstalled = nullptr;
} // namespace

XTreeState::XTreeState() = default;

XTreeState::~XTreeState()
{
    // Keeps Current() from returning a destroyed object; destroying a state that is not installed
    // changes nothing.
    if (gInstalled == this)
        gInstalled = nullptr;
}

XTreeState& XTreeState::Current()
{
    if (gInstalled)
        return *gInstalled;
    // Built on the first call that finds nothing installed and kept until exit, so its flags
    // outlast a temporary Install().
    static XTreeState own;
    return own;
}

XTreeState* XTreeState::Install(XTreeState* state)
{
    // Ownership stays with the caller, who can pass the returned pointer back to restore the
    // earlier state.
    XTreeState* previous = gInstalled;
    gInstalled = state;
    return previous;
}

bool XTreeState::IsBusy() const
{
    if (const XDocumentState* document = XDocumentState::Installed())
        return document->documentBusy;
    return m_busy;
}

void XTreeState::SetBusy(bool busy)
{
    if (XDocumentState* document = XDocumentState::Installed())
        document->documentBusy = busy;
    else
        m_busy = busy;
}

bool XTreeState::IsLoading() const
{
    if (const XDocumentState* document = XDocumentState::Installed())
        return document->documentOpening;
    return m_loading;
}

void XTreeState::SetDocumentModified()
{
    if (XDocumentState* document = XDocumentState::Installed())
        document->documentModified = true;
    else
        m_documentModified = true;
}

void XTreeState::ClearStopLoadingFlag()
{
    if (XDocumentState* document = XDocumentState::Installed())
        document->stopLoading = false;
    else
        m_stopLoading = false;
}

void XTreeState::SetStopLoading(bool stop)
{
    if (XDocumentState* document = XDocumentState::Installed())
        document->SetStopLoading(stop);
    else
        m_stopLoading = stop;
}

QString XTreeState::AppTitle() const
{
    if (const XDocumentState* document = XDocumentState::Installed())
        return document->appTitle;
    return QStringLiteral("Quillmere Explorer");
}

QWidget* XTreeState::MainWindow() const
{
    return nullptr;
}

bool XTreeState::AskYesNo(const QString& question)
{
    QMessageBox box(QMessageBox::Question, AppTitle(), question, QMessageBox::NoButton, MainWindow());
    QPushButton* yes = box.addButton(QObject::tr("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QObject::tr("&No"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    // Escape or closing the box counts as No, so the result is then false.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

bool& XTreeState::ExpandedFlag(FolderFlag flag)
{
    // The index is not checked: flag must be below FolderFlagCount, which is 6. Callers write
    // through the reference.
    return m_expanded[flag];
}

bool& XTreeState::CheckedFlag(FolderFlag flag)
{
    return m_checked[flag];
}

void XTreeState::ClearPickedFeature()
{
    XUtility::ClearPickedFeature();
    if (propertyDock)
        propertyDock->SetTableWidget(nullptr);
}

void XTreeState::ClearPickedFeatureOf(VObject* visual, bool render)
{
    // Without the null test, a null visual would match a null pickedOwner and empty the dock.
    if (!visual || visual != XMapState::Get()->pickedOwner)
        return;
    XUtility::ClearPickedFeatureOf(visual, render);
    if (propertyDock)
        propertyDock->SetTableWidget(nullptr);
}

int XTreeState::PickedCellId() const
{
    return -1;
}

void XTreeState::DiscardData(ZObjectData*) {}

void XTreeState::UpdateReportActions() {}

void XTreeState::WriteRunTimeLog(const QString& message)
{
    XUtility::WriteRunTimeLog(message);
}

void XTreeState::StartUpdateTimer(int, bool) {}

void XTreeState::RestartUpdateTimer(int) {}

void XTreeState::SetSelectionToolEnabled(bool) {}

void XTreeState::RebuildCaptions() {}
