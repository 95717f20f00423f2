/*
 * Lets the user edit how a shape layer is drawn: one fill colour, a colour per distinct attribute
 * value, or a colour per numeric class. Edits go into m_working, a copy of the layer's symbology,
 * and into the two tables' cells; accept alone writes them to the layer, so cancelling changes
 * nothing there. On the graduated page a choice runs through value range, break values, class
 * colours and table, in that order, since each step reads the result of the one before. The
 * handlers that recompute do nothing while m_ready is false.
 */
#include "layers/shapefiles/shapesymboldialog.h"

#include "charts/colorramps.h"
#include "charts/xrangedialog.h"
#include "data/xmessagesink.h"
#include "layers/shapefiles/zshapedata.h"
#include "layers/shapefiles/zsymboldata.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
QString AppTitle()
{
    return XTreeState::Current().AppTitle();
}

// The attributes lie in one flat list, fieldCount entries to a record, so 12 entries with 4 fields
// make 3 rows. Without fields the count is 0, which also avoids a division by zero.
int RowCount(const ZShapeData& layer)
{
    return layer.fieldCount > 0 ? layer.attributes.size() / layer.fieldCount : 0;
}

// Surrounding blanks are dropped before parsing. Text that is no number, an empty value included,
// counts as 0.
double Number(const QString& text)
{
    return text.simplified().toDouble();
}
} // namespace

// The table's sort calls this, so "9" comes before "10", which a text comparison would reverse.
// Text that does not parse compares as 0.
bool NumericTableWidgetItem::operator<(const QTableWidgetItem& other) const
{
    return text().toDouble() < other.text().toDouble();
}

