#pragma once
// The search filters of one Portal site collection as the site search dialog
// last applied them, with the sites that search found; part of the
// collection's document record (block version "1.00").
//
// Library quillmere_wqp. Errors: Read leaves the stream in error on a cut or
// damaged block and these options unchanged.

#include "layers/wqp/nwqmcsite.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QDataStream;

class NWQMCFiltrationOptions
{
public:
    NWQMCFiltrationOptions();
    NWQMCFiltrationOptions(const NWQMCFiltrationOptions&) = default;
    NWQMCFiltrationOptions& operator=(const NWQMCFiltrationOptions&) = default;
    virtual ~NWQMCFiltrationOptions();

    // Empties the sites and the five lists; flags, area and auto apply stay.
    void Clear();
    // Sets version to "1.00" and writes the block; sites with an empty id
    // are left out.
    void Write(QDataStream& out);
    void Read(QDataStream& in);

    QString area = QStringLiteral("Current View");
    QStringList characteristicNames;
    QStringList characteristicTypes;
    QStringList siteTypes;
    QStringList providers;
    QStringList sampleMedia;
    QMap<QString, NWQMCSite> sites;
    bool useArea = false;
    bool useCharacteristicNames = false;
    bool useCharacteristicTypes = false;
    bool useSiteTypes = false;
    bool useProviders = false;
    bool useSampleMedia = false;
    qint32 autoApplyFilters = 1;
    QString version;
};

// The counted site blocks of a collection record: n, then the blocks of the
// sites with an id, in id order.
namespace NWQMCSiteList {
// The fewest bytes a stored site takes: a count that claims more sites than
// the bytes left can hold is refused before a site is read.
constexpr qint64 kMinStoredBytes = 100;
void Write(QDataStream& out, const QMap<QString, NWQMCSite>& sites);
// The blocks in stream order (a repeated id included); false, with the
// stream in error and the list empty, on a cut or damaged block.
bool Read(QDataStream& in, QList<NWQMCSite>* sites);
} // namespace NWQMCSiteList
