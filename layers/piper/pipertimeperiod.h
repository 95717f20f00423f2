#pragma once
// Which samples a Piper diagram shows: those of the application's current
// time period, start and end included, compared in milliseconds since
// 1900-01-01 00:00. With no current period every sample counts as inside,
// the rule the diagrams' sample tables follow too.

class PiperTimePeriod
{
public:
    // No period: everything is inside.
    PiperTimePeriod() = default;
    PiperTimePeriod(double startMilliseconds, double endMilliseconds);
    // The application's current period, read once (drawing many samples
    // asks the application only once).
    static PiperTimePeriod Current();

    bool Contains(double sampleMilliseconds) const;
    bool IsOpen() const { return !m_bounded; }

private:
    bool m_bounded = false;
    double m_start = 0;
    double m_end = 0;
};

// Whether a sample dated sampleMilliseconds belongs to the current period.
bool IsInTimePeriod(double sampleMilliseconds);
