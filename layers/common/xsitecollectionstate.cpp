/*
 * Sends a collection's questions to the data service and the desktop, and gives fixed answers
 * where only an application would know more. Rows goes through the virtual FetchContent, so a
 * state that overrides FetchContent changes both, while Content and IntValue call XUtility
 * directly and FetchPage runs a paged query object. The non-const SaveFileName and OpenUrl only
 * pass the call on to their const namesakes, which do the work.
 */
#include "layers/common/xsitecollectionstate.h"

#include "service/dbgetsimplemappedlist.h"
#include "service/xutility_service.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace {
const double kWorldEdge = 20037508.0;
} // namespace

XSiteCollectionState::XSiteCollectionState() = default;

XSiteCollectionState::~XSiteCollectionState() = default;

bool XSiteCollectionState::UnitFactor(int fromUnit, int toUnit, double* factor) const
{
    if (fromUnit == toUnit) {
        *factor = 1.0;
        return true;
    }
    // The pair is directed and no inverse is tried: a table holding only (1, 2) answers false for
    // (2, 1).
    const auto it = unitConversion.constFind(qMakePair(fromUnit, toUnit));
    if (it == unitConversion.cend())
        return false;
    *factor = it.value();
    return true;
}

QStringList XSiteCollectionState::Content(const QString& sql, int nValues, bool clearCodeForLongText) const
{
    return XUtility::GetContent(sql, nValues, clearCodeForLongText);
}

bool XSiteCollectionState::FetchContent(const QString& sql, int nValues, bool clearCodeForLongText,
                                        QStringList* rows) const
{
    bool answered = false;
    *rows = XUtility::GetContent(sql, nValues, clearCodeForLongText, &answered);
    return answered;
}

bool XSiteCollectionState::Rows(const QString& sql, int nValues, QStringList* rows) const
{
    // A failed call is told apart from a query without rows.
    return FetchContent(sql, nValues, true, rows);
}

int XSiteCollectionState::IntValue(const QString& sql) const
{
    return XUtility::GetIntValue(sql);
}

bool XSiteCollectionState::FetchPage(const QString& rowsSql, const QString& countSql,
                                     QList<QPair<QString, QString>>* entries) const
{
    return FetchServicePage(rowsSql, countSql, entries);
}

bool XSiteCollectionState::FetchServicePage(const QString& rowsSql, const QString& countSql,
                                            QList<QPair<QString, QString>>* entries)
{
    DBGetSimpleMappedList page;
    page.sql1 = rowsSql;
    page.sql2 = countSql;
    page.run();
    if (page.status != dataRetriever::Done)
        return false;
    // Cleared only after a page that ended Done, so a failed call leaves the caller's list as it
    // was. Three ids with two names give two entries.
    entries->clear();
    for (int i = 0; i < page.ids.size() && i < page.names.size(); ++i)
        entries->append(qMakePair(page.ids[i], page.names[i]));
    return true;
}

bool XSiteCollectionState::GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool) const
{
    // No map: the whole world.
    *x0 = *y0 = -kWorldEdge;
    *x1 = *y1 = kWorldEdge;
    // The clamp flag changes nothing here: the corners lie exactly on the limit, so none has to be
    // moved.
    return true;
}

QList<XSiteCollectionState::SavedView> XSiteCollectionState::SavedViews() const
{
    return {};
}

bool XSiteCollectionState::ProjectExtent(double*, double*, double*, double*) const
{
    return false;
}

bool XSiteCollectionState::CurrentTimePeriod(QDateTime*, QDateTime*) const
{
    return false;
}

QWidget* XSiteCollectionState::MainWindow() const
{
    return nullptr;
}

RetrieverProgress* XSiteCollectionState::Progress() const
{
    return nullptr;
}

QString XSiteCollectionState::SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                           const QString& selectedFilter) const
{
    // The dialog reads the starting filter from this copy and writes the user's choice back to it,
    // where it is dropped. With no filter named, null leaves the start to the dialog.
    QString chosen = selectedFilter;
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter, selectedFilter.isEmpty() ? nullptr : &chosen);
}

QString XSiteCollectionState::OpenFileName(QWidget* parent, const QString& caption, const QString& filter) const
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString XSiteCollectionState::SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                           const QString& selectedFilter)
{
    // The const reference selects the const overload; the same call on this object would pick this
    // function again and never end.
    const XSiteCollectionState& shared = *this;
    return shared.SaveFileName(parent, caption, filter, selectedFilter);
}

bool XSiteCollectionState::OpenUrl(const QUrl& url)
{
    const XSiteCollectionState& shared = *this;
    return shared.OpenUrl(url);
}

bool XSiteCollectionState::OpenUrl(const QUrl& url) const
{
    return QDesktopServices::openUrl(url);
}
