#include "tree/xpropertytablewidget.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>

XPropertyTableWidget::XPropertyTableWidget(QWidget* parent) : QTableWidget(parent)
{
    // The font is resolved only once pending events have run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QFontInfo info(font());
    const QString size = QString::number(info.pixelSize());
    const QString family = info.family();
    setStyleSheet(QStringLiteral("QTableView {font-size: %1px; font-family: %2 } "
                                 "QTableView::item {font-size: %1px; font-family: %2 } ")
                      .arg(size, family));
}

XPropertyTableWidget::~XPropertyTableWidget() = default;

void XPropertyTableWidget::SetCell(int row, int column, QString text, bool visible, QPixmap* icon)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (icon)
        item->setData(Qt::DecorationRole, *icon);
    setItem(row, column, item);
    resizeRowToContents(row);
    setRowHidden(row, !visible);
}

void XPropertyTableWidget::UpdateTable() {}

void XPropertyTableWidget::ShowFeature(QString) {}

void XPropertyTableWidget::Refresh()
{
    const QString id = m_featureId;
    ShowFeature(id);
}

void XPropertyTableWidget::CellClicked(int, int) {}

void XPropertyTableWidget::ValueChanged(int, int) {}

void XPropertyTableWidget::SectionResized()
{
    if (!verticalScrollBar()->isVisible()) {
        resizeRowsToContents();
        m_resizeCount = 0;
    } else if (m_resizeCount < 1) {
        resizeRowsToContents();
        ++m_resizeCount;
    }
}

void XPropertyTableWidget::resizeEvent(QResizeEvent* event)
{
    resizeRowsToContents();
    QTableWidget::resizeEvent(event);
}

void XPropertyTableWidget::SetUpTable(int rows, const QString& labelTitle, const QString& valueTitle)
{
    setRowCount(rows);
    setColumnCount(2);
    setColumnWidth(0, 130);
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalHeaderLabels({labelTitle, valueTitle});
    verticalHeader()->hide();
    for (int c = 0; c < 2; ++c) {
        if (QTableWidgetItem* header = horizontalHeaderItem(c))
            header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(this, &QTableWidget::cellClicked, this, &XPropertyTableWidget::CellClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &XPropertyTableWidget::SectionResized);
}

void XPropertyTableWidget::FinishTable()
{
    if (rowCount() > 0 && rowHeight(0) < 26) {
        for (int r = 0; r < rowCount(); ++r)
            setRowHeight(r, 26);
    }
    connect(this, &QTableWidget::cellChanged, this, &XPropertyTableWidget::ValueChanged);
    m_ready = true;
    hide();
}
