/*
 * Opens and parses identifier files, keeping the order in which identifiers first appear. The
 * caller provides the file and the stream, and learns of a failed open through its own warn
 * callback.
 */
#include "layers/common/xsiteidfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

bool XSiteIdFile::OpenForReading(QFile* file, const std::function<void(const QString&)>& warn)
{
    if (file->open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    warn(QStringLiteral("Could not open the selected file for reading. Please check whether the file is being used "
                        "by other applications.\n\n"));
    return false;
}

QStringList XSiteIdFile::ReadIdentifiers(QTextStream& text, bool integersOnly)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]"));
    QStringList taken;
    QSet<QString> seen;
    while (!text.atEnd()) {
        const QString line = text.readLine().simplified();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('"')))
            continue;
        for (const QString& part : line.split(separators, Qt::SkipEmptyParts)) {
            // Compared as text, so of 7, 007 and 7 the first two are kept.
            if (seen.contains(part))
                continue;
            if (integersOnly) {
                bool ok = false;
                // toInt gives 0 for text that is no number or does not fit an int, so such parts
                // drop out here.
                if (part.toInt(&ok) <= 0 || !ok)
                    continue;
            }
            seen.insert(part);
            taken << part;
        }
    }
    return taken;
}
