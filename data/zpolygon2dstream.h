#pragma once
// An area as a document record stores it: the vertex count and the
// vertices (x, y), then the part count and the part starts. Reading refuses
// an implausible count (the stream's status then says so) and empties a
// list that breaks off.

class QDataStream;
class ZPolygon2D;

void WritePolygon(QDataStream& out, const ZPolygon2D& polygon);
void ReadPolygon(QDataStream& in, ZPolygon2D& polygon);
