/*
 * Lets the user pick analytes, by group or one by one, and returns them as comma-joined ids.
 * initialize reads analyteIDs and analyteGroupGUID, so both must be set before it; it settles on a
 * group or a custom list and fills the table through populateTable. Column 0 holds the check and
 * the name, hidden column 1 the id; CheckedIDs reads both, and accept stores the result in
 * analyteIDs. ValueChanged takes a cell change for the user's edit, so code that fills or checks
 * cells switches it off through ConnectCells first.
 */
#include "layers/reports/selectanalytesdialog.h"

#include "charts/xtablewidget.h"
#include "layers/reports/xreportsstate.h"
#include "map/xutility_map.h"
#include "service/dbgetlist.h"
#include "service/xutility_service.h"
#include "tree/qint32item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpacerItem>

namespace {
// This is both the first entry of the group box and the text analyteGroupChanged compares with, so
// both uses have to go through tr with the same constant.
const char* const kCustom = "Custom";
const char* const kCustomDescription = "Customized list of analytes.";
} // namespace

SelectAnalytesDialog::SelectAnalytesDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("SelectAnalytesDialog"));
    resize(441, 525);
    setMaximumHeight(700);
    QFont f(QStringLiteral("Segoe UI"), 9);
    setFont(f);
    setModal(true);
    setSizeGripEnabled(true);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);

    AnalyteGroupBox = new QGroupBox(this);
    AnalyteGroupBox->setObjectName(QStringLiteral("AnalyteGroupBox"));
    auto* groupGrid = new QGridLayout(AnalyteGroupBox);
    LabelAnalyteGroup = new QLabel(AnalyteGroupBox);
    LabelAnalyteGroup->setObjectName(QStringLiteral("LabelAnalyteGroup"));
    cbAnalyteGroup = new QComboBox(AnalyteGroupBox);
    cbAnalyteGroup->setObjectName(QStringLiteral("cbAnalyteGroup"));
    cbAnalyteGroup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    textLabel2 = new QLabel(AnalyteGroupBox);
    textLabel2->setObjectName(QStringLiteral("textLabel2"));
    textLabel2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    groupDescrption = new QLabel(AnalyteGroupBox);
    groupDescrption->setObjectName(QStringLiteral("groupDescrption"));
    groupDescrption->setWordWrap(true);
    groupDescrption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    groupGrid->addWidget(LabelAnalyteGroup, 0, 0);
    groupGrid->addWidget(cbAnalyteGroup, 0, 1);
    groupGrid->addWidget(textLabel2, 1, 0);
    groupGrid->addWidget(groupDescrption, 1, 1);
    grid->addWidget(AnalyteGroupBox, 0, 0);

    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* tableGrid = new QGridLayout(groupBox);
    pTableWidget = new XTableWidget(groupBox);
    pTableWidget->setObjectName(QStringLiteral("pTableWidget"));
    cbShowSelectedAnalytesOnly = new QCheckBox(groupBox);
    cbShowSelectedAnalytesOnly->setObjectName(QStringLiteral("cbShowSelectedAnalytesOnly"));
    pbSelectAll = new QPushButton(groupBox);
    pbSelectAll->setObjectName(QStringLiteral("pbSelectAll"));
    pbClear = new QPushButton(groupBox);
    pbClear->setObjectName(QStringLiteral("pbClear"));
    // The table spans the three columns that the check box and the two buttons take up below it.
    tableGrid->addWidget(pTableWidget, 0, 0, 1, 3);
    tableGrid->addWidget(cbShowSelectedAnalytesOnly, 1, 0);
    tableGrid->addWidget(pbSelectAll, 1, 1);
    tableGrid->addWidget(pbClear, 1, 2);
    grid->addWidget(groupBox, 1, 0);

    auto* buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setAutoDefault(true);
    buttonOk->setDefault(true);
    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(true);
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    grid->addLayout(buttons, 2, 0);

    // Comes after the widgets are built, because it sets texts on them through their pointers.
    languageChange();

    connect(buttonOk, &QPushButton::clicked, this, &SelectAnalytesDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &SelectAnalytesDialog::reject);
    connect(pbSelectAll, &QPushButton::clicked, this, &SelectAnalytesDialog::selectAllClicked);
    connect(pbClear, &QPushButton::clicked, this, &SelectAnalytesDialog::clearClicked);
    // textActivated is emitted for a choice by the user only, so the setCurrentIndex calls in this
    // class do not run analyteGroupChanged and refill the table.
    connect(cbAnalyteGroup, &QComboBox::textActivated, this,
            &SelectAnalytesDialog::analyteGroupChanged);
    connect(cbShowSelectedAnalytesOnly, &QCheckBox::clicked, this,
            &SelectAnalytesDialog::cbShowSelectedAnalytesOnlyClicked);
}

