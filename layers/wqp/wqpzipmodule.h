#pragma once
// The entry point of the Portal's zip reader module (libquillmere_wqpzip.so),
// the one library that links QuaZip. It is loaded with local symbols and
// deep binding (wqpenvelope.cpp), so that QuaZip's own copy of the minizip
// functions serves QuaZip alone and the system minizip (libxlsxwriter's)
// serves everybody else.

#define QMX_WQPZIP_MODULE "quillmere_wqpzip"
#define QMX_WQPZIP_READ "qmx_wqpzip_read_first_entry"

enum QmxWqpZipStatus {
    QmxWqpZipRead = 0,       // the first entry was read to its end
    QmxWqpZipNotZip = 1,     // not a ZIP archive, no entry, or the entry cannot be opened
    QmxWqpZipTooLarge = 2,   // the entry inflates past the limit
    QmxWqpZipStopped = 3,    // the sink asked to stop
    QmxWqpZipBroken = 4      // the entry broke off or failed its check while inflating
};

// Gets each piece of the inflated entry as it comes; non-zero stops.
using QmxWqpZipSink = int (*)(void* context, const char* bytes, long long size);
// Told, before the first piece, the size the archive's directory states
// for the entry.
using QmxWqpZipSizeSink = void (*)(void* context, long long statedSize);
// Reads the first entry of the archive in data[0, size), inflating at most
// `limit` bytes, piece by piece into the sink.
using QmxWqpZipReadFunction = int (*)(const char* data, long long size, long long limit, QmxWqpZipSink sink,
                                      QmxWqpZipSizeSink sizeSink, void* context);
