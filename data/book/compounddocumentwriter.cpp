/*
 * Lays out a whole compound document in one zero-filled buffer: header, stream, directory, FAT,
 * then DIFAT sectors. The sizes are settled first, because the sector numbers written later derive
 * from them. The FAT says for each sector which one follows it, and the header, plus DIFAT sectors
 * for big files, says where the FAT sectors are. Each kind of sector is stored contiguously, so
 * finding one is simple arithmetic.
 */
#include "data/book/compounddocumentwriter.h"

#include <QtEndian>

#include <cstring>
#include <vector>

namespace Spreadsheet {

namespace {
constexpr int SectorSize = 512;
constexpr quint32 FreeSector = 0xFFFFFFFFu;
constexpr quint32 EndOfChain = 0xFFFFFFFEu;
constexpr quint32 FatSector = 0xFFFFFFFDu;
constexpr quint32 DifatSector = 0xFFFFFFFCu;
constexpr quint32 NoStream = 0xFFFFFFFFu;
constexpr int EntriesPerFatSector = SectorSize / 4;        // 128
constexpr int FatSectorsPerDifatSector = SectorSize / 4 - 1; // 127, the last slot links on
// These slots start at byte 76 and fill the 512-byte header exactly: 76 + 4 * 109 = 512.
constexpr int HeaderDifatSlots = 109;

void Put16(char* p, quint16 v) { qToLittleEndian(v, p); }
void Put32(char* p, quint32 v) { qToLittleEndian(v, p); }

// Rounds up: 4097 bytes in sectors of 512 give 4608 / 512 = 9.
int CeilDiv(qint64 a, qint64 b) { return int((a + b - 1) / b); }

// One 128-byte directory entry.
void PutEntry(char* p, const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    std::memset(p, 0, 128);
    for (int i = 0; i < name.size(); ++i)
        Put16(p + 2 * i, name.at(i).unicode());
    // The length is in bytes and counts the closing null: "Workbook" gives 2 * 9 = 18. The cleared
    // entry supplies that null, and 31 characters plus the null just fill the 64 bytes before this
    // field.
    Put16(p + 64, quint16(name.isEmpty() ? 0 : 2 * (name.size() + 1)));
    p[66] = char(type);
    p[67] = type == 0 ? 0 : 1; // black node; the tree has one entry per level
    Put32(p + 68, NoStream);     // left sibling
    Put32(p + 72, NoStream);     // right sibling
    Put32(p + 76, child);
    Put32(p + 116, start);
    Put32(p + 120, size);
}
} // namespace

QByteArray CompoundDocumentWriter::Build(const QString& streamName, const QByteArray& stream)
{
    if (stream.size() < MinimumStreamSize || streamName.isEmpty() || streamName.size() > 31)
        return QByteArray();

    // Layout: stream sectors, one directory sector, FAT sectors, DIFAT sectors.
    const int streamSectors = CeilDiv(stream.size(), SectorSize);
    int fatSectors = 1;
    int difatSectors = 0;
    // The FAT also has to describe its own and the DIFAT sectors, so the counts are repeated until
    // they settle. With 128 stream sectors the first pass counts 130 in all and needs 2 FAT
    // sectors; the second counts 131, still needs 2, and stops.
    for (;;) {
        const qint64 total = qint64(streamSectors) + 1 + fatSectors + difatSectors;
        const int needFat = CeilDiv(total, EntriesPerFatSector);
        const int needDifat = needFat > HeaderDifatSlots
            ? CeilDiv(needFat - HeaderDifatSlots, FatSectorsPerDifatSector)
            : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const qint64 totalSectors = qint64(streamSectors) + 1 + fatSectors + difatSectors;
    // The extra sector is the header. The limit also keeps the size within the int used for the
    // result.
    if ((totalSectors + 1) * SectorSize > qint64(0x7FFFFFFF))
        return QByteArray();

    const quint32 directorySector = quint32(streamSectors);
    const quint32 firstFatSector = directorySector + 1;
    const quint32 firstDifatSector = firstFatSector + quint32(fatSectors);

    std::vector<char> file(size_t((totalSectors + 1) * SectorSize), '\0');
    char* base = file.data();
    auto sector = [base](quint32 index) { return base + SectorSize * (qint64(index) + 1); };

    // Header.
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(base, signature, 8);
    Put16(base + 24, 0x003E);   // minor version
    Put16(base + 26, 0x0003);   // major version 3
    Put16(base + 28, 0xFFFE);   // little-endian
    Put16(base + 30, 9);        // 2^9 = 512-byte sectors
    Put16(base + 32, 6);        // 2^6 = 64-byte mini sectors
    Put32(base + 44, quint32(fatSectors));
    Put32(base + 48, directorySector);
    Put32(base + 56, 4096);     // mini stream cutoff
    Put32(base + 60, EndOfChain); // no mini FAT
    Put32(base + 64, 0);
    Put32(base + 68, difatSectors ? firstDifatSector : EndOfChain);
    Put32(base + 72, quint32(difatSectors));
    for (int i = 0; i < HeaderDifatSlots; ++i)
        Put32(base + 76 + 4 * i, i < fatSectors ? firstFatSector + quint32(i) : FreeSector);

    // DIFAT sectors: the FAT sectors beyond the header's 109, each sector ending
    // with the link to the next.
    for (int d = 0; d < difatSectors; ++d) {
        char* p = sector(firstDifatSector + quint32(d));
        for (int i = 0; i < FatSectorsPerDifatSector; ++i) {
            // The first DIFAT sector starts at FAT sector 109, the second at 109 + 127 = 236.
            const int fatIndex = HeaderDifatSlots + d * FatSectorsPerDifatSector + i;
            Put32(p + 4 * i, fatIndex < fatSectors ? firstFatSector + quint32(fatIndex) : FreeSector);
        }
        Put32(p + 4 * FatSectorsPerDifatSector,
              d + 1 < difatSectors ? firstDifatSector + quint32(d) + 1 : EndOfChain);
    }

    // FAT.
    auto setFat = [&](quint32 index, quint32 value) {
        // Sector 130, for example, has its entry in the second FAT sector, slot 2, at byte 8.
        Put32(sector(firstFatSector + index / EntriesPerFatSector) + 4 * (index % EntriesPerFatSector),
              value);
    };
    // All bits set equals FreeSector, so slots past the last sector read as free; this must come
    // before setFat fills in entries.
    for (int f = 0; f < fatSectors; ++f)
        std::memset(sector(firstFatSector + quint32(f)), 0xFF, SectorSize);
    // With three stream sectors, 0 leads to 1, 1 leads to 2, and 2 ends the chain.
    for (int s = 0; s < streamSectors; ++s)
        setFat(quint32(s), s + 1 < streamSectors ? quint32(s) + 1 : EndOfChain);
    setFat(directorySector, EndOfChain);
    for (int f = 0; f < fatSectors; ++f)
        setFat(firstFatSector + quint32(f), FatSector);
    for (int d = 0; d < difatSectors; ++d)
        setFat(firstDifatSector + quint32(d), DifatSector);

    // Directory: the root storage with the stream as its only child, then two
    // unused entries.
    char* dir = sector(directorySector);
    // Child 1 is the index of the stream's entry below. The root has no data of its own, as there
    // is no mini stream.
    PutEntry(dir, QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    PutEntry(dir + 128, streamName, 2, NoStream, 0, quint32(stream.size()));
    PutEntry(dir + 256, QString(), 0, NoStream, 0, 0);
    PutEntry(dir + 384, QString(), 0, NoStream, 0, 0);

    // Sector 0 matches the start given in the directory, and the zero-filled buffer pads the last
    // sector.
    std::memcpy(sector(0), stream.constData(), size_t(stream.size()));
    return QByteArray(file.data(), int(file.size()));
}

} // namespace Spreadsheet