SelectAnalytesDialog::~SelectAnalytesDialog() = default;

void SelectAnalytesDialog::languageChange()
{
    setWindowTitle(tr("Select Analytes"));
    AnalyteGroupBox->setTitle(tr("Analyte Group"));
    LabelAnalyteGroup->setText(tr("Name:"));
    textLabel2->setText(tr("Description:"));
    groupBox->setTitle(tr("Analytes"));
    cbShowSelectedAnalytesOnly->setText(tr("Show Selected Analytes Only"));
    pbSelectAll->setText(tr("Select &All"));
    pbSelectAll->setShortcut(QKeySequence(tr("Alt+A")));
    pbClear->setText(tr("Clear &Selection"));
    pbClear->setShortcut(QKeySequence(tr("Alt+S")));
    buttonOk->setText(tr("&OK"));
    buttonCancel->setText(tr("&Cancel"));
}

QStringList SelectAnalytesDialog::SplitIDs(const QString& text)
{
    // Commas and white space both separate, and empty parts are dropped, so "12, 15" gives "12"
    // and "15" with nothing between them.
    return text.split(QRegularExpression(QStringLiteral("[,\\s]")), Qt::SkipEmptyParts);
}

QStringList SelectAnalytesDialog::GroupAnalyteIDs(const QString& groupGUID)
{
    // Both statements share this text, so the count and the ids are taken over the same rows.
    const QString from = QStringLiteral(" from AnalyteInGroup aig inner join analytegroup ag on aig.analytegroupid = "
                                        "ag.analytegroupid where ag.GUID = ")
                         + XUtility::QuotedLiteral(groupGUID);
    DBGetList list;
    list.sql1 = QStringLiteral("select aig.analyteid") + from;
    list.sql2 = QStringLiteral("select count(aig.analyteid)") + from;
    list.run();
    // A query that does not reach Done gives an empty list, just as a group without members does.
    return list.status == DBGetList::Done ? list.result : QStringList();
}

QString SelectAnalytesDialog::GroupComments(const QString& guid) const
{
    for (const XSiteCollectionState::AnalyteGroup& g : XReportsState::Current().AnalyteGroups())
        if (g.guid == guid)
            return g.comments;
    return QString();
}

// An empty result means that no group has this GUID, which initialize treats as a group that is
// gone.
QString SelectAnalytesDialog::GroupName(const QString& guid) const
{
    for (const XSiteCollectionState::AnalyteGroup& g : XReportsState::Current().AnalyteGroups())
        if (g.guid == guid)
            return g.name;
    return QString();
}

// Needed because the group box holds names only. If two groups share a name, the first in the list
// is taken.
QString SelectAnalytesDialog::GroupGUID(const QString& name) const
{
    for (const XSiteCollectionState::AnalyteGroup& g : XReportsState::Current().AnalyteGroups())
        if (g.name == name)
            return g.guid;
    return QString();
}

// Switches the cell signal on or off and remembers which. Asking for the present state does
// nothing; a second connect would otherwise make ValueChanged run twice for one edit.
void SelectAnalytesDialog::ConnectCells(bool on)
{
    if (on == m_cellsConnected)
        return;
    if (on)
        connect(pTableWidget, &QTableWidget::cellChanged, this, &SelectAnalytesDialog::ValueChanged);
    else
        disconnect(pTableWidget, &QTableWidget::cellChanged, this, &SelectAnalytesDialog::ValueChanged);
    m_cellsConnected = on;
}

