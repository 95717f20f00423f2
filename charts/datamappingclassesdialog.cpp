#include "charts/datamappingclassesdialog.h"

#include "charts/backgrounddelegate.h"
#include "charts/classificationdialog.h"
#include "charts/colorramps.h"
#include "data/xmessagesink.h"
#include "map/ensurewidgetonscreen.h"
#include "store/xdocumentstate.h"

#include <QColorDialog>
#include <QDataStream>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QPixmap>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTableWidgetItem>

#include <memory>

namespace {
const QString kGeometryGroup = QStringLiteral("DataMappingClassesDialogGeometry");
const QString kClassFileHeader = QStringLiteral("ClassificationParameters");
// The class counts the Classify dialog offers.
constexpr int kFewestClasses = 2;
constexpr int kMostClasses = 49;
} // namespace

DataMappingClassesDialog::DataMappingClassesDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    setupUi(this);
    table->setItemDelegate(new BackgroundDelegate(table));
    table->setStyleSheet(QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black"));
    ColorRampComboBox->setCurrentIndex(-1);
    connect(ColorRampComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DataMappingClassesDialog::ColorRampChanged);
    connect(pbOK, &QPushButton::clicked, this, &DataMappingClassesDialog::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DataMappingClassesDialog::reject);
    connect(pbCancel_2, &QPushButton::clicked, this, &DataMappingClassesDialog::ClassifyClicked);
    connect(pushButton, &QPushButton::clicked, this, &DataMappingClassesDialog::AddClicked);
    connect(pushButton_2, &QPushButton::clicked, this, &DataMappingClassesDialog::DeleteClicked);
    connect(pbSave, &QPushButton::clicked, this, &DataMappingClassesDialog::SaveParameter);
    connect(pbImport, &QPushButton::clicked, this, &DataMappingClassesDialog::ReadParameter);
    connect(table, &QTableWidget::cellDoubleClicked, this, &DataMappingClassesDialog::CellDoubleClicked);
    connect(table, &QTableWidget::cellChanged, this, &DataMappingClassesDialog::CellChanged);

    askValue = [this](double* value) {
        bool ok = false;
        *value = QInputDialog::getDouble(this, QStringLiteral("Add Value"), QStringLiteral("Enter Value:"), 0, -1e20,
                                         1e20, 6, &ok);
        return ok;
    };
    askColor = [](const QColor& current) { return QColorDialog::getColor(current, nullptr, QString()); };
    askFileName = [this](bool forSaving) {
        return forSaving ? QFileDialog::getSaveFileName(this, QStringLiteral("Save File"), QString(),
                                                        QStringLiteral("All files (*.*)"))
                         : QFileDialog::getOpenFileName(this, QStringLiteral("Open File"), QString(),
                                                        QStringLiteral("All files (*.*)"));
    };
}

DataMappingClassesDialog::~DataMappingClassesDialog() = default;

void DataMappingClassesDialog::languageChange()
{
    retranslateUi(this);
}

void DataMappingClassesDialog::SetClassificationParameters(const ClassificationParameters& parameters)
{
    m_parameters = parameters;
    SetupColorRampComboBox();
    {
        // Not yet visible, so selecting the ramp does not recolour.
        const QSignalBlocker blocker(ColorRampComboBox);
        ColorRampComboBox->setCurrentIndex(m_parameters.ColorRamp);
    }
    UpdateTable();
    initialize();
    m_setUp = true;
}

void DataMappingClassesDialog::SetupColorRampComboBox()
{
    ColorRampComboBox->clear();
    const int width = qMax(1, ColorRampComboBox->width() - 20);
    ColorRampComboBox->setIconSize(QSize(width, 15));
    for (int ramp = 0; ramp < 58; ++ramp) {
        std::unique_ptr<QPixmap> picture(CreateColorRampPixmap(width, 15, GetColorRamp(ramp)));
        ColorRampComboBox->addItem(QIcon(*picture), QString());
    }
}

