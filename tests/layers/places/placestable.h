/*
 * Stands in for the table, the progress display and the state that place code works through, and
 * keeps what they were given in plain public fields for a test to compare. ListPlaceTable collects
 * rows between a begin and an end call. PlacesTestState installs itself when built, so the code
 * under test gets its paths, its flags and its RecordingProgress. Those fields are read at the
 * moment of the call, so a test may change them while the state is installed.
 */
#pragma once
// What the place tests share: a places table over a plain list, and a
// places state that answers the file dialogs with the test's paths, records
// the import's pauses without waiting and its progress display.

#include "layers/places/xplacefile.h"
#include "layers/places/xplacesstate.h"
#include "service/retrieverprogress.h"

#include <QList>
#include <QString>
#include <QStringList>

class ListPlaceTable : public XPlaceTable
{
public:
    int PlaceRowCount() const override { return rows.size(); }
    POIRecord PlaceRow(int row) const override { return rows.at(row); }
    void BeginPlaceReset() override
    {
        ++begins;
        inReset = true;
    }
    void AppendPlaceRow(const POIRecord& row) override
    {
        // Sticky: one row appended outside a reset leaves this true, even if later rows arrive
        // properly inside one.
        appendedOutsideReset = appendedOutsideReset || !inReset;
        rows.append(row);
    }
    void EndPlaceReset() override
    {
        ++ends;
        inReset = false;
    }

    QList<POIRecord> rows;
    int begins = 0;
    int ends = 0;
    bool inReset = false;
    bool appendedOutsideReset = false;
};

class RecordingProgress : public RetrieverProgress
{
public:
    bool IsVisible() const override { return visible; }
    void SetText(const QString& t) override { text = t; }
    void Show() override
    {
        visible = true;
        ++shows;
    }
    void Hide() override { visible = false; }
    void ShowMainBar(bool) override {}
    void ShowSecondary(bool) override {}
    void SetSecondaryRange(int, int) override {}
    void SetSecondaryText(const QString&) override {}
    void StepSecondary(int) override {}
    void SetRange(int, int max) override
    {
        // A new range restarts the count, so after a run the value holds the steps since the last
        // range was set.
        value = 0;
        maximum = max;
    }
    void SetValue(int v) override { value = v; }
    void Step(int steps) override { value += steps; }

    bool visible = false;
    int shows = 0;
    int value = 0;
    int maximum = 0;
    QString text;
};

class PlacesTestState : public XPlacesState
{
public:
    PlacesTestState() { m_previous = XPlacesState::Install(this); }
    // Puts back the state found at construction, so nested states must be destroyed in reverse
    // order of creation.
    ~PlacesTestState() override { XPlacesState::Install(m_previous); }

    using XPlacesState::OpenFileName;
    using XPlacesState::SaveFileName;
    QString SaveFileName(QWidget*, const QString& caption, const QString& filter, const QString&) const override
    {
        asked << caption + QLatin1Char(':') + filter;
        return savePath;
    }
    QString OpenFileName(QWidget*, const QString& caption, const QString& filter) const override
    {
        asked << caption + QLatin1Char(':') + filter;
        return openPath;
    }
    // With withProgress off the caller gets null, which lets a test run without a progress
    // display.
    RetrieverProgress* Progress() const override { return withProgress ? &progress : nullptr; }
    void Wait(int milliseconds) const override { waits << milliseconds; }
    bool MayGeocode() const override { return geocoding; }

    QString savePath;
    QString openPath;
    bool withProgress = true;
    bool geocoding = false;
    mutable QStringList asked;
    mutable QList<int> waits;
    mutable RecordingProgress progress;

private:
    XPlacesState* m_previous = nullptr;
};
