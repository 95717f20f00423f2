#pragma once
// A push button placed in a value cell of a pane. Releasing it is reported as
// a change of its cell (the table's cellChanged with its row and column), so
// a pane handles it with its other editors.

#include <QPushButton>

class QTableWidget;

class XPushButton : public QPushButton
{
    Q_OBJECT
public:
    XPushButton(QTableWidget* table, int row, int column, const QString& text);
    ~XPushButton() override;

    int Row() const { return m_row; }
    int Column() const { return m_column; }

public slots:
    // The release, reported as a change of the button's cell.
    void Released();

signals:
    void cellChanged(int row, int column);

private:
    int m_row;
    int m_column;
};