void DataMappingClassesDialog::UpdateTable()
{
    const QSignalBlocker blocker(table);
    table->clearContents();
    table->setRowCount(m_parameters.Classes.size());
    int row = 0;
    for (auto it = m_parameters.Classes.cbegin(); it != m_parameters.Classes.cend(); ++it, ++row) {
        auto* colorItem = new QTableWidgetItem();
        colorItem->setBackground(it.value());
        colorItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table->setItem(row, 0, colorItem);
        table->setItem(row, 1, new QTableWidgetItem(QString::number(it.key(), 'g', 6)));
    }
}

void DataMappingClassesDialog::ColorRampChanged(int index)
{
    if (!isVisible() || index == m_parameters.ColorRamp)
        return;
    m_parameters.ColorRamp = index;
    RecolorClasses();
    UpdateTable();
}

void DataMappingClassesDialog::RecolorClasses()
{
    if (ColorRampComboBox->count() == 0)
        return;
    const QList<QColor> stops = GetColorRamp(ColorRampComboBox->currentIndex());
    if (stops.isEmpty())
        return;
    const int n = m_parameters.Classes.size();
    QMultiMap<double, QColor> recoloured;
    // Walk from the top so that equal values keep their order when inserted
    // again (the latest insertion comes first).
    int i = n - 1;
    for (auto it = m_parameters.Classes.cend(); it != m_parameters.Classes.cbegin(); --i) {
        --it;
        // A single class takes the first stop (its position 0 / 0 has none).
        const QColor color = n > 1 ? ColorAlongRamp(stops, float(i) / float(n - 1)) : stops.first();
        recoloured.insert(it.key(), color);
    }
    // The classes stay in ascending order of value, as the table shows them.
    m_parameters.Classes = recoloured;
}

void DataMappingClassesDialog::ClassifyClicked()
{
    if (!isVisible())
        return;
    ClassificationDialog dialog(m_parameters, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_parameters = dialog.Parameters();
    m_parameters.ClassifyEqualInterval();
    UpdateTable();
}

bool DataMappingClassesDialog::ClassAt(int row, double* value, QColor* color) const
{
    if (row < 0 || row >= m_parameters.Classes.size())
        return false;
    auto it = m_parameters.Classes.cbegin();
    std::advance(it, row);
    *value = it.key();
    *color = it.value();
    return true;
}

void DataMappingClassesDialog::RemoveClass(double value, const QColor& color)
{
    m_parameters.Classes.remove(value, color);
}

void DataMappingClassesDialog::AddClicked()
{
    double v = 0;
    if (!askValue || !askValue(&v))
        return;
    QMultiMap<double, QColor>& classes = m_parameters.Classes;
    QColor color;
    if (classes.isEmpty()) {
        color = QColor(200, 200, 0);
    } else {
        // The values shown are what the user compares with.
        const double first = table->item(0, 1) ? table->item(0, 1)->text().toDouble() : classes.firstKey();
        const int last = table->rowCount() - 1;
        const double lastShown = table->item(last, 1) ? table->item(last, 1)->text().toDouble() : classes.lastKey();
        if (v <= first) {
            color = classes.cbegin().value();
        } else if (v >= lastShown) {
            color = (--classes.cend()).value();
        } else {
            auto lower = classes.cbegin();
            for (auto upper = std::next(lower); upper != classes.cend(); ++lower, ++upper) {
                if (lower.key() <= v && v <= upper.key()) {
                    const QColor a = lower.value();
                    const QColor b = upper.value();
                    color = QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2, 255);
                    break;
                }
            }
            if (!color.isValid())
                color = (--classes.cend()).value();
        }
    }
    classes.insert(v, color);
    // The new entry comes first among equal values: its position is the
    // number of classes below it.
    int position = 0;
    for (auto it = classes.cbegin(); it != classes.cend() && it.key() < v; ++it)
        ++position;
    m_parameters.ClassVisible.insert(qMin(position, m_parameters.ClassVisible.size()), true);
    UpdateTable();
}

void DataMappingClassesDialog::DeleteClicked()
{
    const QList<QTableWidgetItem*> selected = table->selectedItems();
    if (!selected.isEmpty()) {
        const int row = selected.first()->row();
        double value = 0;
        QColor color;
        if (ClassAt(row, &value, &color)) {
            RemoveClass(value, color);
            if (row < m_parameters.ClassVisible.size())
                m_parameters.ClassVisible.removeAt(row);
        }
    }
    UpdateTable();
}

