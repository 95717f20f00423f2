#pragma once
// What the gridded-map tests share: an open document (a file with its
// "tempRasters" table, reached through the store as the program does), a
// grids state whose unit system, conversion table and grid types a test
// sets, and a progress display that records what it was told.

#include "qmxtest.h"

#include "data/xutility.h"
#include "layers/grids/xgridsstate.h"
#include "map/xmapstate.h"
#include "service/retrieverprogress.h"
#include "store/documentrows.h"
#include "store/objectstore.h"
#include "store/xdocumentstate.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <functional>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>

namespace gridstest {

class Document : public XDocumentState
{
public:
    Document()
    {
        documentPath = m_dir.filePath(QStringLiteral("grids.quill"));
        documentFileName = documentPath;
        {
            // The inner scope closes this store before the document is installed; Keys() later
            // opens one of its own on the same path.
            ObjectStore store(documentPath); // makes the document's tables
        }
        m_previous = XDocumentState::Install(this);
        m_previousRows = XDocumentRows::Install(&m_rows);
    }
    ~Document() override
    {
        // Both are taken out before the members go, so the installed rows object and the temporary
        // directory outlive every use through the global state.
        XDocumentRows::Install(m_previousRows);
        XDocumentState::Install(m_previous);
    }
    void WriteGlobalData(QDataStream&) override {}
    void ReadGlobalData(QDataStream&) override {}
    void SetDefaultFolderStates() override {}
    void SetStopLoading(bool) override {}
    void WaitForThreads() override {}

    // In SQL LIKE the underscore matches any one character, so the default pattern also finds keys
    // with a dot after the word, such as raster.{g}_2001_1_0_0.
    QStringList Keys(const QString& like = QStringLiteral("raster_%"))
    {
        ObjectStore store(documentPath);
        return store.SelectColumn(QStringLiteral("GuidKey"), QStringLiteral("tempRasters"),
                                  QStringLiteral("GuidKey like '%1'").arg(like));
    }

private:
    QTemporaryDir m_dir;
    DocumentRows m_rows;
    XDocumentState* m_previous = nullptr;
    XDocumentRows* m_previousRows = nullptr;
};

class Progress : public RetrieverProgress
{
public:
    bool IsVisible() const override { return visible; }
    void SetText(const QString& text) override { texts << text; }
    void Show() override { visible = true; ++shown; }
    void Hide() override { visible = false; }
    void ShowMainBar(bool show) override { mainBar = show; }
    // Counts hiding as well as showing: a true followed by a false leaves secondary false and
    // secondaryShown at 2.
    void ShowSecondary(bool show) override { secondary = show; ++secondaryShown; }
    void SetSecondaryRange(int, int maximum) override { secondaryMaximum = maximum; }
    void SetSecondaryText(const QString& text) override { secondaryTexts << text; }
    void StepSecondary(int steps) override { secondarySteps += steps; }

    bool visible = false;
    // Starts true, unlike the other flags, so a call that hides the main bar can be told from no
    // call at all.
    bool mainBar = true;
    bool secondary = false;
    int shown = 0;
    int secondaryShown = 0;
    int secondaryMaximum = 0;
    int secondarySteps = 0;
    QStringList texts;
    QStringList secondaryTexts;
};

// Stands in for the View menu's period signal.
class DateSource : public QObject
{
    Q_OBJECT
signals:
    void DateChanged(QDate from, QDate to);
};

class State : public XGridsState
{
public:
    State() { m_previous = XGridsState::Install(this); }
    ~State() override { XGridsState::Install(m_previous); }

    int UnitSystem() const override { return unitSystem; }
    // The pair is ordered: a factor set for (1, 2) does not answer (2, 1), which gives -1.0 like
    // any pair not set.
    double UnitFactor(int from, int to) const override { return factors.value(qMakePair(from, to), -1.0); }
    bool GridType(int id, GridTypeRecord* record) const override
    {
        if (!gridTypes.contains(id))
            return false;
        *record = gridTypes.value(id);
        return true;
    }
    RetrieverProgress* Progress() const override { return progress; }
    QStringList Content(const QString& sql, int nValues) const override
    {
        queries << sql;
        return content ? content(sql, nValues) : XGridsState::Content(sql, nValues);
    }
    bool FetchGridChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const override
    {
        // Recorded before the answer is chosen, so failed requests are listed too and size() - 1
        // is this request's index from 0. With failChunk 2 the first two requests pass, and the
        // third and all later ones fail, even when fetch is set.
        requests << request;
        if (failChunk >= 0 && requests.size() - 1 >= failChunk)
            return false;
        return fetch ? fetch(request, payload) : XGridsState::FetchGridChunk(request, payload);
    }

