/*
 * Turns rows of string fields into tab-separated text and saves them to a file the user picks.
 * Export asks for the name, opens the file and hands it to Write, which passes a line writer to
 * the caller's rows function, so rows are written as they come. A failed write comes back as false
 * and keeps the file from being committed.
 */
#include "layers/common/xsitetsvexport.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsitecollectionstate.h"

#include <QByteArray>
#include <QSaveFile>

namespace XSiteTsvExport {

bool Write(QIODevice* device, const QStringList& header, const Rows& rows)
{
    bool ok = true;
    const Line line = [&](const QStringList& fields) {
        QStringList clean;
        clean.reserve(fields.size());
        for (QString field : fields) {
            // A tab or line break inside a value would shift the columns.
            field.replace(QLatin1Char('\t'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
            clean << field;
        }
        const QByteArray bytes = clean.join(QLatin1Char('\t')).toUtf8() + "\r\n";
        // A short write counts as a failure too. Once ok is false, later lines are still built but
        // not written, since rows cannot be told to stop.
        if (ok && device->write(bytes) != bytes.size())
            ok = false;
    };
    line(header);
    rows(line);
    return ok;
}

void Export(XSiteCollectionState& state, const QStringList& header, const Rows& rows)
{
    const QString fileName = state.SaveFileName(state.MainWindow(), QStringLiteral("Save"),
                                                QStringLiteral("Tab-separated files (*.tsv)"), QString());
    if (fileName.isEmpty())
        return;
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) {
        bool cursor = XUtility::SetWaitCursor();
        ok = Write(&file, header, rows) && file.commit();
        XUtility::RestoreCursor(&cursor);
    }
    if (!ok) {
        file.cancelWriting();
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Could not open the selected file for writing.\n"),
                           state.appTitle);
    }
}

} // namespace XSiteTsvExport
