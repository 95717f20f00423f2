/*
 * Shows the project's reference files in a sortable table and fetches them again as the filters
 * change. Filter widgets report to filterChanged, which passes the change on to
 * ApplyFiltersClicked only after construction and while automatic filtering is ticked. A load
 * gathers the widgets into Filters, turns them into SQL conditions, fills a new model and places
 * it under the one proxy the table shows. The settings must be restored before the first load,
 * because a load takes its filters from the widgets.
 */
#include "layers/library/librarydialog.h"

#include "charts/xtableview.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/library/librarymodel.h"
#include "layers/library/xlibraryproxymodel.h"
#include "layers/library/xlibrarystate.h"
#include "layers/library/xreferencefileopener.h"
#include "service/xutility_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>

#include <memory>

namespace {
// The date form used in the SQL text, apart from the form's own MM/dd/yyyy display: 5 March 2021
// becomes 2021-03-05.
const char* const kDateFormat = "yyyy-MM-dd";
} // namespace

// The order of steps matters: the combo items must exist before RestoreSettings looks for the
// saved ones, and the proxy before LoadRecords uses it. The virtual calls made here run this
// class's versions, not those of a derived class.
LibraryDialog::LibraryDialog(QWidget* parent) : XDialog(parent)
{
    bool waiting = XUtility::SetWaitCursor();
    setWindowTitle(QStringLiteral("Project Library"));
    m_group = SettingsGroup();
    setupUi(this);
    setWindowTitle(QStringLiteral("Project Library"));

    // The item data is the type id as text, the form in which RestoreSettings looks it up;
    // LoadRecords converts it to a number, where 0 means all types.
    cbFileType->addItem(QStringLiteral("All"), QStringLiteral("0"));
    for (const auto& type : XLibraryState::Current().FileTypes())
        cbFileType->addItem(type.second, type.first);

    // The form's wiring: the two pattern boxes by click (a tick from code
    // does not filter), the rest by their changes.
    connect(cbMatchName, &QCheckBox::clicked, this, &LibraryDialog::filterChanged);
    connect(cbMatchComments, &QCheckBox::clicked, this, &LibraryDialog::filterChanged);
    // stateChanged also fires when code sets a box, so RestoreSettings sets these off;
    // m_constructed, still false then, holds them back.
    for (QCheckBox* box : {cbMatchProvider, cbAddedAfter, cbAddedBefore, cbAutoApply})
        connect(box, &QCheckBox::stateChanged, this, &LibraryDialog::filterChanged);
    // editingFinished comes with Enter or the loss of focus, so typing a pattern does not fetch at
    // each key.
    for (QLineEdit* edit : {leMatchName, leMatchComments, leMatchProvider})
        connect(edit, &QLineEdit::editingFinished, this, &LibraryDialog::filterChanged);
    for (QDateEdit* edit : {deAddedAfter, deAddedBefore})
        connect(edit, &QDateEdit::editingFinished, this, &LibraryDialog::filterChanged);
    for (QComboBox* box : {cbFileType, cbMaxRecords})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &LibraryDialog::filterChanged);
    connect(pbReset, &QPushButton::clicked, this, &LibraryDialog::ResetFilterClicked);
    connect(pbApplyFilters, &QPushButton::clicked, this, &LibraryDialog::ApplyFiltersClicked);
    connect(pbDownload, &QPushButton::clicked, this, &LibraryDialog::DownloadClicked);

    RestoreSettings();

    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setFixedWidth(24);
    table->horizontalHeader()->setStretchLastSection(true);

    // Still without a source here; LoadRecords supplies the source and then attaches the proxy to
    // the table.
    m_proxy = new XLibraryProxyModel(this);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setSectionsClickable(true);

    LoadRecords();
    // Set only after the first load, since LoadRecords takes false as the sign to set up the
    // columns and filterChanged takes it as the sign to stay quiet.
    m_constructed = true;
    XUtility::RestoreCursor(&waiting);
}

LibraryDialog::~LibraryDialog()
{
    // The table lets go of the proxy, and the proxy of the model, first.
    table->setModel(nullptr);
    m_proxy->setSourceModel(nullptr);
    // The model is also a child of the dialog, but a deleted QObject leaves its parent's list, so
    // it is not deleted twice.
    delete m_model;
}

