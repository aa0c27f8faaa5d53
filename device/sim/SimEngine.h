#pragma once

#include <QVariant>

namespace hx::sim {

class Faults;
class Model;
struct Channel;
struct Datalogger;
struct Obj;

// How the dataloggers of a simulated network move over time (ms on the
// platform clock).
struct DataloggerTiming {
    // ChError.His[4] is set again this long after a collect variable was
    // written or cleared.
    int errorHistoryDelayMs = 300;
    // ChIntBuffer (DataType 50, OffSet -6) drops to 0 on every channel
    // configuration write and rises by 1 every this many ms, up to 16.
    int intBufferStepMs = 20;
    // After Service.Reset := 255 the datalogger answers nothing for
    // resetRestartMs; when resetReadyMs have passed since the reset it
    // writes the ready marker into MasterResetTestStr.
    int resetRestartMs = 500;
    int resetReadyMs = 2000;
};

// The behaviour of the dataloggers: they sample, count IdNo, set status
// bits, answer the reservation timer, set the error-history flag after a
// collect variable was written, and come back from a reset. The network
// catches up lazily (advance()) whenever it is accessed: no threads, no
// timers.
class SimEngine {
public:
    SimEngine(Model &model, const DataloggerTiming &timing, const Faults &faults)
        : m_model(model), m_timing(timing), m_faults(faults)
    {}

    qint64 now() const;
    // A leaf's value now, as a read shows it.
    QVariant read(const Obj *o) const;
    // ChIntBuffer as seen under DataType 50 and OffSet -6.
    int intBuffer(const Datalogger *dl) const;
    // Is o's datalogger restarting after a reset (answering nothing)?
    bool unreachable(const Obj *o) const;

    // A value was written into a leaf (by a server instance or a test).
    void written(Obj *o);
    // Writes value into the leaf o as a server write does (the leaf stops
    // moving) and lets the datalogger react.
    void write(Obj *o, const QVariant &value);

    // Brings every datalogger up to the clock.
    void advance();

    // The longest time between two samples (about 30 years), whatever Real
    // SamplePreset holds.
    static constexpr qint64 kMaxSamplePeriodMs = 1'000'000'000'000;
    // The time between two samples of ch: SamplePreset, at least 0.1 s.
    static qint64 samplePeriodMs(const Channel &ch);

private:
    void activate(Channel &ch, qint64 t);
    void reset(Datalogger &dl, qint64 t);
    void clearValues(Obj *o);
    void sample(Channel &ch, qint64 t);

    Model &m_model;
    const DataloggerTiming &m_timing;
    const Faults &m_faults;
};

} // namespace hx::sim
