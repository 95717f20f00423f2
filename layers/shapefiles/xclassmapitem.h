#pragma once
// What the items of the classed point maps share (the data maps and the
// Portal scatter maps): one legend entry per class of the map's shown
// classification with its swatch and bounds, the map picks (record numbers:
// a record's index in the data object) with the property pane following,
// show and hide all, the zoom to every record and the item menu's frame.
// A map kind gives its records, its classification, its class labels and
// the pane that shows a record.
//
// Library quillmere_datamaps.

#include "layers/common/xsitecollectionitem.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>

class ClassificationParameters;
class DataMappingRecord;
class XDMSymbolCheckListItem;

class XClassMapItem : public XSiteCollectionItem
{
    Q_OBJECT
public:
    XClassMapItem(XItem* parent, const QString& text);
    ~XClassMapItem() override;

    QString LastPicked() const { return m_lastPicked; }

    // One entry per class of the shown classification: its swatch, its
    // bounds, its check box on the class's switch.
    void BuildLegendChildren() override;
    void BuildLegendItems() { BuildLegendChildren(); }
    void ShowContextMenu() override;
    void ShowFeatureMenu(QString) override {}
    void ShowSelectionMenu() override {}
    void SelectInRectangle(double, double, double, double) override {}
    void DeselectInRectangle(double, double, double, double) override {}
    void SelectInPolygon(ZPolygon2D) override {}
    void DeselectInPolygon(ZPolygon2D) override {}
    void FeaturePicked(QString recordNumber, int callerId) override;

    // The item menu as built, for its caller (and tests).
    virtual QMenu* BuildItemMenu() = 0;

    // The map's records and the classification its symbols follow (null
    // while the item holds no data object).
    virtual QList<DataMappingRecord>* MapRecords() const = 0;
    virtual ClassificationParameters* ShownClasses() const = 0;
    // After a class was switched on or off by its armed legend entry.
    virtual void ClassSwitched();

    // A class entry's text: " lower to upper" ('g', 6 digits); for the
    // measured quantities (types 0-6) a bound of 0 or below reads "ND".
    static QString ClassLabel(int dataType, double lower, double upper);
    // A class entry's 15 x 15 icon: white, the square through (1, 1) and
    // (14, 14) outlined in black and filled with the colour.
    static QPixmap ClassSwatch(const QColor& colour);

public slots:
    void ZoomToAllDMs();
    void hideAllItems();

protected:
    // The data type whose class labels the legend shows (-1: none measured).
    virtual int ClassLabelType() const = 0;
    // A new legend entry of class i (the kind may give its own entry type).
    virtual XDMSymbolCheckListItem* MakeClassEntry(int i, const QString& label);
    // The property pane shows a record.
    virtual void ShowPickedRecord(int index) = 0;

    QString PickedSite() const override { return m_lastPicked; }
    void ForgetPickedSite() override { m_lastPicked.clear(); }
    void RemovePickHighlight(bool render) override;
    void SetLegendChildChecked(QTreeWidgetItem* child, bool checked) override;
    bool BuildSiteVisual() override;

    QString m_lastPicked;
};