void SelectAnalytesDialog::initialize()
{
    ConnectCells(false);
    // clear also drops the header texts, so they are set anew below.
    pTableWidget->clear();
    pTableWidget->setRowCount(0);
    pTableWidget->setColumnCount(2);
    pTableWidget->setHorizontalHeaderLabels({tr("Analyte"), tr("Analyte ID")});
    // Hidden from the user but still filled, since CheckedIDs takes the ids from this column.
    pTableWidget->setColumnHidden(1, true);
    pTableWidget->horizontalHeader()->setStretchLastSection(true);
    pTableWidget->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pTableWidget->verticalHeader()->hide();
    pTableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    pTableWidget->setEditTriggers(QAbstractItemView::AllEditTriggers);
    pTableWidget->setWordWrap(false);
    ConnectCells(true);

    const QList<XSiteCollectionState::AnalyteGroup> groups = XReportsState::Current().AnalyteGroups();
    const QStringList typed = SplitIDs(analyteIDs);
    if (groups.isEmpty()) {
        AnalyteGroupBox->hide();
        populateTable(typed);
        // The GUID "-1" marks a custom list, the only kind possible when there are no groups.
        analyteGroupGUID = QStringLiteral("-1");
        groupDescrption->setText(tr(kCustomDescription));
        return;
    }
    AnalyteGroupBox->show();
    cbAnalyteGroup->clear();
    cbAnalyteGroup->addItem(tr(kCustom));
    for (const XSiteCollectionState::AnalyteGroup& g : groups)
        cbAnalyteGroup->addItem(g.name);

    // "-1" is not looked up; it gives an empty name and so leads to the custom list at the end.
    const QString name = analyteGroupGUID == QLatin1String("-1") ? QString() : GroupName(analyteGroupGUID);
    if (!name.isEmpty()) {
        const QStringList members = GroupAnalyteIDs(analyteGroupGUID);
        const QSet<QString> memberSet(members.begin(), members.end());
        // The order of the ids does not matter: typed "7,3" matches the members 3 and 7, while "3"
        // alone already fails on the size.
        bool same = members.size() == typed.size();
        for (const QString& id : typed)
            same = same && memberSet.contains(id);
        if (same) {
            groupDescrption->setText(GroupComments(analyteGroupGUID));
            cbAnalyteGroup->setCurrentIndex(XUtility::FindComboBoxIndex(cbAnalyteGroup, name));
            populateTable(members);
            return;
        }
    }
    // No group, a group that is gone, or a list that is no longer the
    // group's: the typed ids as a custom list; the GUID stays as it came.
    cbAnalyteGroup->setCurrentIndex(0);
    groupDescrption->setText(tr(kCustomDescription));
    populateTable(typed);
}

void SelectAnalytesDialog::populateTable(const QStringList& list)
{
    // Remembered so that the signal ends up as it was found, whichever caller had it on or off.
    const bool wasConnected = m_cellsConnected;
    ConnectCells(false);
    pTableWidget->clearContents();
    pTableWidget->setRowCount(0);
    const QList<QPair<QString, QString>> analytes = XReportsState::Current().Analytes();
    QList<QPair<QString, QString>> rows; // (id, name), checked
    QList<bool> checks;
    // The check box decides what becomes a row. With the analytes 1, 2 and 3 and a list of "3",
    // the filter gives one checked row; without it there are three rows, of which only the last is
    // checked.
    if (cbShowSelectedAnalytesOnly->isChecked()) {
        QMap<QString, QString> names;
        for (const auto& a : analytes)
            names.insert(a.first, a.second);
        for (const QString& id : list) {
            // An id that is not among the known analytes keeps its row, with an empty name, so
            // accept still returns it.
            rows.append(qMakePair(id, names.value(id)));
            checks << true;
        }
    } else {
        // A set, because each analyte is looked up in it once.
        const QSet<QString> chosen(list.begin(), list.end());
        for (const auto& a : analytes) {
            rows.append(a);
            checks << chosen.contains(a.first);
        }
    }
    pTableWidget->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        // The check is a number, 1 or 0, which SetAllChecks writes and CheckedIDs reads through
        // Qt::EditRole.
        auto* check = new QInt32Item(checks[r] ? 1 : 0, rows[r].second);
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        pTableWidget->setItem(r, 0, check);
        auto* id = new QTableWidgetItem(rows[r].first);
        // Not editable, so the id stays as filled in although the table has all edit triggers on.
        id->setFlags(Qt::ItemIsEnabled);
        id->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        pTableWidget->setItem(r, 1, id);
        pTableWidget->resizeRowToContents(r);
    }
    if (wasConnected || m_cellsConnected)
        ConnectCells(true);
}