// Builds the clauses one after another, and with no filter in force the text is empty. A name
// pattern typed as " well* " is trimmed, quoted and ends as well% inside its LIKE clause. Ticking
// both dates with 5 March 2021 gives >= 2021-03-05 and < 2021-03-06, which is that one day. Each
// clause goes through arg before it is appended, so a % typed in a pattern is not taken for a
// place marker.
QString LibraryDialog::ConditionText(const Filters& filters)
{
    QString text;
    const auto pattern = [](const QString& typed) { return XUtility::QuotedLiteral(typed.trimmed()); };
    if (filters.name && !filters.namePattern.trimmed().isEmpty())
        text += QStringLiteral("AND rf.FileName LIKE %1 ").arg(pattern(filters.namePattern));
    if (filters.description && !filters.descriptionPattern.trimmed().isEmpty())
        text += QStringLiteral("AND rf.Description LIKE %1 ").arg(pattern(filters.descriptionPattern));
    // A file row holds only the provider's id, so the typed name is matched in the organization
    // table and the ids found there select the files.
    if (filters.provider && !filters.providerPattern.trimmed().isEmpty())
        text += QStringLiteral("AND rf.FileProviderID IN (SELECT OrganizationID FROM organization WHERE [Name] LIKE "
                               "%1) ")
                    .arg(pattern(filters.providerPattern));
    if (filters.after)
        text += QStringLiteral("AND rf.CreateDate >= %1 ")
                    .arg(XUtility::QuotedLiteral(filters.afterDate.toString(QLatin1String(kDateFormat))));
    // Before the first instant of the next day: every file of the day named,
    // none of the next.
    if (filters.before)
        text += QStringLiteral("AND rf.CreateDate < %1 ")
                    .arg(XUtility::QuotedLiteral(filters.beforeDate.addDays(1).toString(QLatin1String(kDateFormat))));
    // This runs over the finished text, not just the patterns, so a clause added above must not
    // hold an asterisk of its own, such as SELECT *.
    text.replace(QLatin1Char('*'), QLatin1Char('%'));
    return text;
}

// Copies the patterns and dates even where their boxes are unticked; ConditionText decides which
// of them count.
LibraryDialog::Filters LibraryDialog::CurrentFilters() const
{
    Filters f;
    f.name = cbMatchName->isChecked();
    f.namePattern = leMatchName->text();
    f.description = cbMatchComments->isChecked();
    f.descriptionPattern = leMatchComments->text();
    f.provider = cbMatchProvider->isChecked();
    f.providerPattern = leMatchProvider->text();
    f.after = cbAddedAfter->isChecked();
    f.afterDate = deAddedAfter->date();
    f.before = cbAddedBefore->isChecked();
    f.beforeDate = deAddedBefore->date();
    return f;
}

// Loads into a new model while the table still shows the old one, and swaps only after LoadData
// returns true. On false the unique_ptr deletes the new model and the old rows stay.
void LibraryDialog::LoadRecords()
{
    auto model = std::make_unique<LibraryModel>(this);
    model->fileTypeID = cbFileType->currentData().toString().toInt();
    model->condition = ConditionText(CurrentFilters());
    model->maxRecords = cbMaxRecords->currentText().toInt();
    if (model->LoadData()) {
        // The old model is deleted only after the proxy has moved to the new one, so the proxy
        // does not point at a deleted source.
        LibraryModel* previous = m_model;
        m_model = model.release();
        m_proxy->setSourceModel(m_model);
        if (table->model() != m_proxy)
            table->setModel(m_proxy);
        delete previous;
        // Widths, initial sorting and the hidden path column are set in the constructor's load
        // only, so later loads do not force them on the user again.
        if (!m_constructed) {
            for (int c = 0; c < m_model->columnWidths.size(); ++c)
                table->setColumnWidth(c, m_model->columnWidths.at(c));
            table->sortByColumn(LibraryModel::FileType, Qt::AscendingOrder);
            table->setColumnHidden(LibraryModel::FullPath, true);
        }
    }
    // The first row in the table's sorted order becomes current, which gives Download a file to
    // act on. m_model is still null if no load has succeeded.
    if (m_model && m_model->rowCount() > 0)
        table->selectRow(0);
}

// Without the m_constructed test, the signals raised while RestoreSettings fills the widgets would
// start loads before the proxy exists.
void LibraryDialog::filterChanged()
{
    if (m_constructed && cbAutoApply->isChecked())
        ApplyFiltersClicked();
}

void LibraryDialog::ApplyFiltersClicked()
{
    bool waiting = XUtility::SetWaitCursor();
    LoadRecords();
    SaveSettings();
    XUtility::RestoreCursor(&waiting);
}

// Unticking the two pattern boxes from code emits no clicked signal, and a setter that changes
// nothing emits none either, so the load is called outright. Ticking an unticked automatic box
// does emit stateChanged, which also loads and saves through filterChanged.
void LibraryDialog::ResetFilterClicked()
{
    bool waiting = XUtility::SetWaitCursor();
    cbFileType->setCurrentIndex(0);
    cbMatchName->setChecked(false);
    cbMatchComments->setChecked(false);
    cbAutoApply->setChecked(true);
    LoadRecords();
    XUtility::RestoreCursor(&waiting);
}

