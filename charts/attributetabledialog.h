#pragma once
// The attribute table of a map layer: a non-modal window listing the
// layer's features, one sortable row each. A pick on the map selects the
// feature's row; a row made current picks its feature on the map (300 ms
// after the last move, so running through the rows gives one pick). Pan To
// and Zoom To fly the map to the current row; Save writes a workbook.

#include "map/xdialog.h"

#include <QModelIndex>
#include <QString>

#include <memory>

class AttributeTableModel;
class QLabel;
class QPushButton;
class QTimer;
class XAttributeTableProxyModel;
class XObjectItem;
class XTableView;
class ZObjectData;

class AttributeTableDialog : public XDialog
{
    Q_OBJECT
public:
    // item: the layer's tree entry, which the table and the map pick through
    // (may be null).
    AttributeTableDialog(QWidget* parent, ZObjectData* data, XObjectItem* item);
    ~AttributeTableDialog() override;

    void RestoreSettings();
    // "<version>/<type key><second text>_AttributeTableDialog".
    QString SettingsGroup() const;

    AttributeTableModel* Model() const { return m_model.get(); }
    XAttributeTableProxyModel* ProxyModel() const { return m_proxyModel; }
    XTableView* Table() const { return m_table; }
    QLabel* CountLabel() const { return m_label; }
    QTimer* UpdateTimer() const { return m_updateTimer; }

signals:
    void dialogClosed();
    void FeaturePickedSignal(QString featureId, int callerId);

public slots:
    // The first three are slots so that the layer's tree entry, which cannot
    // see this class, reaches them by name.
    // Builds the rows from the data object again.
    virtual void Populate();
    // Selects the row of that feature; the first row when none has its id.
    void SelectFeatureRow(const QString& featureId);
    void SaveSettings();

    virtual void OKClicked();
    virtual void currentChanged(QModelIndex current, QModelIndex previous);
    void UpdateTimerSlot();
    void FeaturePickedSlot(QString featureId);
    void PanToClicked();
    void ZoomToClicked();
    void SaveClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The current row's map point; false without one or without coordinates.
    bool CurrentPoint(double& x, double& y) const;
    void FlyTo(bool zoom);

    bool m_closing = false;
    XAttributeTableProxyModel* m_proxyModel = nullptr;
    std::unique_ptr<AttributeTableModel> m_model;
    bool m_populated = false;
    XObjectItem* m_item = nullptr;
    ZObjectData* m_dataObject = nullptr;
    QTimer* m_updateTimer = nullptr;
    XTableView* m_table = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_panTo = nullptr;
    QPushButton* m_zoomTo = nullptr;
    QPushButton* m_ok = nullptr;
};
