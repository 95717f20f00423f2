#include "app/zlithologysymbol.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {
QImage BlankPattern()
{
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}
} // namespace

ZLithologySymbol::ZLithologySymbol()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/lithology/");
    atlas = QImage(folder + QStringLiteral("material_symbols_100c.png"));
    LoadDefinitions(folder + QStringLiteral("material_definition_100.txt"));
}

ZLithologySymbol::~ZLithologySymbol() = default;

// Each line is simplified; empty lines, lines starting with "#" and lines
// starting with a double quote are skipped. The rest is split at ";" (empty
// parts dropped): code; x; y; width; height; description, each trimmed. A line with fewer
// than five fields maps its code to a small default rectangle and is not
// listed; codes with "-" (combined materials) are mapped but not listed; a
// repeated code keeps its first place in the list and its last rectangle.
bool ZLithologySymbol::LoadDefinitions(const QString& path, QString* error)
{
    codes.clear();
    descriptions.clear();
    symbolRects.clear(); // a file read replaces the whole table
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    const QRegularExpression separator(QStringLiteral(";"));
    QTextStream in(&file);
    in.setCodec("UTF-8");
    bool ok = true;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString raw = in.readLine();
        ++lineNumber;
        const QString line = raw.simplified();
        if (line.isEmpty() || raw.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('"')))
            continue;
        const QStringList fields = line.split(separator, Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        // Blanks around a separator belong to neither field.
        const QString code = fields[0].trimmed().toUpper();
        if (fields.size() < 5) {
            symbolRects.insert(code, QRect(2, 2, 15, 15));
            continue;
        }
        int numbers[4];
        for (int i = 0; i < 4; ++i) {
            bool isNumber = false;
            numbers[i] = fields[i + 1].trimmed().toInt(&isNumber);
            if (!isNumber) {
                numbers[i] = 0;
                if (ok && error)
                    *error = QStringLiteral("%1, line %2: \"%3\" is not a number")
                                 .arg(path).arg(lineNumber).arg(fields[i + 1]);
                ok = false;
            }
        }
        symbolRects.insert(code, QRect(numbers[0], numbers[1], numbers[2], numbers[3]));
        if (!codes.contains(code) && !code.contains(QLatin1Char('-'))) {
            codes.append(code);
            descriptions.append(fields.size() >= 6 ? fields[5].trimmed() : code);
        }
    }
    return ok;
}

QImage ZLithologySymbol::GetPatternImage(const QString& code) const
{
    const auto it = symbolRects.constFind(code);
    if (it == symbolRects.constEnd())
        return BlankPattern();
    // A rectangle from a damaged file may reach outside the atlas or be
    // empty; only the part on the atlas is cut out.
    if (!it.value().isValid())
        return BlankPattern();
    const QRect rect = it.value().intersected(atlas.rect());
    if (rect.isEmpty())
        return BlankPattern();
    return atlas.copy(rect);
}
