#include "store/xdocumentwindow.h"

XDocumentWindow::~XDocumentWindow() = default;
void XDocumentWindow::SetProgressText(const QString&) {}
void XDocumentWindow::SetProgressRange(int, int) {}
void XDocumentWindow::StepProgress(int) {}
void XDocumentWindow::HideProgress() {}
bool XDocumentWindow::SetWaitCursor() { return false; }
void XDocumentWindow::RestoreCursor(bool) {}
QString XDocumentWindow::CurrentProjectName() { return QString(); }
void XDocumentWindow::SetWindowTitle(const QString&) {}
void XDocumentWindow::RefreshCanvas() {}
void XDocumentWindow::RenderCanvas() {}
void XDocumentWindow::ResetViewTools() {}
void XDocumentWindow::RemoveCanvasOverlays() {}
void XDocumentWindow::LoadDefaultConfiguration() {}
void XDocumentWindow::AddRecentFile(const QString&) {}
void XDocumentWindow::ReloadPreferences() {}
