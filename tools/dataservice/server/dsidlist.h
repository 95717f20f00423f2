#pragma once
// The id lists of the by-id operations ("12,7,3"): decimal integers joined by
// commas, nothing else. The text is parsed strictly and the SQL built from the
// parsed numbers alone, so no request text ever reaches a statement.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace DsIdList {

constexpr int MaxIds = 10000;

// False with *why for anything but 1 to MaxIds 32-bit integers joined by ",".
inline bool Parse(const char* text, QList<int>* ids, QString* why)
{
    ids->clear();
    const QByteArray bytes(text ? text : "");
    if (bytes.isEmpty()) {
        *why = QStringLiteral("the id list is empty");
        return false;
    }
    const QList<QByteArray> parts = bytes.split(',');
    if (parts.size() > MaxIds) {
        *why = QStringLiteral("the id list holds more than %1 ids").arg(MaxIds);
        return false;
    }
    for (const QByteArray& part : parts) {
        bool ok = !part.isEmpty();
        for (int i = 0; ok && i < part.size(); ++i)
            ok = (part[i] >= '0' && part[i] <= '9') || (i == 0 && part[i] == '-' && part.size() > 1);
        const int id = ok ? part.toInt(&ok, 10) : 0;
        if (!ok) {
            *why = QStringLiteral("the id list is not a list of integers joined by commas");
            return false;
        }
        *ids << id;
    }
    return true;
}

// "1,2,3" from parsed numbers, for an IN (...) list.
inline QString InList(const QList<int>& ids)
{
    QStringList numbers;
    numbers.reserve(ids.size());
    for (int id : ids)
        numbers << QString::number(id);
    return numbers.join(QLatin1Char(','));
}

} // namespace DsIdList
