#include "layers/common/xsiteidfile.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

QStringList XSiteIdFile::ReadIdentifiers(QTextStream& text, bool integerIds)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]"));
    QStringList taken;
    QSet<QString> seen;
    while (!text.atEnd()) {
        const QString line = text.readLine().simplified();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('"')))
            continue;
        for (const QString& part : line.split(separators, Qt::SkipEmptyParts)) {
            if (seen.contains(part))
                continue;
            if (integerIds) {
                bool ok = false;
                if (part.toInt(&ok) <= 0 || !ok)
                    continue;
            }
            seen.insert(part);
            taken << part;
        }
    }
    return taken;
}
