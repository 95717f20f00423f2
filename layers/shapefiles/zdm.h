#pragma once
// The data object of a data map: one measured quantity per site (a water,
// soil or soil-gas parameter of one analyte, groundwater production, level
// elevation or depth to water) that the data service aggregates over a time
// span for every well or surface-water station inside an area. It keeps the
// set-up dialog's choices, downloads the sites in pages, keeps one
// DataMappingRecord per site in the map's units, looks values up in its
// classes, fills the layer's attribute table, writes a tab-separated export
// and streams itself into documents (version "1.07"; the sites are fetched
// again when a document is opened).
//
// Library quillmere_datamaps. The application is reached through
// XDataMapsState. Errors: nothing throws; a download that fails returns
// false and keeps what it had; what the user must read goes to XMessageSink.

#include "charts/classificationparameters.h"
#include "data/zobjectdata.h"
#include "data/zpolygon2d.h"
#include "layers/shapefiles/datamappingrecord.h"
#include "map/xattributetablesource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

class ZDM : public ZObjectData, public XAttributeTableSource
{
public:
    ZDM();
    ~ZDM() override;

    bool LoadData() override;
    // The download of one data type (its one or two (Domain, MatrixID)
    // pairs); false for a type outside 0-9.
    bool LoadByDataType(int type);
    // One download for one (Domain, MatrixID) pair; replaces the records
    // once the service has counted them.
    bool GetData(int domain, int matrix);

    // The time-step classes for value options 3, 4, 5 and 7, else the
    // entire-span classes.
    ClassificationParameters& ActiveClassification();
    const ClassificationParameters& ActiveClassification() const;
    // Record i's minimum (options 1, 4), maximum (2, 5) or average.
    double RecordValue(int i) const;
    // The class of the active classification holding the value (a value on
    // a boundary in the lower class); -1 outside every class or when that
    // class is switched off. Inline: a map classes every record on each
    // build.
    int ClassIndexOf(double value) const
    {
        const ClassificationParameters& c = IsTimeStepOption() ? timeStepClasses : entireSpanClasses;
        if (m_boundsOf != &c || !c.Classes.isSharedWith(m_boundsClasses) || !c.ClassVisible.isSharedWith(m_boundsVisible))
            TakeBounds(c);
        // The first class i with b_i <= value <= b_(i+1): the bound at or
        // above the value closes it; the lowest bound opens class 0. That
        // bound's position is found from the value's slot of the class
        // range, a step or two away, rather than by halving: a map's values
        // fall anywhere, and each mispredicted halving step costs more than
        // the steps from the slot.
        if (m_bounds.empty())
            return -1;
        const double t = (value - m_bounds.front()) * m_slotsPerUnit;
        const size_t slot = t >= 0 ? (t < m_lastSlot ? size_t(t) : size_t(m_lastSlot)) : 0;
        size_t k = m_slotStart[slot];
        const double* b = m_bounds.data(); // ends in +infinity
        while (b[k] < value)
            ++k;
        while (k > 0 && !(b[k - 1] < value))
            --k;
        if (k == 0)
            return value >= b[0] ? m_classAt[0] : -1;
        return m_classAt[k];
    }
    // The records' extent: averages for production, else minima and
    // maxima; false without records.
    bool ValueRange(double& min, double& max) const;
    // The span's dates, narrowed to the displayed period for a time-step
    // option.
    QDate EffectiveStartDate() const;
    QDate EffectiveEndDate() const;
    QString PropertyTitle() const;
    QString UnitText() const;
    // Value options 3, 4, 5 and 7 follow the displayed time step.
    bool IsTimeStepOption() const { return IsTimeStepOption(valueOption); }
    static bool IsTimeStepOption(int option) { return option == 3 || option == 4 || option == 5 || option == 7; }
    // The data-type table: the (Domain, MatrixID) pairs a type downloads;
    // empty for an unknown type.
    static QList<QPair<int, int>> DomainMatrixPairs(int type);

    void FillAttributeTable(AttributeTableModel* model) override;
    // Asks for a file ("Save", "Tab-separated files (*.tsv)") and writes it.
    void ExportData() override;
    // The export into path; false with the user's message in *why.
    bool WriteExport(const QString& path, QString* why) const;

    void Write(QDataStream& out) override;
    void Read(QDataStream& in) override;

    static constexpr double kMissing = DataMappingRecord::kMissing;
    static QString RecordVersion() { return QStringLiteral("1.07"); }

    QList<DataMappingRecord> records;
    qint32 dataType = 0;
    qint32 valueOption = 0;
    qint32 analyteID = 0;
    // The position of the chosen entry in the dialog's method list
    // (XDataMapsState::MeasurementMethodIds); the request sends its id.
    qint32 measurementMethod = 0;
    qint32 areaOption = 0;
    double minLongitude = 0.0;
    double maxLongitude = 0.0;
    double minLatitude = 0.0;
    double maxLatitude = 0.0;
    qint32 layer = 1000;
    qint32 labelContent = 0;
    qint32 labelMode = 0;
    qint32 unitSystem = 1;
    bool loaded = false;
    ClassificationParameters entireSpanClasses;
    ClassificationParameters timeStepClasses;
    bool generalSectionOpen = true;
    bool timeSpanSectionOpen = true;
    bool symbolSectionOpen = true;
    bool fourthSectionOpen = true;
    bool showProgress = true; // not streamed
    ZPolygon2D areaPolygon;

    // The method id a request carries for the kept position: 0 (every
    // method) when the list has no such entry.
    int MeasurementMethodID() const;
    // Sites whose values the unit table could not convert in the last
    // LoadData, as "id name".
    QStringList unconvertedSites;
    // Those the user was told of already: a map stepped through time or
    // downloaded again names a site once.
    QSet<QString> toldUnconvertedSites;

private:
    // The bounds and switches ClassIndexOf last looked at, kept while the
    // classification's lists are the same (implicitly shared) ones.
    mutable const ClassificationParameters* m_boundsOf = nullptr;
    mutable QMultiMap<double, QColor> m_boundsClasses;
    mutable QList<bool> m_boundsVisible;
    // The class values, ascending, then +infinity; empty without classes.
    mutable std::vector<double> m_bounds;
    // Per lower_bound position k (0..size): the class a value there falls
    // in, -1 for none; k = 0 holds the lowest bound's own class.
    mutable std::vector<int> m_classAt;
    // The class range cut into equal slots, a few per class: the position
    // of the first bound at or above each slot's start.
    mutable std::vector<size_t> m_slotStart;
    mutable double m_slotsPerUnit = 0;
    mutable double m_lastSlot = 0;
    void TakeBounds(const ClassificationParameters& c) const;
};