// Runs for a cell the user changed: the list may no longer be the group's, so the choice falls
// back to the custom entry and "-1".
void SelectAnalytesDialog::ValueChanged(int, int)
{
    XReportsState::Current().SetDocumentModified();
    // isHidden tells whether the box was hidden by initialize, even while the dialog itself is not
    // on screen; in that case the GUID is "-1" already.
    if (!AnalyteGroupBox->isHidden()) {
        cbAnalyteGroup->setCurrentIndex(0);
        analyteGroupGUID = QStringLiteral("-1");
    }
}

void SelectAnalytesDialog::SetAllChecks(int value)
{
    // With the signal on, a table of 200 rows could run ValueChanged 200 times for one click.
    ConnectCells(false);
    for (int r = 0; r < pTableWidget->rowCount(); ++r)
        if (QTableWidgetItem* item = pTableWidget->item(r, 0))
            item->setData(Qt::EditRole, value);
    cbAnalyteGroup->setCurrentIndex(0);
    ConnectCells(true);
}

void SelectAnalytesDialog::selectAllClicked()
{
    SetAllChecks(1);
}

void SelectAnalytesDialog::clearClicked()
{
    SetAllChecks(0);
}

// Collects the ids in row order. In the filtered view the unchecked analytes have no rows, so the
// result is the same in either view.
QStringList SelectAnalytesDialog::CheckedIDs() const
{
    QStringList ids;
    for (int r = 0; r < pTableWidget->rowCount(); ++r) {
        QTableWidgetItem* check = pTableWidget->item(r, 0);
        QTableWidgetItem* id = pTableWidget->item(r, 1);
        if (check && id && check->data(Qt::EditRole).toInt() >= 1)
            ids << id->text();
    }
    return ids;
}

void SelectAnalytesDialog::cbShowSelectedAnalytesOnlyClicked()
{
    // The box already has its new state when clicked arrives, so the table is rebuilt in the new
    // view from the old checks. Switching the filter on drops the unchecked rows; switching it off
    // brings the other analytes back, unchecked.
    populateTable(CheckedIDs());
}

void SelectAnalytesDialog::analyteGroupChanged(const QString& groupName)
{
    // Both the index and the text are tested, so a group that is itself called "Custom" is still
    // looked up as a group. The custom entry leaves the table alone, and the present checks become
    // the start of the custom list.
    if (cbAnalyteGroup->currentIndex() == 0 && groupName == tr(kCustom)) {
        groupDescrption->setText(tr(kCustomDescription));
        analyteGroupGUID = QStringLiteral("-1");
        return;
    }
    // Must come before the two calls below, which find the members and the comments by this GUID.
    analyteGroupGUID = GroupGUID(groupName);
    populateTable(GroupAnalyteIDs(analyteGroupGUID));
    groupDescrption->setText(GroupComments(analyteGroupGUID));
}

void SelectAnalytesDialog::accept()
{
    // Stored before the base class closes the dialog, so the caller finds it after exec; the ids 3
    // and 7 become "3,7". No other method here writes analyteIDs, so Cancel leaves it as it came.
    analyteIDs = CheckedIDs().join(QLatin1Char(','));
    QDialog::accept();
}