// The layer must already have a symbology, because it is copied here before anything else happens.
// The widgets are filled first and connected last, so setting their initial values starts no
// recomputation.
ShapeSymbolDialog::ShapeSymbolDialog(ZShapeData* layer, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_layer(layer), m_working(std::make_unique<ZSymbolData>(*layer->symbology))
{
    BuildForm();
    m_fillColor = m_layer->color;
    const ZSymbolData& stored = *m_layer->symbology;
    // A stored index outside the list is clamped, here and for the other combo boxes, so damaged
    // or outdated settings still select an existing entry.
    Show->setCurrentIndex(std::clamp(stored.mode, 0, 2));
    widgetStack->setCurrentIndex(Show->currentIndex());
    // The stack's change signal is not connected yet, so the button's state has to be set by hand;
    // showTypeChanged keeps it up to date later.
    buttonRange->setEnabled(stored.mode == ZSymbolData::GraduatedColors);
    singleSymbolLabel->setText(stored.label);

    // "None" takes index 0 and every field follows in layer order, so an index here is the field
    // number plus one. The stored uniqueField has the same form.
    valueFieldComboBox->addItem(tr("None"));
    for (const DbfField& field : m_layer->fields)
        valueFieldComboBox->addItem(QString::fromLatin1(field.name));
    valueFieldComboBox->setCurrentIndex(std::clamp(m_working->uniqueField, 0, valueFieldComboBox->count() - 1));
    ColorSchemeComboBox->addItems(ZSymbolData::SchemeNames());
    ColorSchemeComboBox->setCurrentIndex(std::clamp(m_working->colorScheme, 0, ZSymbolData::kSchemeCount - 1));
    PopulateUniqueTable();

    // Only numeric fields are offered, so an index in these two lists is not a field number. With
    // the fields NAME (text), POP (numeric), CODE (text) and AREA (numeric), AREA is entry 2 but
    // field 3; FieldNamed does the translation.
    for (QComboBox* combo : {GraduateValueComboBox, NormalizationComboBox}) {
        combo->addItem(tr("None"));
        for (int f = 0; f < int(m_layer->fields.size()); ++f)
            if (NumericField(f))
                combo->addItem(QString::fromLatin1(m_layer->fields[size_t(f)].name));
    }
    GraduateValueComboBox->setCurrentIndex(std::clamp(m_working->graduatedField, 0, GraduateValueComboBox->count() - 1));
    NormalizationComboBox->setCurrentIndex(
        std::clamp(m_working->normalizationField, 0, NormalizationComboBox->count() - 1));
    // The entries run from 0 without gaps, so the current index is itself the number of classes
    // and is read as such throughout.
    for (int n = 0; n <= 50; ++n)
        ClassesComboBox->addItem(QString::number(n));
    ClassesComboBox->setCurrentIndex(std::clamp(int(m_working->classCount), 0, 50));
    FillColorRampCombo();
    PopulateGraduatedTable();

    // Boxes connected through activated react to the user only, while those connected through
    // currentIndexChanged also react to changes made by code. That is why FillColorRampCombo has
    // to block signals when it rebuilds its list.
    connect(buttonRange, &QPushButton::released, this, &ShapeSymbolDialog::RangeClicked);
    connect(buttonFillColor, &QPushButton::released, this, &ShapeSymbolDialog::FillColorButtonReleased);
    connect(valueFieldComboBox, QOverload<int>::of(&QComboBox::activated), this, &ShapeSymbolDialog::valueFieldChanged);
    connect(ColorSchemeComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &ShapeSymbolDialog::colorSchemeChanged);
    connect(pTableWidget1, &QTableWidget::cellDoubleClicked, this, &ShapeSymbolDialog::Table1dblClicked);
    connect(pTableWidget1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &ShapeSymbolDialog::Table1HeaderClicked);
    connect(GraduateValueComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &ShapeSymbolDialog::GraduateValueChanged);
    connect(NormalizationComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &ShapeSymbolDialog::normalizationChanged);
    connect(ClassesComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ShapeSymbolDialog::classesChanged);
    connect(ColorRampComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ShapeSymbolDialog::ColorRampChanged);
    connect(pTableWidget2, &QTableWidget::cellDoubleClicked, this, &ShapeSymbolDialog::Table2dblClicked);
    connect(pTableWidget2, &QTableWidget::cellChanged, this, &ShapeSymbolDialog::Table2ValueChanged);
    connect(Show, QOverload<int>::of(&QComboBox::activated), widgetStack, &QStackedWidget::setCurrentIndex);
    // Show drives the stack and the stack calls showTypeChanged, which sets Show again. This makes
    // no loop, because activated is not emitted for a change made by code.
    connect(widgetStack, &QStackedWidget::currentChanged, this, &ShapeSymbolDialog::showTypeChanged);
    connect(buttonOk, &QPushButton::clicked, this, &ShapeSymbolDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &ShapeSymbolDialog::reject);
}

// Defined where ZSymbolData is a complete type, which the owning pointer m_working needs to delete
// its object.
ShapeSymbolDialog::~ShapeSymbolDialog() = default;

// Creates the widgets and their layout without data; the constructor fills them afterwards. Each
// widget gets a parent, directly or through its layout, and Qt deletes it with the dialog.
void ShapeSymbolDialog::BuildForm()
{
    setWindowTitle(tr("Symbology"));
    resize(601, 439);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(new QLabel(tr("Style:"), this));
    Show = new QComboBox(this);
    Show->setObjectName(QStringLiteral("Show"));
    // The order must match that of the pages added below and the mode values of ZSymbolData,
    // because one index serves as list entry, page number and stored mode.
    Show->addItems({tr("Single Symbol"), tr("Unique Values"), tr("Graduated Colors")});
    styleRow->addWidget(Show, 1);
    layout->addLayout(styleRow);
    widgetStack = new QStackedWidget(this);
    widgetStack->setObjectName(QStringLiteral("widgetStack"));
    layout->addWidget(widgetStack, 1);

    // Page 0: one symbol.
    auto* single = new QWidget(widgetStack);
    auto* singleLayout = new QVBoxLayout(single);
    auto* symbol = new QGroupBox(tr("Symbol"), single);
    auto* symbolRow = new QHBoxLayout(symbol);
    symbolRow->addWidget(new QLabel(tr("Color:"), symbol));
    frameFillColor = new QFrame(symbol);
    frameFillColor->setObjectName(QStringLiteral("frameFillColor"));
    frameFillColor->setMinimumSize(60, 20);
    frameFillColor->setFrameShape(QFrame::Box);
    frameFillColor->setAutoFillBackground(true);
    symbolRow->addWidget(frameFillColor);
    buttonFillColor = new QPushButton(QStringLiteral("..."), symbol);
    buttonFillColor->setObjectName(QStringLiteral("buttonFillColor"));
    symbolRow->addWidget(buttonFillColor);
    symbolRow->addStretch(1);
    singleLayout->addWidget(symbol);
    auto* legend = new QGroupBox(tr("Legend"), single);
    auto* legendRow = new QHBoxLayout(legend);
    legendRow->addWidget(new QLabel(tr("Label:"), legend));
    singleSymbolLabel = new QLineEdit(legend);
    singleSymbolLabel->setObjectName(QStringLiteral("singleSymbolLabel"));
    legendRow->addWidget(singleSymbolLabel, 1);
    singleLayout->addWidget(legend);
    singleLayout->addStretch(1);
    widgetStack->addWidget(single);

    // Page 1: unique values.
    auto* unique = new QWidget(widgetStack);
    auto* uniqueLayout = new QVBoxLayout(unique);
    auto* uniqueTop = new QHBoxLayout;
    auto* fields = new QGroupBox(tr("Fields"), unique);
    auto* fieldsRow = new QHBoxLayout(fields);
    valueFieldComboBox = new QComboBox(fields);
    valueFieldComboBox->setObjectName(QStringLiteral("valueFieldComboBox"));
    fieldsRow->addWidget(valueFieldComboBox);
    uniqueTop->addWidget(fields);
    auto* scheme = new QGroupBox(tr("Color Scheme"), unique);
    auto* schemeRow = new QHBoxLayout(scheme);
    ColorSchemeComboBox = new QComboBox(scheme);
    ColorSchemeComboBox->setObjectName(QStringLiteral("ColorSchemeComboBox"));
    schemeRow->addWidget(ColorSchemeComboBox);
    uniqueTop->addWidget(scheme);
    uniqueLayout->addLayout(uniqueTop);
    pTableWidget1 = new QTableWidget(unique);
    pTableWidget1->setObjectName(QStringLiteral("pTableWidget1"));
    SetUpTable(pTableWidget1, false);
    uniqueLayout->addWidget(pTableWidget1, 1);
    widgetStack->addWidget(unique);

    // Page 2: graduated colours.
    auto* graduated = new QWidget(widgetStack);
    auto* graduatedLayout = new QVBoxLayout(graduated);
    auto* graduatedTop = new QHBoxLayout;
    auto* graduatedFields = new QGroupBox(tr("Fields"), graduated);
    auto* graduatedGrid = new QGridLayout(graduatedFields);
    graduatedGrid->addWidget(new QLabel(tr("Value:"), graduatedFields), 0, 0);
    GraduateValueComboBox = new QComboBox(graduatedFields);
    GraduateValueComboBox->setObjectName(QStringLiteral("GraduateValueComboBox"));
    graduatedGrid->addWidget(GraduateValueComboBox, 0, 1);
    graduatedGrid->addWidget(new QLabel(tr("Normalization:"), graduatedFields), 1, 0);
    NormalizationComboBox = new QComboBox(graduatedFields);
    NormalizationComboBox->setObjectName(QStringLiteral("NormalizationComboBox"));
    graduatedGrid->addWidget(NormalizationComboBox, 1, 1);
    graduatedTop->addWidget(graduatedFields);
    auto* classification = new QGroupBox(tr("Classification"), graduated);
    auto* classGrid = new QGridLayout(classification);
    classGrid->addWidget(new QLabel(tr("Classes:"), classification), 0, 0);
    ClassesComboBox = new QComboBox(classification);
    ClassesComboBox->setObjectName(QStringLiteral("ClassesComboBox"));
    classGrid->addWidget(ClassesComboBox, 0, 1);
    classGrid->addWidget(new QLabel(tr("Color Ramp:"), classification), 1, 0);
    ColorRampComboBox = new QComboBox(classification);
    ColorRampComboBox->setObjectName(QStringLiteral("ColorRampComboBox"));
    // FillColorRampCombo derives the icon width from this box, so the minimum of 150 leaves icons
    // of at least 132 pixels once the box is laid out.
    ColorRampComboBox->setMinimumWidth(150);
    classGrid->addWidget(ColorRampComboBox, 1, 1);
    graduatedTop->addWidget(classification, 1);
    graduatedLayout->addLayout(graduatedTop);
    pTableWidget2 = new QTableWidget(graduated);
    pTableWidget2->setObjectName(QStringLiteral("pTableWidget2"));
    SetUpTable(pTableWidget2, true);
    graduatedLayout->addWidget(pTableWidget2, 1);
    widgetStack->addWidget(graduated);

    auto* buttons = new QHBoxLayout;
    buttonRange = new QPushButton(tr("&Range"), this);
    buttonRange->setObjectName(QStringLiteral("buttonRange"));
    buttonRange->setShortcut(QKeySequence(tr("Alt+R")));
    buttons->addWidget(buttonRange);
    buttons->addStretch(1);
    buttonOk = new QPushButton(tr("&OK"), this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setDefault(true);
    buttons->addWidget(buttonOk);
    buttonCancel = new QPushButton(tr("&Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);
}

// The column count comes first and the labels second, since setting the labels creates the header
// items that the loop then aligns.
void ShapeSymbolDialog::SetUpTable(QTableWidget* table, bool editableValues)
{
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({tr("Symbol"), tr("Value")});
    for (int c = 0; c < 2; ++c)
        table->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setColumnWidth(0, 80);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(false);
    // Even in the editable table the colour cells stay closed to editing, because ColourCell gives
    // them no editable flag. A double click there is left to the colour picker.
    table->setEditTriggers(editableValues ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

// Out-of-range numbers, such as the -1 that stands for "None", are answered with false, so callers
// need not check first. Types 'N' and 'F' count as numeric.
bool ShapeSymbolDialog::NumericField(int field) const
{
    if (field < 0 || field >= int(m_layer->fields.size()))
        return false;
    const char type = m_layer->fields[size_t(field)].type;
    return type == 'N' || type == 'F';
}

// The colour is kept only as the cell's background, which PickCellColour changes and accept reads
// back. The table takes ownership of the new item and deletes the one it replaces.
void ShapeSymbolDialog::ColourCell(QTableWidget* table, int row, const QColor& color)
{
    auto* cell = new QTableWidgetItem;
    cell->setFlags(Qt::ItemIsEnabled);
    cell->setBackground(color);
    table->setItem(row, 0, cell);
}

// The caller owns the item until it is put into a table.
QTableWidgetItem* ShapeSymbolDialog::ReadOnlyItem(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled);
    cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return cell;
}

void ShapeSymbolDialog::SetReadOnlyCell(int row, int column, const QString& text)
{
    pTableWidget1->setItem(row, column, ReadOnlyItem(text));
    pTableWidget1->resizeRowToContents(row);
    pTableWidget1->showRow(row);
}

// --- Algorithms -------------------------------------------------------------------

bool ShapeSymbolDialog::DistinctValues(const ZShapeData& layer, int field, QStringList* values)
{
    values->clear();
    QSet<QString> seen;
    const int rows = RowCount(layer);
    for (int r = 0; r < rows; ++r) {
        const QString value = layer.AttributeValue(field, r);
        // Repeats are skipped before the limit is tested, so a table with exactly kUniqueLimit
        // distinct values passes however many records it has.
        if (seen.contains(value))
            continue;
        if (values->size() >= kUniqueLimit)
            return false;
        seen.insert(value);
        values->append(value);
    }
    return true;
}

// Spreads the breaks evenly with both ends included: 0 to 100 in 5 classes has a step of 100 / 4 =
// 25 and gives 0, 25, 50, 75, 100. The texts carry 6 significant digits, so 1234567 becomes
// "1.23457e+06". No classes give an empty list.
QStringList ShapeSymbolDialog::BreakValues(double lo, double hi, int classes, bool logarithmic)
{
    QStringList values;
    if (classes <= 0)
        return values;
    // Even steps in the exponent: 1 to 1000 in 4 classes has a step of 3 / 3 = 1 and gives 1, 10,
    // 100, 1000. A logarithm needs positive ends, so a range that touches or crosses zero falls
    // through to the linear breaks.
    if (logarithmic && lo > 0 && hi > 0) {
        const double step = classes > 1 ? (std::log10(hi) - std::log10(lo)) / (classes - 1) : 0.0;
        for (int i = 0; i < classes - 1; ++i)
            values << QString::number(std::pow(10.0, std::log10(lo) + i * step), 'g', 6);
        // The upper end is written from hi itself rather than through log10 and pow, so rounding
        // cannot shift it. With a single class the loop does not run and this is the only value.
        values << QString::number(hi, 'g', 6);
        return values;
    }
    // A single class would divide by zero; with a step of 0 it gets lo as its value.
    const double step = classes < 2 ? 0.0 : (hi - lo) / (classes - 1);
    for (int i = 0; i < classes; ++i)
        values << QString::number(lo + i * step, 'g', 6);
    return values;
}

// Places class i at i / classes along the ramp and blends the two stops around that point. Black
// to white in 4 classes gives positions 0, 0.25, 0.5 and 0.75 and grey levels 0, 63, 127 and 191,
// fractions being cut off. The position stays below 1, so the first class has the first stop's
// colour and the last class stops short of the final one.
QList<QColor> ShapeSymbolDialog::RampClassColors(const QList<QColor>& stops, int classes)
{
    QList<QColor> colors;
    if (stops.isEmpty())
        return colors;
    // One stop leaves no segment to blend in, and the segment width below would divide by zero.
    if (stops.size() == 1) {
        for (int i = 0; i < classes; ++i)
            colors << stops.first();
        return colors;
    }
    const int segments = stops.size() - 1;
    const float width = 1.0f / float(segments);
    for (int i = 0; i < classes; ++i) {
        const float t = float(i) / float(classes);
        float lower = 0.0f;
        // The preset is the end of the last segment. It applies if the summed float widths fall
        // slightly short of t and no segment matches.
        int chosen = segments - 1;
        float u = 1.0f;
        for (int j = 0; j < segments; ++j) {
            const float upper = lower + width;
            // Both ends belong to the segment, so a position exactly on an inner stop is taken by
            // the earlier segment with u = 1, which yields that stop's own colour.
            if (lower <= t && t <= upper) {
                chosen = j;
                u = (t - lower) / (upper - lower);
                break;
            }
            lower = upper;
        }
        const QColor& a = stops.at(chosen);
        const QColor& b = stops.at(chosen + 1);
        colors << QColor(int(float(a.red()) + float(b.red() - a.red()) * u),
                         int(float(a.green()) + float(b.green() - a.green()) * u),
                         int(float(a.blue()) + float(b.blue() - a.blue()) * u), 255);
    }
    return colors;
}

// A negative normalization means none. Records whose divisor is 0 keep their undivided value: 10
// and 30 with divisors 2 and 0 give the range 5 to 30. A layer without records gives 0 and 0.
void ShapeSymbolDialog::ValueRange(const ZShapeData& layer, int field, int normalization, double* lo, double* hi)
{
    *lo = *hi = 0;
    const int rows = RowCount(layer);
    for (int r = 0; r < rows; ++r) {
        double v = Number(layer.AttributeValue(field, r));
        if (normalization >= 0) {
            const double n = Number(layer.AttributeValue(normalization, r));
            if (n != 0)
                v /= n;
        }
        // The first record sets both ends; otherwise the initial 0 would stay as the minimum of
        // data that is all positive.
        if (r == 0 || v < *lo)
            *lo = v;
        if (r == 0 || v > *hi)
            *hi = v;
    }
}

// --- The form's steps -------------------------------------------------------------

int ShapeSymbolDialog::FieldNamed(const QComboBox* combo) const
{
    if (combo->currentIndex() <= 0)
        return -1;
    const QString name = combo->currentText();
    for (int f = 0; f < int(m_layer->fields.size()); ++f)
        if (QString::fromLatin1(m_layer->fields[size_t(f)].name) == name)
            return f;
    return -1;
}

int ShapeSymbolDialog::GraduatedFieldIndex() const
{
    return FieldNamed(GraduateValueComboBox);
}

int ShapeSymbolDialog::NormalizationFieldIndex() const
{
    return FieldNamed(NormalizationComboBox);
}

// Rebuilds the list because the ramp icons are drawn to the box's current width, which changes
// with the dialog's size and may settle only when the page is shown.
void ShapeSymbolDialog::FillColorRampCombo()
{
    // Clearing and refilling changes the current index several times; unblocked, each change would
    // recolour the classes through ColorRampChanged.
    const bool blocked = ColorRampComboBox->blockSignals(true);
    ColorRampComboBox->clear();
    const QSize icon(std::max(1, ColorRampComboBox->width() - 18), 15);
    ColorRampComboBox->setIconSize(icon);
    // User input stays queued while other pending events run, so no click reaches the box while
    // its list is empty.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // One entry per ramp number, in order, so the list index can go straight to GetColorRamp and
    // into the stored colorRamp.
    for (int ramp = 0; ramp <= 57; ++ramp) {
        std::unique_ptr<QPixmap> pixmap(CreateColorRampPixmap(icon.width(), icon.height(), GetColorRamp(ramp)));
        ColorRampComboBox->addItem(pixmap ? QIcon(*pixmap) : QIcon(), QString());
    }
    if (m_working->colorRamp >= 0 && m_working->colorRamp <= 57)
        ColorRampComboBox->setCurrentIndex(m_working->colorRamp);
    ColorRampComboBox->blockSignals(blocked);
}

void ShapeSymbolDialog::ShowFillColor()
{
    QPalette palette = frameFillColor->palette();
    palette.setColor(QPalette::Window, m_fillColor);
    frameFillColor->setPalette(palette);
}

// Shows the working copy's values and colours, paired by index, and then sorts the rows. From then
// on the row order can differ from the lists in m_working, but each colour moves with its value.
void ShapeSymbolDialog::PopulateUniqueTable()
{
    // With sorting switched on, a row could move as soon as its value is set, and the next cells
    // would land in the wrong rows.
    pTableWidget1->setSortingEnabled(false);
    pTableWidget1->setRowCount(0);
    const bool numeric = NumericField(m_working->uniqueField - 1);
    pTableWidget1->setRowCount(m_working->uniqueValues.size());
    for (int i = 0; i < m_working->uniqueValues.size(); ++i) {
        // A colour list shorter than the value list leaves the remaining rows white.
        ColourCell(pTableWidget1, i, m_working->uniqueColors.value(i, Qt::white));
        const QString value = m_working->uniqueValues.at(i).simplified();
        if (numeric) {
            auto* cell = new NumericTableWidgetItem(value);
            cell->setFlags(Qt::ItemIsEnabled);
            pTableWidget1->setItem(i, 1, cell);
        } else {
            pTableWidget1->setItem(i, 1, ReadOnlyItem(value));
        }
    }
    // The rows are new, so each is shown; one pass over the vertical header
    // sizes every row to its contents (row by row, each resize walks the
    // header's sections again).
    if (!numeric)
        pTableWidget1->resizeRowsToContents();
    pTableWidget1->sortItems(1, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Rereads the layer's values for the chosen field and rebuilds the table from them. "None" and a
// field with too many values both end with an empty table, which accept refuses for this style.
void ShapeSymbolDialog::valueFieldChanged(int index)
{
    if (!m_ready)
        return;
    pTableWidget1->setRowCount(0);
    m_working->uniqueField = index;
    if (index <= 0) {
        m_working->SetUniqueValues({});
        return;
    }
    QStringList values;
    if (!DistinctValues(*m_layer, index - 1, &values)) {
        XMessageSink::Show(XMessageSink::Warning,
                           tr("The number of unique values exceeds the limitation of %1.\n\n").arg(kUniqueLimit),
                           AppTitle());
        m_working->SetUniqueValues({});
        return;
    }
    // Sorting makes the order independent of the order of the records. It is a text order, "10"
    // before "9"; for numeric fields the table sorts by number afterwards.
    std::sort(values.begin(), values.end());
    m_working->SetUniqueValues(values);
    PopulateUniqueTable();
}

// The scheme has to be set before the values are handed over again. The table is rebuilt on the
// way, so colours picked by hand in its cells are lost.
void ShapeSymbolDialog::colorSchemeChanged(int index)
{
    if (!m_ready)
        return;
    m_working->colorScheme = index;
    valueFieldChanged(valueFieldComboBox->currentIndex());
}

// A pair of zeros stands for a range not yet known, and only such a pair is filled in. A class
// range chosen in the range dialog therefore survives unless ClassifyAnew resets it.
void ShapeSymbolDialog::ComputeValueRange()
{
    const int field = GraduatedFieldIndex();
    if (field < 0)
        return;
    double lo = 0, hi = 0;
    ValueRange(*m_layer, field, NormalizationFieldIndex(), &lo, &hi);
    if (m_working->classMinimum == 0 && m_working->classMaximum == 0) {
        m_working->classMinimum = lo;
        m_working->classMaximum = hi;
    }
    if (m_working->dataMinimum == 0 && m_working->dataMaximum == 0) {
        m_working->dataMinimum = lo;
        m_working->dataMaximum = hi;
    }
}

// Choosing "None" only empties the table; the working copy keeps the previous field and its
// breaks.
void ShapeSymbolDialog::GraduateValueChanged(int index)
{
    if (!m_ready)
        return;
    if (index <= 0) {
        pTableWidget2->setRowCount(0);
        return;
    }
    m_working->graduatedField = index;
    m_working->graduatedFieldName = GraduateValueComboBox->currentText();
    ClassifyAnew();
}

void ShapeSymbolDialog::normalizationChanged(int)
{
    if (m_ready)
        ClassifyAnew();
}

// A new field or divisor makes the old ranges meaningless, so both are set to the zeros that
// ComputeValueRange takes as unknown. The breaks need the new range, and the table needs breaks
// and colours.
void ShapeSymbolDialog::ClassifyAnew()
{
    m_working->classMinimum = m_working->classMaximum = 0;
    m_working->dataMinimum = m_working->dataMaximum = 0;
    ComputeValueRange();
    PopulateGraduatedValues();
    PopulateGraduatedColors();
    PopulateGraduatedTable();
}

// The range is left alone, so limits set through the range dialog also apply to the new number of
// classes.
void ShapeSymbolDialog::classesChanged(int)
{
    if (!m_ready)
        return;
    PopulateGraduatedValues();
    PopulateGraduatedColors();
    PopulateGraduatedTable();
}

void ShapeSymbolDialog::ColorRampChanged(int)
{
    if (!m_ready)
        return;
    PopulateGraduatedColors();
    PopulateGraduatedTable();
}

// Each break gets its shown flag set to 1, which keeps both lists the same length. Without a
// graduated field the previous breaks stay.
void ShapeSymbolDialog::PopulateGraduatedValues()
{
    if (GraduatedFieldIndex() < 0)
        return;
    const int classes = ClassesComboBox->currentIndex();
    m_working->classValues = BreakValues(m_working->classMinimum, m_working->classMaximum, classes,
                                         m_working->logarithmic != 0);
    m_working->classShown.clear();
    for (int i = 0; i < m_working->classValues.size(); ++i)
        m_working->classShown << 1;
}

// A ramp without stops leaves the previous class colours in place.
void ShapeSymbolDialog::PopulateGraduatedColors()
{
    const QList<QColor> stops = GetColorRamp(ColorRampComboBox->currentIndex());
    if (stops.isEmpty())
        return;
    m_working->classColors = RampClassColors(stops, ClassesComboBox->currentIndex());
}

void ShapeSymbolDialog::PopulateGraduatedTable()
{
    if (GraduatedFieldIndex() < 0)
        return;
    // Each setItem would otherwise emit cellChanged, and Table2ValueChanged would sort the
    // half-filled table, moving rows that are still being written.
    const bool blocked = pTableWidget2->blockSignals(true);
    const int rows = ClassesComboBox->currentIndex();
    pTableWidget2->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        ColourCell(pTableWidget2, i, m_working->classColors.value(i, Qt::white));
        pTableWidget2->setItem(i, 1, new NumericTableWidgetItem(m_working->classValues.value(i)));
    }
    pTableWidget2->blockSignals(blocked);
}

// The class limits are offered for editing, with the data's own range as defaults. Nothing in the
// working copy changes unless the dialog is accepted; then breaks, colours and table follow the
// new limits and scale.
void ShapeSymbolDialog::RangeClicked()
{
    XRangeDialog range(this);
    range.Min = m_working->classMinimum;
    range.Max = m_working->classMaximum;
    range.DefaultMin = m_working->dataMinimum;
    range.DefaultMax = m_working->dataMaximum;
    range.useLogScale->setChecked(m_working->logarithmic != 0);
    range.setup();
    if (range.exec() != QDialog::Accepted)
        return;
    m_working->classMinimum = range.Min;
    m_working->classMaximum = range.Max;
    m_working->logarithmic = range.useLogScale->isChecked() ? 1 : 0;
    if (!m_ready)
        return;
    PopulateGraduatedValues();
    PopulateGraduatedColors();
    PopulateGraduatedTable();
}

void ShapeSymbolDialog::FillColorButtonReleased()
{
    const QColor chosen = QColorDialog::getColor(m_fillColor, this);
    // A cancelled colour dialog returns an invalid colour, and the old one stays. A chosen colour
    // reaches the layer only in accept.
    if (!chosen.isValid())
        return;
    m_fillColor = chosen;
    ShowFillColor();
}

// Changes the cell alone and not m_working, so a later refill of the table replaces the pick.
// Clicks in the value column are ignored.
void ShapeSymbolDialog::PickCellColour(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* cell = column == 0 ? table->item(row, 0) : nullptr;
    if (!cell)
        return;
    const QColor chosen = QColorDialog::getColor(cell->background().color(), this);
    if (chosen.isValid())
        cell->setBackground(chosen);
}

void ShapeSymbolDialog::Table1dblClicked(int row, int column)
{
    PickCellColour(pTableWidget1, row, column);
}

void ShapeSymbolDialog::Table2dblClicked(int row, int column)
{
    PickCellColour(pTableWidget2, row, column);
}

void ShapeSymbolDialog::Table1HeaderClicked(int section)
{
    if (section != 1)
        return;
    // The direction is remembered, so PopulateUniqueTable sorts the next field's values the same
    // way.
    m_descending = !m_descending;
    pTableWidget1->sortItems(1, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Keeps the breaks ascending after an edit, each colour moving with its value: with 0, 25 and 50,
// changing 25 to 60 gives 0, 50, 60, and the edited row's colour is now last. The edit lives only
// in the table until accept.
void ShapeSymbolDialog::Table2ValueChanged(int, int column)
{
    const bool blocked = pTableWidget2->blockSignals(true);
    pTableWidget2->sortItems(column, Qt::AscendingOrder);
    pTableWidget2->blockSignals(blocked);
}

// Runs for each page change. The ramp icons are redrawn because the box on a page not shown before
// may only now have its real width.
void ShapeSymbolDialog::showTypeChanged(int type)
{
    buttonRange->setEnabled(type == ZSymbolData::GraduatedColors);
    Show->setCurrentIndex(type);
    FillColorRampCombo();
}

void ShapeSymbolDialog::resizeEvent(QResizeEvent* event)
{
    FillColorRampCombo();
    QDialog::resizeEvent(event);
}

// Both checks come before the first write, so a refused OK leaves the layer as it was and the
// dialog open. After that the settings of all three styles are stored, not just those of the
// chosen one.
void ShapeSymbolDialog::accept()
{
    const int style = Show->currentIndex();
    if (style == ZSymbolData::UniqueValues && pTableWidget1->rowCount() == 0) {
        XMessageSink::Show(XMessageSink::Warning, tr("The table of unique values may not be empty.\n"), AppTitle());
        return;
    }
    if (style == ZSymbolData::GraduatedColors && pTableWidget2->rowCount() == 0) {
        XMessageSink::Show(XMessageSink::Warning, tr("The table of graduated colors may not be empty.\n"),
                           AppTitle());
        return;
    }
    ZSymbolData& stored = *m_layer->symbology;
    stored.mode = style;
    stored.label = singleSymbolLabel->text();
    stored.colorScheme = ColorSchemeComboBox->currentIndex();
    stored.uniqueField = valueFieldComboBox->currentIndex();
    m_layer->color = m_fillColor;
    stored.uniqueValues.clear();
    stored.uniqueColors.clear();
    stored.uniqueShown.clear();
    // Read from the table rather than from m_working, because colours picked by hand exist only in
    // the cells. The rows are stored in their displayed order, and each is marked as shown.
    for (int r = 0; r < pTableWidget1->rowCount(); ++r) {
        const QTableWidgetItem* colour = pTableWidget1->item(r, 0);
        const QTableWidgetItem* value = pTableWidget1->item(r, 1);
        stored.uniqueColors << (colour ? colour->background().color() : QColor(Qt::white));
        stored.uniqueValues << (value ? value->text() : QString());
        stored.uniqueShown << 1;
    }
    stored.uniqueCount = uint(stored.uniqueValues.size());
    stored.graduatedField = GraduateValueComboBox->currentIndex();
    stored.graduatedFieldName = GraduateValueComboBox->currentText();
    stored.normalizationField = NormalizationComboBox->currentIndex();
    stored.normalizationFieldName = NormalizationComboBox->currentText();
    stored.classCount = uint(ClassesComboBox->currentIndex());
    stored.colorRamp = ColorRampComboBox->currentIndex();
    // No widget of this form holds the limits, so they come from the working copy.
    stored.classMinimum = m_working->classMinimum;
    stored.classMaximum = m_working->classMaximum;
    // The scale and the data range chosen here are kept too, so the next
    // opening shows and computes with them.
    stored.logarithmic = m_working->logarithmic;
    stored.dataMinimum = m_working->dataMinimum;
    stored.dataMaximum = m_working->dataMaximum;
    // The rows hold the edited breaks and picked colours, so they replace the stored lists. An
    // empty table sets the class count to 0, whatever the box says, and leaves the stored lists
    // untouched.
    if (pTableWidget2->rowCount() > 0) {
        stored.classValues.clear();
        stored.classColors.clear();
        stored.classShown.clear();
        for (int r = 0; r < pTableWidget2->rowCount(); ++r) {
            const QTableWidgetItem* colour = pTableWidget2->item(r, 0);
            const QTableWidgetItem* value = pTableWidget2->item(r, 1);
            stored.classColors << (colour ? colour->background().color() : QColor(Qt::white));
            stored.classValues << (value ? value->text() : QString());
            stored.classShown << 1;
        }
    } else {
        stored.classCount = 0;
    }
    stored.singleShown = 1;
    QDialog::accept();
}
