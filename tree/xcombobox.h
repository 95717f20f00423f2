#pragma once
// A drop-down list placed in a value cell of a pane. It reports a change of
// its choice as a change of its cell (the table's cellChanged with its row
// and column), so a pane handles every editor in one handler; the pane reads
// the new index from the combo box.

#include <QComboBox>

class QTableWidget;

class XComboBox : public QComboBox
{
    Q_OBJECT
public:
    XComboBox(QTableWidget* table, int row, int column);
    ~XComboBox() override;

    int Row() const { return m_row; }
    int Column() const { return m_column; }

signals:
    void cellChanged(int row, int column);

public slots:
    void currentChanged(int index);

private:
    int m_row;
    int m_column;
};
