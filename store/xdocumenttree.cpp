#include "store/xdocumenttree.h"

XDocumentTree::~XDocumentTree() = default;
