#pragma once
// Packs one stream into a compound document (the OLE2 structured storage that
// holds an Excel 97-2003 workbook): version 3, 512-byte sectors, one root
// storage with one stream, no mini stream.

#include <QByteArray>
#include <QString>

namespace Spreadsheet {

class CompoundDocumentWriter
{
public:
    CompoundDocumentWriter() = delete;

    // Streams shorter than this would belong in the mini stream, which this
    // writer does not make; the caller pads its stream up to it.
    static constexpr int MinimumStreamSize = 4096;

    // The whole file; empty when the stream is shorter than MinimumStreamSize,
    // the name longer than 31 characters, or the stream too big for version 3.
    static QByteArray Build(const QString& streamName, const QByteArray& stream);
};

} // namespace Spreadsheet