void DataMappingClassesDialog::CellChanged(int row, int column)
{
    if (column != 1)
        return;
    double oldValue = 0;
    QColor color;
    if (!ClassAt(row, &oldValue, &color))
        return;
    const QTableWidgetItem* item = table->item(row, 1);
    const double value = item ? item->text().toDouble() : 0.0;
    RemoveClass(oldValue, color);
    m_parameters.Classes.insert(value, color);
    UpdateTable();
}

void DataMappingClassesDialog::CellDoubleClicked(int row, int column)
{
    if (column != 0)
        return;
    double value = 0;
    QColor oldColor;
    if (!ClassAt(row, &value, &oldColor) || !askColor)
        return;
    const QColor chosen = askColor(oldColor);
    if (!chosen.isValid())
        return;
    RemoveClass(value, oldColor);
    m_parameters.Classes.insert(value, chosen);
    if (QTableWidgetItem* item = table->item(row, 0))
        item->setBackground(chosen);
}

void DataMappingClassesDialog::initialize()
{
    RestoreWidgetGeometry(this, kGeometryGroup);
}

void DataMappingClassesDialog::accept()
{
    SaveWidgetGeometry(this, kGeometryGroup);
    XDialog::accept();
}

void DataMappingClassesDialog::Warn(const QString& text)
{
    const XDocumentState* state = XDocumentState::Installed();
    XMessageSink::Show(XMessageSink::Warning, text, state ? state->appTitle : QStringLiteral("Quillmere Explorer"));
}

bool DataMappingClassesDialog::WriteClassFile(const QString& path, const ClassificationParameters& parameters,
                                              QString* message)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *message = QStringLiteral("Could not open the selected file for writing.\n");
        return false;
    }
    QDataStream out(&file);
    out << kClassFileHeader << parameters;
    if (out.status() != QDataStream::Ok || !file.flush()) {
        *message = QStringLiteral("Could not write the selected file.\n");
        return false;
    }
    return true;
}

bool DataMappingClassesDialog::ReadClassFile(const QString& path, ClassificationParameters& parameters,
                                             QString* message)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *message = QStringLiteral("Could not open the selected file for reading. Please check whether the file is "
                                  "being used by other applications.\n\n");
        return false;
    }
    QDataStream in(&file);
    QString header;
    in >> header;
    // A file that breaks off is refused whole, so nothing half read replaces
    // the classes the user has.
    ClassificationParameters read = parameters;
    if (header == kClassFileHeader)
        in >> read;
    if (header != kClassFileHeader || in.status() != QDataStream::Ok
        || read.ClassVisible.size() != read.Classes.size()) {
        *message = QStringLiteral("The selected file does not contain valid data.\n\n");
        return false;
    }
    if (read.NumberOfClasses < kFewestClasses || read.NumberOfClasses > kMostClasses) {
        *message = QStringLiteral("The selected file asks for %1 classes; the number of classes must be between "
                                  "%2 and %3.\n\n")
                       .arg(read.NumberOfClasses)
                       .arg(kFewestClasses)
                       .arg(kMostClasses);
        return false;
    }
    parameters = read;
    return true;
}

void DataMappingClassesDialog::SaveParameter()
{
    const QString path = askFileName ? askFileName(true) : QString();
    if (path.isEmpty())
        return;
    QString message;
    if (!WriteClassFile(path, m_parameters, &message))
        Warn(message);
}

void DataMappingClassesDialog::ReadParameter()
{
    const QString path = askFileName ? askFileName(false) : QString();
    if (path.isEmpty())
        return;
    QString message;
    if (!ReadClassFile(path, m_parameters, &message))
        Warn(message);
    UpdateTable();
}

void DataMappingClassesDialog::resizeEvent(QResizeEvent* event)
{
    if (m_setUp) {
        const QSignalBlocker blocker(ColorRampComboBox);
        const int selected = ColorRampComboBox->currentIndex();
        SetupColorRampComboBox();
        ColorRampComboBox->setCurrentIndex(selected >= 0 ? selected : (ColorRampComboBox->count() > 0 ? 0 : -1));
    }
    XDialog::resizeEvent(event);
}
