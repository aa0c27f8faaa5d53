/*
 * Moves the simulated dataloggers forward lazily against the model's clock. advance compares the
 * clock with Model::lastAdvanceMs and, for each datalogger, finishes resets, sets due
 * error-history flags, ends expired reservations and runs every sample due on active channels.
 * written is the hook after a write: it notices resets, configuration writes, function changes and
 * reservation timers, and records the times that advance and intBuffer later compare with.
 * Schedules and edge flags live in each Channel, and values change through Model::assign or
 * Model::touch.
 */
#include "device/sim/SimEngine.h"

#include "device/DataTypes.h"
#include "device/DeviceText.h"
#include "device/Protocol.h"
#include "device/sim/SimFaults.h"
#include "device/sim/SimModel.h"
#include "platform/PlatformServices.h"

#include <cmath>

namespace hx::sim {

namespace {

// Codes 0 to 3 are Inside, Outside, Over and Under; any other code is never met. With lo 10 and hi
// 20, v 25 meets Outside and Over, while v 15 meets only Inside.
bool functionMet(int code, double v, double lo, double hi)
{
    switch (code) {
    case 0: return v >= lo && v <= hi; // Inside
    case 1: return v < lo || v > hi;   // Outside
    case 2: return v > hi;             // Over
    case 3: return v < lo;             // Under
    default: return false;
    }
}

} // namespace

qint64 SimEngine::now() const
{
    return m_model.clock.nowMs();
}

QVariant SimEngine::read(const Obj *o) const
{
    return readAt(o, now());
}

int SimEngine::intBuffer(const Datalogger *dl) const
{
    const qint64 since = now() - dl->lastConfigWriteMs;
    // The buffer counts as full before any configuration write. A step of zero or less counts as 1
    // ms so the division cannot fail; with the default 20 ms step, 50 ms after a write this gives
    // 2.
    if (dl->lastConfigWriteMs == kNever || since / qMax(1, m_timing.intBufferStepMs) >= kIntBufferFull)
        return kIntBufferFull;
    return int(since / qMax(1, m_timing.intBufferStepMs));
}

bool SimEngine::unreachable(const Obj *o) const
{
    return o->dl && o->dl->restarting(now(), m_timing.resetRestartMs);
}

void SimEngine::activate(Channel &ch, qint64 t)
{
    // Clearing the edge flags lets the first met threshold or condition count as a transition, and
    // firstSample forces the first sample to be stored.
    m_model.touch(ch.sampleTimer);
    ch.active = true;
    ch.activeSinceMs = t;
    ch.nextSampleMs = t + samplePeriodMs(ch);
    ch.firstSample = true;
    ch.thresholdWasMet = false;
    ch.conditionWasMet = false;
}

qint64 SimEngine::samplePeriodMs(const Channel &ch)
{
    // A client may write any Real: keep the period between 0.1 s and about
    // 30 years, so that the sample times stay far from overflowing.
    const double ms = ch.samplePreset->value.toDouble() * 1000;
    // The negated comparison also sends NaN to the longest period.
    if (!(ms <= double(kMaxSamplePeriodMs)))
        return kMaxSamplePeriodMs;
    // 2.5 s gives 2500 ms; 0.05 s, or any negative preset, gives 100 ms.
    return qMax<qint64>(100, qint64(std::llround(ms)));
}

void SimEngine::write(Obj *o, const QVariant &value)
{
    m_model.assign(o, value);
    // Stops the leaf's generated movement, so later reads show the written value.
    o->moving = false;
    written(o);
}

void SimEngine::written(Obj *o)
{
    Datalogger *dl = o->dl;
    if (!dl)
        return;
    const qint64 t = now();
    // The reset command is a datalogger member, so it is handled before the check for a channel
    // member.
    if (o == dl->serviceReset && o->value.toInt() == kServiceResetCommand) {
        reset(*dl, t);
        return;
    }
    if (o->channel < 0)
        return;
    Channel &ch = dl->channels[o->channel];
    // Any write below the channel's configuration restarts the ChIntBuffer count from 0.
    if (o->isUnder(ch.collectConfig) || o->isUnder(ch.chConfig))
        dl->lastConfigWriteMs = t;
    if (o->isUnder(ch.collectVariable))
        ch.his4DueMs = t + m_timing.errorHistoryDelayMs;
    if (o == ch.functions) {
        const int f = o->value.toInt();
        // Functions 1 to 3 turn sampling on. Writing one of them to an active channel keeps its
        // schedule; any other value stops sampling.
        const bool on = f >= 1 && f <= 3;
        if (on && !ch.active) {
            activate(ch, t);
        } else if (!on) {
            m_model.touch(ch.sampleTimer);
            ch.active = false;
        }
    }
    if (o == ch.reservation) {
        // Clearing the reservation also cancels its running timer.
        if (!o->value.toBool()) {
            m_model.touch(ch.reserveTimer);
            ch.reservedUntilMs = kNever;
        }
    }
    if (o == ch.reserveTimer) {
        m_model.touch(o);
        // The timer is written in seconds and reads back as 0: writing 30 at t ms reserves the
        // channel until t + 30000.
        ch.reservedUntilMs = t + qint64(o->value.toInt()) * 1000;
        m_model.assign(o, 0);
    }
}

void SimEngine::reset(Datalogger &dl, qint64 t)
{
    // advance compares resetAtMs with resetReadyMs, and unreachable compares it with
    // resetRestartMs.
    dl.resetAtMs = t;
    m_model.assign(dl.programState, ProgramState::Restarting);
    dl.lastConfigWriteMs = t;
    for (Channel &ch : dl.channels) {
        // Back to the factory state; the reservations stay.
        clearValues(ch.chConfig);
        clearValues(ch.collectConfig);
        clearValues(ch.lastValue->parent);
        m_model.assign(ch.samplePreset, 5.0);
        m_model.assign(ch.heartBeatTime, 60);
        m_model.assign(ch.his4, true);
        ch.his4DueMs = kNever;
        m_model.touch(ch.sampleTimer);
        ch.active = false;
    }
    m_model.assign(dl.serviceReset, 0);
}

void SimEngine::clearValues(Obj *o)
{
    // A leaf becomes an empty text or 0 converted to its type; a structure is cleared member by
    // member.
    if (o->isLeaf()) {
        m_model.assign(
            o, o->dataType == DataType::Text ? QVariant(QString()) : convertDeviceValue(0, metaTypeOf(o->dataType)));
        return;
    }
    for (Obj *c : o->children)
        clearValues(c);
}

void SimEngine::sample(Channel &ch, qint64 t)
{
    const int mode = ch.functions->value.toInt();
    quint16 status = 0;
    double v = 0;
    QVariant raw;
    const Obj *src = m_model.find(ch.collectPhysId->value.toString());
    // A missing, non-leaf or text source sets the hard warning bit and repeats the last stored
    // value.
    if (!src || !src->isLeaf() || src->dataType == DataType::Text) {
        status |= 0x0001; // hard warning: no valid point data
        raw = ch.lastValue->value;
        v = raw.toDouble();
    } else {
        raw = valueAt(src, t);
        v = raw.toDouble();
    }
    // 0x8000 marks functions 2 and 3.
    if (mode == 2 || mode == 3)
        status |= 0x8000;
    bool action = false;
    if (ch.enableBit[1]->value.toBool()) {
        const bool met = functionMet(ch.thresholdFunction->value.toInt(), v, ch.thresholdValues[0]->value.toDouble(),
                                     ch.thresholdValues[1]->value.toDouble());
        if (met)
            status |= 0x0002;
        // 0x0002 stays set while the threshold is met; 0x0200 and a forced store come only on the
        // sample where it becomes met.
        if (met && !ch.thresholdWasMet) {
            status |= 0x0200;
            action = true;
        }
        ch.thresholdWasMet = met;
    }
    if (ch.enableBit[2]->value.toBool()) {
        const Obj *cond = m_model.find(ch.conditionPhysId->value.toString());
        // A missing or non-leaf condition object counts as not met.
        const bool met = cond && cond->isLeaf()
            && functionMet(ch.conditionFunction->value.toInt(), valueAt(cond, t).toDouble(),
                           ch.conditionValues[0]->value.toDouble(), ch.conditionValues[1]->value.toDouble());
        if (met)
            status |= 0x0004;
        if (met && !ch.conditionWasMet) {
            status |= 0x0100;
            action = true;
        }
        ch.conditionWasMet = met;
    }
    const int hb = ch.heartBeatTime->value.toInt();
    // Fires once heartBeatTime seconds have passed since the last stored sample; 0 turns it off,
    // and it never fires on the first sample.
    if (ch.enableBit[3]->value.toBool() && hb > 0 && !ch.firstSample && t - ch.lastStoredMs >= qint64(hb) * 1000) {
        status |= 0x0400;
        action = true;
    }
    if (ch.firstSample) {
        status |= 0x1000;
        action = true;
    }
    // Function 1 stores every sample. Otherwise a sample is stored on an action or on a change
    // beyond CompressTolerance: with tolerance 0.5 and a last value of 10, 10.4 is dropped and
    // 10.6 is stored.
    const bool store =
        mode == 1 || action || std::fabs(v - ch.lastStoredValue) > ch.compressTolerance->value.toDouble();
    if (!store)
        return;
    ch.firstSample = false;
    ch.lastStoredMs = t;
    ch.lastStoredValue = v;
    m_model.assign(ch.lastValue,
                   (raw.typeId() == QMetaType::Bool || raw.typeId() == QMetaType::Int) ? raw : QVariant(v));
    m_model.assign(ch.lastStatus, int(status));
    // IdNo counts stored samples only.
    m_model.assign(ch.lastIdNo, ch.lastIdNo->value.toInt() + 1);
}

void SimEngine::advance()
{
    const qint64 t = now();
    // Repeated accesses within the same millisecond do no work.
    if (t == m_model.lastAdvanceMs)
        return;
    m_model.lastAdvanceMs = t;
    for (auto &dlp : m_model.dataloggers) {
        Datalogger &dl = *dlp;
        // The neverReady fault keeps the datalogger in Restarting and leaves resetAtMs set.
        if (dl.resetAtMs != kNever && t >= dl.resetAtMs + m_timing.resetReadyMs && !m_faults.neverReady) {
            m_model.assign(dl.marker, kReadyMarker);
            m_model.assign(dl.programState, ProgramState::Running);
            dl.resetAtMs = kNever;
        }
        for (Channel &ch : dl.channels) {
            if (ch.his4DueMs != kNever && t >= ch.his4DueMs) {
                // With neverSetErrorHistory the deadline is still used up, so the flag stays as it
                // is.
                if (!m_faults.neverSetErrorHistory)
                    m_model.assign(ch.his4, true);
                ch.his4DueMs = kNever;
            }
            if (ch.reservedUntilMs != kNever && t >= ch.reservedUntilMs) {
                m_model.assign(ch.reservation, false);
                m_model.touch(ch.reserveTimer);
                ch.reservedUntilMs = kNever;
            }
            if (!ch.active)
                continue;
            qint64 period = samplePeriodMs(ch);
            // Far behind the clock, the schedule jumps ahead so that 1001 samples run. With a 1000
            // ms period, nextSampleMs 0 and t 5000000, the channel is 5000 periods behind; it
            // jumps 4000 periods to 4000000 and then samples from 4000000 to 5000000.
            if (ch.nextSampleMs <= t && (t - ch.nextSampleMs) / period > 1000)
                ch.nextSampleMs += ((t - ch.nextSampleMs) / period - 1000) * period;
            while (ch.nextSampleMs <= t) {
                // Each sample uses its scheduled time rather than the current time, so sources are
                // read as they were at that moment.
                sample(ch, ch.nextSampleMs);
                period = samplePeriodMs(ch);
                ch.nextSampleMs += period;
            }
        }
    }
}

} // namespace hx::sim
