#include "service/lookuplistpayload.h"

#include "data/xutility.h"

#include <QtEndian>

namespace {
const quint32 kEmptyField = 0xFFFFFFFFu;
}

LookupListPayload::Result LookupListPayload::ReadEntries(
    const QByteArray& compressed, int fieldsPerEntry, const std::function<void(const QList<QByteArray>& fields)>& entry)
{
    QByteArray data;
    if (!XUtility::inflater(compressed, &data))
        return NotInflated;
    const int size = data.size();
    int at = 0;
    QList<QByteArray> fields;
    while (at < size) {
        fields.clear();
        for (int f = 0; f < fieldsPerEntry; ++f) {
            if (size - at < 4)
                return Broken;
            const quint32 length = qFromLittleEndian<quint32>(data.constData() + at);
            at += 4;
            if (length == kEmptyField) {
                fields.append(QByteArray());
                continue;
            }
            // A length is trusted only as far as the bytes that are left.
            if (length > quint32(size - at))
                return Broken;
            fields.append(data.mid(at, int(length)));
            at += int(length);
        }
        entry(fields);
    }
    return Read;
}

QByteArray LookupListPayload::Entries(const QList<QList<QByteArray>>& entries)
{
    QByteArray out;
    for (const QList<QByteArray>& fields : entries) {
        for (const QByteArray& field : fields) {
            const quint32 length = field.isEmpty() ? kEmptyField : quint32(field.size());
            char le[4];
            qToLittleEndian(length, le);
            out.append(le, 4);
            out.append(field);
        }
    }
    QByteArray compressed;
    XUtility::deflater(out, &compressed);
    return compressed;
}
