/*
 * Creates the widgets of the project library dialog, lays them out and stores them in public
 * pointers for the dialog to wire and fill. A splitter holds the filter box and the records box,
 * and the Download and Close buttons sit below it. Only Close is connected here; the other
 * signals, the file types and the saved values come from LibraryDialog after setupUi returns.
 */
#include "layers/library/librarydialog_ui.h"

#include "charts/xtableview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// Changes a copy of the widget's present font, so the family stays and only the size drops to 8
// points.
QFont SmallFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPointSize(8);
    return font;
}
} // namespace

// Must run before any of the pointers is used, since they are null until then. The widgets get the
// dialog or one of its descendants as parent, so Qt deletes them with the dialog.
void Ui::LibraryDialog::setupUi(QDialog* dialog)
{
    dialog->resize(1015, 718);
    QFont font(QStringLiteral("Segoe UI"), 9);
    // Set before the hint labels are made, because SmallFont copies the font a label has at that
    // moment.
    dialog->setFont(font);
    dialog->setSizeGripEnabled(true);
    dialog->setModal(true);

    auto* outer = new QVBoxLayout(dialog);
    splitter = new QSplitter(Qt::Horizontal, dialog);
    outer->addWidget(splitter);

    // The filter side.
    groupBox = new QGroupBox(QStringLiteral("Record Filters"), splitter);
    // Being created as a child of the splitter makes this box a pane, and panes stand in the order
    // of creation, so it must be made before groupBox_2 to be on the left. The limit leaves
    // further width to the records.
    groupBox->setMaximumWidth(500);
    auto* filters = new QVBoxLayout(groupBox);

    auto* typeRow = new QHBoxLayout;
    label = new QLabel(QStringLiteral("File Type"), groupBox);
    cbFileType = new QComboBox(groupBox);
    cbFileType->setMaxVisibleItems(25);
    typeRow->addWidget(label);
    typeRow->addWidget(cbFileType, 1);
    filters->addLayout(typeRow);

    groupBox_4 = new QGroupBox(QStringLiteral("Added Date"), groupBox);
    auto* dates = new QGridLayout(groupBox_4);
    dates->setVerticalSpacing(1);
    cbAddedAfter = new QCheckBox(QStringLiteral("After"), groupBox_4);
    deAddedAfter = new QDateEdit(groupBox_4);
    cbAddedBefore = new QCheckBox(QStringLiteral("Before"), groupBox_4);
    deAddedBefore = new QDateEdit(groupBox_4);
    for (QDateEdit* edit : {deAddedAfter, deAddedBefore}) {
        edit->setCalendarPopup(true);
        // Affects the display only; the dialog reads the value as a QDate and formats it for SQL
        // itself.
        edit->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
    const QString afterTip = QStringLiteral("Display records that are added after the specified date.");
    const QString beforeTip = QStringLiteral("Display records that are added before the specified date.");
    cbAddedAfter->setToolTip(QStringLiteral("<html><head/><body><p>%1</p></body></html>").arg(afterTip));
    deAddedAfter->setToolTip(afterTip);
    cbAddedBefore->setToolTip(QStringLiteral("<html><head/><body><p>%1</p></body></html>").arg(beforeTip));
    deAddedBefore->setToolTip(beforeTip);
    dates->addWidget(cbAddedAfter, 0, 0);
    dates->addWidget(deAddedAfter, 0, 1);
    dates->addWidget(cbAddedBefore, 1, 0);
    dates->addWidget(deAddedBefore, 1, 1);
    filters->addWidget(groupBox_4);

    // Placed by position, as the form lays them out.
    groupBox_3 = new QGroupBox(QStringLiteral("Match Patterns"), groupBox);
    // Widgets placed by hand give the group box no size of its own, so the height is fixed from
    // below: the last row starts at 99 and is 22 high, ending at 121 within the 132.
    groupBox_3->setMinimumHeight(132);
    const QString wellsTip =
        QStringLiteral("<html><head/><body><p>Find files that are linked to the wells with matching IDs.</p></body></html>");
    cbMatchProvider = new QCheckBox(QStringLiteral("Provider:"), groupBox_3);
    leMatchProvider = new QLineEdit(groupBox_3);
    cbMatchName = new QCheckBox(QStringLiteral("File Name:"), groupBox_3);
    cbMatchName->setToolTip(wellsTip);
    leMatchName = new QLineEdit(groupBox_3);
    cbMatchComments = new QCheckBox(QStringLiteral("Description:"), groupBox_3);
    cbMatchComments->setToolTip(wellsTip);
    leMatchComments = new QLineEdit(groupBox_3);
    const int rows[] = {33, 66, 99};
    QCheckBox* boxes[] = {cbMatchProvider, cbMatchName, cbMatchComments};
    QLineEdit* edits[] = {leMatchProvider, leMatchName, leMatchComments};
    // The three arrays are matched by index and must keep the same order. A check box spans 12 to
    // 122 and its edit starts at 125; rows 33 apart with a height of 22 leave gaps of 11.
    for (int i = 0; i < 3; ++i) {
        boxes[i]->setGeometry(12, rows[i], 110, 22);
        edits[i]->setGeometry(125, rows[i], 154, 22);
    }
    filters->addWidget(groupBox_3);

    // The asterisk is this dialog's own wildcard, turned into % by LibraryDialog::ConditionText; %
    // and _ go to SQL LIKE as typed.
    label_4 = new QLabel(QStringLiteral("Enter the desired match pattern then press Enter.\nUse * or % to match any "
                                        "substring.\nUse _ to match any single character."),
                         groupBox);
    label_4->setFont(SmallFont(label_4));
    label_4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_4->setWordWrap(true);
    filters->addWidget(label_4);

    groupBox_5 = new QGroupBox(QStringLiteral("Limit"), groupBox);
    auto* limit = new QVBoxLayout(groupBox_5);
    auto* limitRow = new QHBoxLayout;
    label_3 = new QLabel(QStringLiteral("Max. Records:"), groupBox_5);
    cbMaxRecords = new QComboBox(groupBox_5);
    cbMaxRecords->setMinimumWidth(120);
    cbMaxRecords->addItems({QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000"), QStringLiteral("10000")});
    // Index 2 is 1000, the same fallback RestoreSettings uses, so a change to the order of the
    // list must be made in both places.
    cbMaxRecords->setCurrentIndex(2);
    limitRow->addWidget(label_3);
    limitRow->addWidget(cbMaxRecords);
    limitRow->addStretch();
    limit->addLayout(limitRow);
    label_2 = new QLabel(QStringLiteral("Select the maximum number of records to be displayed. "), groupBox_5);
    label_2->setFont(SmallFont(label_2));
    label_2->setWordWrap(true);
    limit->addWidget(label_2);
    filters->addWidget(groupBox_5);

    cbAutoApply = new QCheckBox(QStringLiteral("Auto Apply Filters"), groupBox);
    filters->addWidget(cbAutoApply);
    auto* filterButtons = new QHBoxLayout;
    pbApplyFilters = new QPushButton(QStringLiteral("Apply Filters"), groupBox);
    pbReset = new QPushButton(QStringLiteral("&Reset Filters"), groupBox);
    // The other push buttons of the form give up auto-default too, which leaves Apply Filters as
    // the one that Enter can press from a pattern box.
    pbReset->setAutoDefault(false);
    filterButtons->addWidget(pbApplyFilters);
    filterButtons->addWidget(pbReset);
    filters->addLayout(filterButtons);
    // Takes up the spare height, so the filters stay together at the top.
    filters->addStretch();

    // The records side.
    groupBox_2 = new QGroupBox(QStringLiteral("Records"), splitter);
    auto* records = new QVBoxLayout(groupBox_2);
    table = new XTableView(groupBox_2);
    table->setAlternatingRowColors(true);
    records->addWidget(table);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    pbDownload = new QPushButton(QStringLiteral("&Download"), dialog);
    pbDownload->setAutoDefault(false);
    pbOK = new QPushButton(QStringLiteral("&Close"), dialog);
    pbOK->setAutoDefault(false);
    buttons->addWidget(pbDownload);
    buttons->addWidget(pbOK);
    outer->addLayout(buttons);

    // Each call puts its second widget right after its first in the focus chain, so the calls have
    // to follow the order of the chain.
    QWidget::setTabOrder(cbMatchName, leMatchName);
    QWidget::setTabOrder(leMatchName, cbMatchComments);
    QWidget::setTabOrder(cbMatchComments, leMatchComments);
    QWidget::setTabOrder(leMatchComments, cbAutoApply);
    QWidget::setTabOrder(cbAutoApply, pbApplyFilters);
    QWidget::setTabOrder(pbApplyFilters, pbReset);
    QWidget::setTabOrder(pbReset, table);
    QWidget::setTabOrder(table, pbOK);

    // Close goes through accept, so a dialog run with exec returns Accepted.
    QObject::connect(pbOK, &QPushButton::clicked, dialog, &QDialog::accept);
}
