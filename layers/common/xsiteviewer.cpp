/*
 * Answers a window's viewer interface through qobject_cast, null when absent.
 */
#include "layers/common/xsiteviewer.h"

XSiteViewer* XSiteViewer::Of(QObject* window)
{
    return qobject_cast<XSiteViewer*>(window);
}
