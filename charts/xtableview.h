#pragma once
// The viewers' data table: sorts when a header section is clicked and tells
// its owner about current-cell changes between two real cells.

#include <QModelIndex>
#include <QTableView>

class XTableView : public QTableView
{
    Q_OBJECT
public:
    explicit XTableView(QWidget* parent = nullptr);

signals:
    void currentChangedSignal(QModelIndex current, QModelIndex previous);

protected slots:
    // Ignores changes from or to an invalid index (a model reset, for one).
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private slots:
    void SortBySection(int column);
};
