#pragma once
// The shape shared by the setting dock and the property dock: a dock that
// shows the current entry's pane, or its own empty two-column table when the
// entry has none.

#include <QDockWidget>
#include <QPointer>

class QTableWidget;

class XPaneDockWindow : public QDockWidget
{
    Q_OBJECT
public:
    XPaneDockWindow(const QString& title, QWidget* parent);
    ~XPaneDockWindow() override;

    // Shows pane in the dock; null shows the dock's default table.
    void SetTableWidget(QWidget* pane);
    QWidget* ShownWidget() const { return m_shown; }
    QTableWidget* DefaultTable() const { return m_defaultTable; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> m_shown;
    QTableWidget* m_defaultTable = nullptr;
};
