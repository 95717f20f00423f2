/*
 * Loads the reference files that match a type, an object and a pattern, with decoded thumbnails
 * where the reply has them. getAllFields counts the matches, limits the total, picks a chunk size,
 * and lets PagedFetchLoop call the step that converts each item. For photos it can show a progress
 * dialog, which moves with each file and is hidden after the loop. Files is filled directly, so
 * files received before a failure stay in the list.
 */
#include "service/dbreferencefiletable.h"

#include "service/dataserviceclient.h"
#include "service/pagedfetchloop.h"
#include "service/xprogressdialog.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

namespace {
// Photos: the file type whose files come one per call with their thumbnail.
constexpr int PhotoFileType = 10;
} // namespace

ZReferenceFile::~ZReferenceFile() = default;

DBReferenceFileTable::DBReferenceFileTable(QObject* parent) : ParentWidget(parent)
{
    // The base's flag switches the progress dialog here; callers clear it.
    showProgress = true;
}

DBReferenceFileTable::~DBReferenceFileTable() = default;

void DBReferenceFileTable::Fetch()
{
    getAllFields();
}

void DBReferenceFileTable::getAllFields()
{
    Files.clear();
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    const QByteArray pattern = MatchPattern.toUtf8();
    int count = 0;
    if (!client || !CountWithTries(
                       [&](int* result) {
                           return client->GetNumberofReferenceFiles4(context.Account(), FileTypeID, ObjectID,
                                                                     ObjectType, pattern, result)
                                  == DataServiceClient::Outcome::Ok;
                       },
                       &count)) {
        status = Failed;
        return;
    }
    total = qMax(0, count);
    // MaxRecords limits the total only when it is positive and smaller than the count; 0 means no
    // limit. With 2500 matches, a limit of 300 gives 300, and a limit of 0 leaves 2500.
    if (MaxRecords > 0 && MaxRecords < total)
        total = MaxRecords;
    // Photos with thumbnails come one per call, so the dialog can advance after each reply.
    // Otherwise a total of 2500 gives chunks of 1000, and a total of 300 gives one chunk of 300.
    chunk = FileTypeID == PhotoFileType && LoadThumbnail == 1 ? 1 : qMin(total, 1000);

    std::unique_ptr<XProgressDialog> dialog;
    // A single photo gets no dialog, nor does any other file type, whatever showProgress says.
    if (FileTypeID == PhotoFileType && showProgress && total > 1) {
        XProgressDialog::Options options;
        options.parent = ParentWidget;
        options.title = QStringLiteral("Loading Reference Files");
        options.label = QStringLiteral("Please wait...");
        options.maximum = total;
        options.cancelButton = false;
        options.minimumDurationMs = 1000;
        dialog = XProgressDialog::Make(options);
        // Lets the dialog be painted before the first blocking call. User input is held back so
        // that a click cannot start other work in the middle of the load.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    PagedFetchLoop fetch;
    // Turns off the loop's own progress, since the dialog above is driven from the step.
    fetch.showProgress = false;
    // A total of 0 makes chunk 0 as well; the limit is raised to 1 so that the loop never gets a
    // chunk size of zero.
    fetch.chunkLimit = qMax(1, chunk);
    fetch.step = [&](int start, int size, int /*received*/, int* taken) {
        QVector<DataServiceClient::ReferenceFileItem> items;
        if (client->GetReferenceFiles4(context.Account(), FileTypeID, ObjectID, ObjectType, LoadThumbnail, pattern,
                                       start, size, ImageWidth, &items)
            != DataServiceClient::Outcome::Ok)
            return false;
        for (const DataServiceClient::ReferenceFileItem& item : items) {
            // Items beyond the requested size are ignored, so a longer reply cannot push the list
            // past the total.
            if (*taken >= size)
                break;
            ZReferenceFile file;
            file.ReferenceFileID = item.referenceFileID;
            file.FileTypeID = item.fileTypeID;
            file.ProviderID = item.providerID;
            file.fileSize = item.fileSize;
            file.thumbnailSize = item.thumbnailSize;
            file.path = item.path;
            file.originalFilename = item.originalFilename;
            file.description = item.description;
            if (item.thumbnailSize > 0) {
                // The stated size and the bytes received may differ, and the smaller one is used:
                // a stated 5000 with 4200 bytes received gives 4200. The array has to outlive the
                // buffer, which reads from it without copying.
                QByteArray bytes = item.thumbnail.left(int(qMin<qint64>(item.thumbnailSize, item.thumbnail.size())));
                QBuffer buffer(&bytes);
                QImageReader reader(&buffer);
                file.Thumbnail = reader.read(); // null when it does not decode
            }
            Files.append(file);
            // Counts files taken in this step only, while the dialog below shows the size of the
            // whole list.
            ++*taken;
            if (dialog) {
                dialog->SetValue(Files.size());
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
        return true;
    };
    if (fetch.Run(*this, context, total))
        status = Done;
    // Reached after success and failure alike, so the dialog does not stay on screen.
    if (dialog)
        dialog->Hide();
}
