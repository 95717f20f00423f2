#pragma once
// The coordinate and elevation read-out at the right of the main window's
// status bar, filled while the mouse moves over the map. The labels appear
// with their first text and stay shown (empty) when the mouse leaves.

#include <QWidget>

class QLabel;

class XStatusBarLabels : public QWidget
{
    Q_OBJECT
public:
    explicit XStatusBarLabels(QWidget* mainWindow);

    void SetElevationText(const QString& text);
    void SetLngLatText(const QString& text);
    void SetUTMText(const QString& text);
    QString GetElevationText() const;

    QLabel* ElevationLabel() const { return m_elevation; }
    QLabel* LngLatLabel() const { return m_lngLat; }
    QLabel* UTMLabel() const { return m_utm; }

private:
    static void SetLabelText(QLabel* label, const QString& text);

    QLabel* m_elevation;
    QLabel* m_lngLat;
    QLabel* m_utm;
};
