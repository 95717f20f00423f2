// Raster rows of a data object in the open document.
#include "data/zobjectdata.h"

void ZObjectData::PruneRasterRows(const QDate&, const QDate&) {}
void ZObjectData::DropRasterRows() {}
bool ZObjectData::RasterDateRange(QDate&, QDate&) { return false; }
QStringList ZObjectData::RasterKeys() { return {}; }
bool ZObjectData::ReadDocumentBlob(const QString&, QByteArray&, const QString&) { return false; }
bool ZObjectData::WriteDocumentBlob(const QString&, const QByteArray&, const QString&) { return false; }
