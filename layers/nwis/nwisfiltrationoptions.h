#pragma once
// The site search's settings of one NWIS collection and the sites its last
// search found; part of the collection's document record (filter record
// "1.01", read also as "1.00").
//
// Library quillmere_nwis. Errors: Read leaves the stream in error on a cut
// or damaged record and these options unchanged.

#include "layers/nwis/nwissite.h"

#include <QList>
#include <QMultiMap>
#include <QString>

class QDataStream;

class NWISFiltrationOptions
{
public:
    NWISFiltrationOptions();
    NWISFiltrationOptions(const NWISFiltrationOptions&) = default;
    NWISFiltrationOptions& operator=(const NWISFiltrationOptions&) = default;
    virtual ~NWISFiltrationOptions();

    // Sets Version to "1.01" and writes the record; sites with an empty
    // number are left out.
    void Write(QDataStream& out);
    void Read(QDataStream& in);

    // "Current View", "Project Area" or a saved view's unique id.
    QString Area = QStringLiteral("Current View");
    bool AreaActive = false;
    // 0 automated daily values, 1 manually collected values, 2 either.
    qint32 DataAvailability = 2;
    qint32 AutoApply = 1;
    QString Version;
    // A number read twice is kept twice, as it was stored.
    QMultiMap<QString, NWISSite> Sites;
};

// The sites of a map with a site number, in number order; and the reader of
// a counted list of them (count checked against the bytes left). A list
// that breaks off leaves the stream in error.
namespace NWISSiteList {
template <typename Map>
void Write(QDataStream& out, const Map& sites);
bool Read(QDataStream& in, QList<NWISSite>* sites);
} // namespace NWISSiteList
