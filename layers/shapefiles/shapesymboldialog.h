#pragma once
// "Symbology": edits a shapefile layer's symbology on a working copy. One
// colour for all features, one colour per distinct value of a field (the
// fixed colour schemes), or one colour per class of a numeric field,
// optionally divided by a second field (the colour ramps, linear or
// logarithmic breaks). OK writes the result into the layer; Cancel changes
// nothing. The opener shows the dialog, fills the ramp combo and the
// swatch, then sets the ready flag: the change handlers do nothing before.
//
// Library quillmere_shapefolder. Errors: nothing throws; warnings go to
// XMessageSink.

#include <QColor>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTableWidgetItem>

#include <memory>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class ZShapeData;
class ZSymbolData;

// A table cell whose order is its text read as a number.
class NumericTableWidgetItem : public QTableWidgetItem
{
public:
    explicit NumericTableWidgetItem(const QString& text) : QTableWidgetItem(text) {}
    bool operator<(const QTableWidgetItem& other) const override;
};

class ShapeSymbolDialog : public QDialog
{
    Q_OBJECT
public:
    // More distinct values than this leave the unique table empty.
    static constexpr int kUniqueLimit = 10000;

    ShapeSymbolDialog(ZShapeData* layer, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ShapeSymbolDialog() override;

    // The distinct texts of a field in row order (first occurrences, exact
    // comparison); false, with the list cut, when there are more than the
    // limit.
    static bool DistinctValues(const ZShapeData& layer, int field, QStringList* values);
    // The break values of a graduated classification, as the table shows
    // them ('g', 6 significant digits).
    static QStringList BreakValues(double lo, double hi, int classes, bool logarithmic);
    // The colours of the classes along a ramp's stops.
    static QList<QColor> RampClassColors(const QList<QColor>& stops, int classes);
    // The smallest and largest value of a field, each divided by the
    // normalization field's value of its row unless that is 0 (field -1:
    // none); 0 to 0 without rows.
    static void ValueRange(const ZShapeData& layer, int field, int normalization, double* lo, double* hi);

    void FillColorRampCombo();
    void ShowFillColor();
    void SetReady(bool ready) { m_ready = ready; }
    int GraduatedFieldIndex() const;
    int NormalizationFieldIndex() const;
    const ZSymbolData& Working() const { return *m_working; }

    QComboBox* Show = nullptr;
    QStackedWidget* widgetStack = nullptr;
    QFrame* frameFillColor = nullptr;
    QPushButton* buttonFillColor = nullptr;
    QLineEdit* singleSymbolLabel = nullptr;
    QComboBox* valueFieldComboBox = nullptr;
    QComboBox* ColorSchemeComboBox = nullptr;
    QTableWidget* pTableWidget1 = nullptr;
    QComboBox* GraduateValueComboBox = nullptr;
    QComboBox* NormalizationComboBox = nullptr;
    QComboBox* ClassesComboBox = nullptr;
    QComboBox* ColorRampComboBox = nullptr;
    QTableWidget* pTableWidget2 = nullptr;
    QPushButton* buttonRange = nullptr;
    QPushButton* buttonOk = nullptr;
    QPushButton* buttonCancel = nullptr;

public slots:
    void valueFieldChanged(int index);
    void colorSchemeChanged(int index);
    void GraduateValueChanged(int index);
    void normalizationChanged(int index);
    void classesChanged(int index);
    void ColorRampChanged(int index);
    void PopulateGraduatedValues();
    void PopulateGraduatedColors();
    void RangeClicked();
    void FillColorButtonReleased();
    void Table1dblClicked(int row, int column);
    void Table2dblClicked(int row, int column);
    void Table1HeaderClicked(int section);
    void Table2ValueChanged(int row, int column);
    void showTypeChanged(int type);
    void accept() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildForm();
    void SetUpTable(QTableWidget* table, bool editableValues);
    void ColourCell(QTableWidget* table, int row, const QColor& color);
    void SetReadOnlyCell(int row, int column, const QString& text);
    static QTableWidgetItem* ReadOnlyItem(const QString& text);
    void PopulateUniqueTable();
    void PopulateGraduatedTable();
    void ComputeValueRange();
    // The range from the data again, then the breaks, colours and table.
    void ClassifyAnew();
    // A colour dialog for a colour cell (column 0); a valid choice colours it.
    void PickCellColour(QTableWidget* table, int row, int column);
    bool NumericField(int field) const;
    // The attribute field of a combo showing "None" first and then names.
    int FieldNamed(const QComboBox* combo) const;

    ZShapeData* m_layer;
    std::unique_ptr<ZSymbolData> m_working;
    QColor m_fillColor;
    bool m_descending = false;
    bool m_ready = false;
    bool m_filling = false;
};
