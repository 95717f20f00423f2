#pragma once
// The payload of the list operations (GetMappedList2GZip, GetMappedListGZip,
// GetMappedListwithSymbolGZip): a gzip stream of entries up to its end, with
// no count in front; each field a 4-byte little-endian length and that many
// bytes, all 32 bits set standing for an empty field.

#include <QByteArray>
#include <QList>

#include <functional>

class LookupListPayload
{
public:
    LookupListPayload() = delete;

    enum Result { Read, NotInflated, Broken };
    // Inflates compressed and hands the fields of each entry to entry, in
    // order. Broken: an entry or field was cut short (the entries before it
    // have been handed over).
    static Result ReadEntries(const QByteArray& compressed, int fieldsPerEntry,
                              const std::function<void(const QList<QByteArray>& fields)>& entry);

    // The payload of those entries (the service's side; tests build replies).
    static QByteArray Entries(const QList<QList<QByteArray>>& entries);
};
