#pragma once
// What the document reader and writer need of the main window, the canvas and
// the View menu. Every call does nothing by default, so the document code runs
// headless; the main window overrides what it shows.

#include <QString>

class XDocumentWindow
{
public:
    virtual ~XDocumentWindow();

    virtual void SetProgressText(const QString& text);
    virtual void SetProgressRange(int value, int maximum);
    virtual void StepProgress(int steps);
    virtual void HideProgress();
    // Returns whether this call set the wait cursor; RestoreCursor gets it back.
    virtual bool SetWaitCursor();
    virtual void RestoreCursor(bool wasSet);

    virtual QString CurrentProjectName();
    virtual void SetWindowTitle(const QString& title);
    // Logo overlay and scale bar made again, every layer refreshed.
    virtual void RefreshCanvas();
    // Camera clipping range reset and the canvas rendered.
    virtual void RenderCanvas();
    // Ruler, find and selection tools reset; polyline and panes emptied.
    virtual void ResetViewTools();
    // Logo overlay and scale bar removed; the picked feature cleared.
    virtual void RemoveCanvasOverlays();
    virtual void LoadDefaultConfiguration();
    virtual void AddRecentFile(const QString& path);
    virtual void ReloadPreferences();
};
