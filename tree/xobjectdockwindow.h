/*
 * Couples the dock to one object list, made in the constructor and handed out by ObjectList() for
 * as long as the dock lives.
 */
#pragma once
// The dock that holds the object tree.

#include <QDockWidget>

class XObjectList;

class XObjectDockWindow : public QDockWidget
{
    Q_OBJECT
public:
    XObjectDockWindow(const QString& title, QWidget* parent);
    ~XObjectDockWindow() override;

    XObjectList* ObjectList() const { return m_list; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    XObjectList* m_list = nullptr;
};
