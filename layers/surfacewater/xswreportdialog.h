#pragma once
// The station collections' side of the report frame (XSiteReportDialog):
// the reported stations (shown, and selected or the collection's picked
// station, in the station map's order), the "Stations" sheet, one sheet per
// station named by its id, the station header rows and the surface-water
// state's file dialog and desktop opening. A report adds its form, its
// options and the station sheet's contents.

#include "layers/common/xsitereportdialog.h"

#include <QList>
#include <QString>

class SWStationData;
class SurfaceWaterReportData;
class ZSWStationData;

class XSWReportDialog : public XSiteReportDialog
{
    Q_OBJECT
public:
    ~XSWReportDialog() override;

    // The collection whose stations, records and report options the report
    // uses; not owned.
    void SetStationData(ZSWStationData* data) { m_data = data; }
    ZSWStationData* StationData() const { return m_data; }

    static QList<const SWStationData*> ReportedStations(const ZSWStationData& data);
    // A station's county, group or type name (kind 0, 1, 2); empty for an id
    // below 1 or one the list lacks.
    static QString LookupName(int kind, int id);

protected:
    XSWReportDialog(QWidget* parent, Qt::WindowFlags flags);

    bool HasCollection() const override { return m_data != nullptr; }
    int ExportCount() const override;
    QString UnconvertedNotice(const QStringList& ids) const override;
    XSiteCollectionState& ReportState() const override;
    QString AppTitle() const override;
    void WriteSheets(Spreadsheet::Book* book, const Formats& formats, QStringList* unconverted,
                     const std::function<void(int)>& advance) override;
    // The station's sheet, made and named already.
    virtual void WriteStationSheet(Spreadsheet::Sheet* sheet, const SWStationData& station, const Formats& formats,
                                   QStringList* unconverted) = 0;
    // One header row: the label in A, the value in B (in format), B merged
    // to mergeTo when that is above 1.
    static void WriteHeaderRow(Spreadsheet::Sheet* sheet, int row, const QString& label, const QString& value,
                               const Spreadsheet::Format* format, int mergeTo);
    using XSiteReportDialog::WriteHeaderRow;
    // The station rows of a station sheet from row on: "Station ID:",
    // "Station Name:", then between (when not empty) the extra label and
    // value, "County:", "Station Group:" and "Station Type:"; *row ends past
    // them.
    static void WriteStationRows(Spreadsheet::Sheet* sheet, int* row, const SWStationData& station,
                                 const Formats& formats, int mergeTo, const QString& extraLabel = QString(),
                                 const QString& extraValue = QString());

private:
    void WriteStationsSheet(Spreadsheet::Book* book, const QList<const SWStationData*>& stations,
                            const Formats& formats);
    ZSWStationData* m_data = nullptr;
};
