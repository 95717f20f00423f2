/*
 * Passes the parent, a folder or the tree itself, and the name to XRememberedFolder.
 */
#include "layers/common/xsitefolder.h"

XSiteFolder::XSiteFolder(XFolder* parent, const QString& name) : XRememberedFolder(parent, name) {}

XSiteFolder::XSiteFolder(XObjectList* tree, const QString& name) : XRememberedFolder(tree, name) {}

XSiteFolder::~XSiteFolder() = default;