void LibraryDialog::DownloadClicked()
{
    const QModelIndex current = table->currentIndex();
    if (!current.isValid())
        return;
    bool waiting = XUtility::SetWaitCursor();
    // The current row counts in the proxy's sorted order, so the cells must be read through the
    // proxy and not from m_model. The edit role gives the stored values, and the path can be read
    // although its column is hidden.
    const QString name = m_proxy->index(current.row(), LibraryModel::FileName).data(Qt::EditRole).toString();
    const QString path = m_proxy->index(current.row(), LibraryModel::FullPath).data(Qt::EditRole).toString();
    if (!path.isEmpty())
        XReferenceFileOpener::DownloadAndOpen(this, path, name);
    XUtility::RestoreCursor(&waiting);
}

// The keys here must match those in RestoreSettings. The limit is saved as the number shown, not
// as its index in the combo.
void LibraryDialog::SaveSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.beginGroup(m_group);
    settings.setValue(QStringLiteral("FileTypeID"), cbFileType->currentData().toString().toInt());
    settings.setValue(QStringLiteral("maxRecords"), cbMaxRecords->currentText().toInt());
    settings.setValue(QStringLiteral("addedBeforeDate"), deAddedBefore->date());
    settings.setValue(QStringLiteral("addedAfterDate"), deAddedAfter->date());
    settings.setValue(QStringLiteral("addedBeforeChecked"), cbAddedBefore->isChecked());
    settings.setValue(QStringLiteral("addedAfterChecked"), cbAddedAfter->isChecked());
    settings.setValue(QStringLiteral("autoApplyFiltersChecked"), cbAutoApply->isChecked());
    settings.setValue(QStringLiteral("matchingProviderChecked"), cbMatchProvider->isChecked());
    settings.setValue(QStringLiteral("matchingProviderPattern"), leMatchProvider->text());
    settings.setValue(QStringLiteral("matchingNameChecked"), cbMatchName->isChecked());
    settings.setValue(QStringLiteral("matchingNamePattern"), leMatchName->text());
    settings.setValue(QStringLiteral("matchingCommentsChecked"), cbMatchComments->isChecked());
    settings.setValue(QStringLiteral("matchingCommentsPattern"), leMatchComments->text());
    const QList<int> sizes = splitter->sizes();
    // The second argument of value stands in if the splitter reports fewer than two panes.
    settings.setValue(QStringLiteral("splitterSize0"), sizes.value(0, 250));
    settings.setValue(QStringLiteral("splitterSize1"), sizes.value(1, 500));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.endGroup();
}

// Setting the widgets emits their change signals, which filterChanged ignores during construction.
// Called later with automatic filtering ticked, the same setters would start loads.
void LibraryDialog::RestoreSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.beginGroup(m_group);
    const QString type = settings.value(QStringLiteral("FileTypeID"), QStringLiteral("0")).toString();
    const int typeIndex = cbFileType->findData(type, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A saved type that is no longer in the list falls back to the first entry, All.
    cbFileType->setCurrentIndex(typeIndex < 0 ? 0 : typeIndex);
    const QString limit = settings.value(QStringLiteral("maxRecords"), 1000).toString();
    const int limitIndex = cbMaxRecords->findText(limit, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Index 2 is the entry 1000: a saved 100 is found at index 1, while a saved 500 is not in the
    // list and gives 1000.
    cbMaxRecords->setCurrentIndex(limitIndex < 0 ? 2 : limitIndex);
    // With nothing saved, both date boxes start at today.
    const QDate today = QDate::currentDate();
    deAddedBefore->setDate(settings.value(QStringLiteral("addedBeforeDate"), today).toDate());
    deAddedAfter->setDate(settings.value(QStringLiteral("addedAfterDate"), today).toDate());
    cbAddedBefore->setChecked(settings.value(QStringLiteral("addedBeforeChecked"), false).toBool());
    cbAddedAfter->setChecked(settings.value(QStringLiteral("addedAfterChecked"), false).toBool());
    cbAutoApply->setChecked(settings.value(QStringLiteral("autoApplyFiltersChecked"), true).toBool());
    cbMatchProvider->setChecked(settings.value(QStringLiteral("matchingProviderChecked"), false).toBool());
    leMatchProvider->setText(settings.value(QStringLiteral("matchingProviderPattern")).toString());
    cbMatchName->setChecked(settings.value(QStringLiteral("matchingNameChecked"), false).toBool());
    leMatchName->setText(settings.value(QStringLiteral("matchingNamePattern")).toString());
    cbMatchComments->setChecked(settings.value(QStringLiteral("matchingCommentsChecked"), false).toBool());
    leMatchComments->setText(settings.value(QStringLiteral("matchingCommentsPattern")).toString());
    if (settings.contains(QStringLiteral("geometry")))
        restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    // QSplitter shares out its real width by these sizes, so 250 and 500 act as one third to two
    // thirds within the panes' limits.
    splitter->setSizes({settings.value(QStringLiteral("splitterSize0"), 250).toInt(),
                        settings.value(QStringLiteral("splitterSize1"), 500).toInt()});
    settings.endGroup();
}