    // Climate-model chunks are answered and recorded as the others.
    bool FetchCMIPChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const override
    {
        // Counted on either route. The request joins the shared list, and its numbering for
        // failChunk, only when fetch or failChunk is set; otherwise the base class's climate fetch
        // is called from here.
        ++cmipFetches;
        return fetch || failChunk >= 0 ? FetchGridChunk(request, payload) : XGridsState::FetchCMIPChunk(request, payload);
    }

    bool FetchRectilinearChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const override
    {
        return fetch || failChunk >= 0 ? FetchGridChunk(request, payload)
                                       : XGridsState::FetchRectilinearChunk(request, payload);
    }

    bool FetchNexradWindow(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const override
    {
        return fetch || failChunk >= 0 ? FetchGridChunk(request, payload)
                                       : XGridsState::FetchNexradWindow(request, payload);
    }

    QString OpenFileName(const QString&, const QString&) const override
    {
        ++openFileCalls;
        return openFile;
    }

    // QMap keeps its keys sorted, so the list comes in ascending id order whatever order a test
    // inserted them in.
    QList<GridTypeRecord> GridTypes() const override { return gridTypes.values(); }
    QMap<int, QString> DataTypes() const override { return dataTypes; }
    bool GridTypesRead() const override { return typesRead; }
    void SaveDocumentAs() override
    {
        ++saveAsCalls;
        if (saveAs)
            saveAs();
    }
    QMetaObject::Connection ConnectDateChanged(QObject* receiver,
                                              const std::function<void(QDate, QDate)>& slot) override
    {
        // The receiver is the connection's context object, so the slot is dropped when the
        // receiver is destroyed, and also when this state and its dates member go.
        return QObject::connect(&dates, &DateSource::DateChanged, receiver, slot);
    }

    int unitSystem = 1;
    QMap<int, QString> dataTypes;
    bool typesRead = true;
    int saveAsCalls = 0;
    std::function<void()> saveAs;
    DateSource dates;
    QMap<QPair<int, int>, double> factors;
    QMap<int, GridTypeRecord> gridTypes;
    RetrieverProgress* progress = nullptr;
    // From this chunk on (0: the first) every fetch fails; -1 none.
    int failChunk = -1;
    // Mutable because the overrides that record into it are const.
    mutable QList<DataServiceClient::GridDataRequest> requests;
    mutable int cmipFetches = 0;
    // The file an import is given (empty: the dialog was cancelled).
    QString openFile;
    mutable int openFileCalls = 0;
    mutable QStringList queries;
    // Stand-ins for the service; unset, the service helpers' context answers.
    std::function<QStringList(const QString& sql, int nValues)> content;
    std::function<bool(const DataServiceClient::GridDataRequest&, QByteArray*)> fetch;

private:
    XGridsState* m_previous = nullptr;
};

// A project extent in map coordinates around the demo valley; no canvas.
class ProjectMap : public XMapState
{
public:
    ProjectMap() { m_previous = XMapState::Install(this); }
    ~ProjectMap() override { XMapState::Install(m_previous); }
    bool CurrentProjectExtent(double& xmin, double& ymin, double& xmax, double& ymax) override
    {
        // Latitude comes before longitude in the arguments, and x before y in the results: first
        // the south-west corner, then the north-east one.
        XUtility::GeodeticToMap(38.3, -122.4, QStringLiteral("WGE"), xmin, ymin, QStringLiteral("WGE"));
        XUtility::GeodeticToMap(39.5, -121.4, QStringLiteral("WGE"), xmax, ymax, QStringLiteral("WGE"));
        return true;
    }
    bool DisplayedPeriod(QDate& from, QDate& to) const override
    {
        from = displayedFrom;
        to = displayedTo;
        // Only the start decides the answer. Both outputs are overwritten even when it is false,
        // as it is until a test sets displayedFrom.
        return from.isValid();
    }
    QDate displayedFrom;
    QDate displayedTo;

private:
    XMapState* m_previous = nullptr;
};

// Number and date formats of the United States while it lives.
class PinnedLocale
{
public:
    // The current default is copied in the initializer, before the body replaces it.
    PinnedLocale() : m_previous(QLocale()) { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~PinnedLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A written file and its golden file under the fixtures' grids/; a file
// that differs is kept under test-output/ for a look.
inline QPair<QString, QString> WrittenAndGolden(const QString& path, const QString& golden)
{
    const QByteArray written = ReadAll(path);
    const QByteArray expected = ReadAll(qmxtest::TestDataDir() + QStringLiteral("/grids/") + golden);
    if (written != expected) {
        // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(qmxtest::TestOutputDir() + QLatin1Char('/') + golden);
        QFile::copy(path, qmxtest::TestOutputDir() + QLatin1Char('/') + golden);
    }
    return qMakePair(QString::fromUtf8(written), QString::fromUtf8(expected));
}

} // namespace gridstest
