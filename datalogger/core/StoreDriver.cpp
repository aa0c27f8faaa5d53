/*
 * Runs the store command in a fixed order: confirmation and validation, then two fresh servers
 * (one read, one write), then channel reservation. After that come the snapshot of the existing
 * configurations, the optional reset of channels whose PhysIds no row uses, and one planned write
 * per channel-table row. The run ends by releasing the reservations and waiting until both servers
 * report data ready. m_outcome is seeded with one entry per row before anything is written, and
 * m_ok gathers every failure so that the final message and the Result agree; errorReport shows the
 * first server error it finds and, by default, releases every channel's reservation itself.
 */
#include "datalogger/core/StoreDriver.h"

#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/CancelableWait.h"
#include "datalogger/core/ExistingConfig.h"
#include "datalogger/core/Reservation.h"
#include "datalogger/core/Validation.h"

#include <QList>
#include <QScopeGuard>

namespace hx {

namespace {
// Passed to pollUntil as the interval, in milliseconds, between data-ready checks.
constexpr int kDataReadyPollMs = 10;
} // namespace

StoreDriver::StoreDriver(DataloggerEnv &env) : m_env(env) {}

StoreDriver::~StoreDriver() = default;

void StoreDriver::label(const QString &step)
{
    // Each step label keeps the store caption and dots in front, and the repaint shows the new
    // text at once.
    m_env.progress.setLabel(Caption::Store + QStringLiteral("..... - ") + step);
    m_env.progress.repaint();
}

StoreDriver::Result StoreDriver::run()
{
    const QString &caption = Caption::Store;
    // All state from an earlier run is cleared first, so outcome() and resetReport() never mix two
    // runs. A Cancel spent earlier does not stop this run.
    m_env.device.waiter().resetCancel();
    m_duplicatePhysId = false;
    m_reset = {};
    m_outcome = StoreOutcome();
    m_plan = StorePlan();

    if (m_env.ui.warningYesNo(kStoreConfirmation) != Answer::Yes)
        return Result::Declined;
    ValidationIssue issue;
    // validateConfiguration returns true when it found a problem. The duplicate flag is kept for
    // duplicatePhysIdShown().
    if (validateConfiguration(m_env, &issue)) {
        m_duplicatePhysId = issue.duplicatePhysId;
        return Result::Invalid;
    }

    m_datalogger = m_env.doc.datalogger();
    // ran is set only here, after confirmation and validation, so Declined and Invalid runs leave
    // it false.
    m_outcome.ran = true;
    const TextTable &channels = m_env.doc.channels();
    // Rows start at 1, as in every row loop of the store. Each entry starts as NotReached until
    // storeRow records something else.
    for (int r = 1; r < channels.rowCountGrid(); ++r) {
        OutcomeEntry e;
        e.row = r;
        e.physId = channels.cell(ChCol::PhysId, r);
        m_outcome.entries.append(e);
    }
    try {
        m_read = m_env.newServer();
        m_write = m_env.newServer();
    } catch (const DeviceError &e) {
        // If the second server fails, the first is dropped too. Nothing has been reserved yet, so
        // returning is enough.
        m_read.reset();
        m_env.ui.error(caption + QStringLiteral(" - Error - ") + e.message());
        return Result::NotComplete;
    }
    // The writer refers to both servers, which is why it is reset before them at the end of run().
    m_writer = std::make_unique<ChannelWriter>(m_env, m_datalogger, *m_read, *m_write);
    m_ok = true;
    m_reserved = false;

    ProgressPanel &progress = m_env.progress;
    progress.createBar();
    progress.showPanel(PanelText::Long);
    progress.setLabel(caption + QStringLiteral("..... - reserving channels.."));
    progress.stepBar();
    progress.repaint();

    // true reserves; the same call with false releases below. m_reserved records whether that
    // release is still owed.
    const bool proceed = reserveChannels(m_env, *m_write, caption, true);
    m_reserved = proceed;
    if (proceed) {
        label(QStringLiteral("loading existing configurations.."));
        try {
            loadExistingConfigurations(m_env, m_datalogger, *m_read);
        } catch (const DeviceError &e) {
            m_ok = false;
            errorReport(e.message());
        }
    }

    // A failed reservation or snapshot skips planning and writing, but still reaches the release
    // and the wait below.
    if (!proceed || !m_ok) {
        m_ok = false;
    } else {
        label(QStringLiteral("comparing to existing configurations.."));
        // This first plan only lists the foreign PhysIds for the reset question. The rows are
        // planned again after any reset.
        const StorePlan before = planStore(m_env.doc, m_env.doc.existing());
        m_reset.offered = !before.foreign.isEmpty();
        if (m_reset.offered
            && m_env.ui.warningYesNoDetails(kResetQuestion, foreignChannelsText(before)) == Answer::Yes) {
            m_reset.accepted = true;
            label(QStringLiteral("resetting unused.."));
            const bool reset = resetUnusedChannels(m_env, m_datalogger, *m_write);
            m_reset.complete = reset;
            // Called even when the reset did not complete, so channels whose reset failed still
            // get an entry.
            noteResets(before);
            if (!reset) {
                m_ok = false;
                errorReport(QStringLiteral(" - Reset did not complete properly."));
            }
        }
        // The rows go where the snapshot, with the channels just reset,
        // sends them.
        m_plan = planStore(m_env.doc, m_env.doc.existing());
        // Every Stop from storeRow also clears m_ok, which ends the loop, so the rows after it
        // stay NotReached. The bar steps only for stored rows.
        for (int r = 1; r < m_env.doc.channels().rowCountGrid() && m_ok; ++r) {
            if (storeRow(r) == RowEnd::Stored) {
                progress.stepBar();
                progress.repaint();
            }
        }
    }

    label(QStringLiteral("removing reservations.."));
    // errorReport may already have released the channels and cleared m_reserved, in which case no
    // second release is made.
    if (m_reserved) {
        // Channels left reserved keep other applications out: not complete.
        if (!reserveChannels(m_env, *m_write, caption, false))
            m_ok = false;
        m_reserved = false;
    }
    // The datalogger has everything only once both instances are ready, so
    // the summary waits for it.
    waitDataReady();
    // The panel hides before the summary box appears, and the bar is freed only after the box.
    progress.setBarToMaximum();
    progress.hidePanel();
    if (m_ok)
        m_env.ui.information(caption + QStringLiteral(" - Complete"));
    else
        m_env.ui.error(caption + QStringLiteral(" - Error - not complete"));
    progress.freeBar();

    // The writer goes first, since it refers to the servers.
    m_writer.reset();
    m_write.reset();
    m_read.reset();
    return m_ok ? Result::Complete : Result::NotComplete;
}

void StoreDriver::noteResets(const StorePlan &plan)
{
    // Turns the markers that resetUnusedChannels left in the snapshot's PhysId column into Reset
    // or Failed entries, looked up by the channel numbers the pre-reset plan listed. Each entry
    // goes both to the outcome and to the reset report, with row 0 marking it as a channel entry.
    const TextTable &ex = m_env.doc.existing();
    for (const PlannedChannel &c : plan.foreign) {
        const QString marker = ex.cell(ExCol::PhysId, c.channel);
        OutcomeEntry e;
        e.physId = c.physId;
        e.channel = QString::number(c.channel);
        if (marker == ExMarker::Reset) {
            e.kind = OutcomeEntry::Kind::Reset;
        } else if (marker == ExMarker::ResetFailed) {
            e.kind = OutcomeEntry::Kind::Failed;
            // The failure text is the write server's last error when it has one, prefixed by that
            // server's current PhysId, which is the path it last addressed.
            const QString error = m_write->errorString();
            e.error = error.isEmpty() ? QStringLiteral("Reset did not complete properly.")
                                      : m_write->physId() + QStringLiteral(" - ") + error;
        } else {
            continue; // after a failed reset: not reached
        }
        m_outcome.entries.append(e);
        m_reset.channels.entries.append(e);
    }
}

void StoreDriver::rowFailed(int r, const QString &error)
{
    if (OutcomeEntry *e = m_outcome.row(r)) {
        e->kind = OutcomeEntry::Kind::Failed;
        // Row r is plan entry r - 1. value() gives an empty channel instead of reading past the
        // plan.
        e->channel = m_plan.rows.value(r - 1).channel;
        e->error = error;
    }
}

StoreDriver::RowEnd StoreDriver::storeRow(int r)
{
    using Action = PlannedRow::Action;
    const QString &caption = Caption::Store;
    ConfigDocument &doc = m_env.doc;
    TextTable &ex = doc.existing();
    TextTable &channels = doc.channels();
    const QString row = QString::number(r);
    // Rows start at 1, so row r is plan entry r - 1. run() seeded an outcome entry for every row,
    // so the dereference finds one.
    const PlannedRow &plan = m_plan.rows[r - 1];
    OutcomeEntry &outcome = *m_outcome.row(r);
    // Channels cleared of a duplicate follow the rows, whatever happens next.
    QList<OutcomeEntry> cleared;
    // The guard appends the cleared channels on every exit, by return or by exception. Duplicates
    // already emptied are therefore recorded even if a later write throws.
    const auto noteCleared = qScopeGuard([&] { m_outcome.entries += cleared; });
    try {
        // With no free channel the run ends here, and every later row stays NotReached.
        if (plan.action == Action::NoFreeChannel) {
            const QString noChannel =
                QStringLiteral("No more available channels on datalogger! Reset one or more channels and try again..");
            m_env.ui.error(caption + QStringLiteral(" - ") + noChannel);
            rowFailed(r, noChannel);
            m_ok = false;
            return RowEnd::Stop;
        }
        if (plan.action == Action::New) {
            // Marks the chosen channel as taken in the snapshot, matching the EmptyChannel marker
            // the plan put into its own copy.
            ex.setCell(ExCol::PhysId, plan.channel.toInt(), ExMarker::EmptyChannel);
            channels.setCell(ChCol::ChannelNo, r, plan.channel);
            m_writer->writeChannel(plan.channel, plan.settings);
            label(QStringLiteral("Row: ") + row + QStringLiteral(" - ") + m_write->physId());
            outcome.kind = OutcomeEntry::Kind::Written;
            outcome.channel = plan.channel;
            return RowEnd::Stored;
        }

        // Only matched rows have duplicates. The user must agree to empty the PhysId on each of
        // them before this row is written.
        if (!plan.duplicates.isEmpty()) {
            const QString question = caption
                + QStringLiteral(" - The datalogger contains more than 1 channel with the physId: ") + plan.physId
                + QStringLiteral(". Do you want to remove the physId from these channels?");
            if (m_env.ui.warningYesNo(question) != Answer::Yes) {
                const QString terminated =
                    QStringLiteral("Terminated - Two channels are not allowed to contain the same physId.");
                m_env.ui.error(caption + QStringLiteral(" - ") + terminated);
                rowFailed(r, terminated);
                m_ok = false;
                return RowEnd::Stop;
            }
            for (int n : plan.duplicates) {
                const QString channel = ex.cell(ExCol::Channel, n);
                // Writing an empty value to the PhysId member of that channel's collect variable
                // clears the duplicate. The sub-PhysId is emptied after each write so it does not
                // carry over to the server's next use.
                m_write->setPhysId(channelPath(m_datalogger, channel) + memberPath(ChannelMember::CollectVariable));
                m_write->setSubPhysId(memberPath(ReferenceMember::PhysId));
                m_write->setInValue(QString());
                m_write->doWrite();
                m_write->setSubPhysId(QString());
                OutcomeEntry e;
                e.kind = OutcomeEntry::Kind::Reset;
                e.physId = plan.physId;
                e.channel = channel;
                cleared.append(e);
            }
        }
        channels.setCell(ChCol::ChannelNo, r, plan.channel);
        // Rewrite writes the whole channel. Update and Unchanged go through updateChannel with the
        // matched snapshot row, and the outcome is Unchanged when the plan found no differing
        // settings.
        if (plan.action == Action::Rewrite) {
            m_writer->writeChannel(plan.channel, plan.settings);
            label(QStringLiteral("Row: ") + row + QStringLiteral(" - ") + m_write->physId());
            outcome.kind = OutcomeEntry::Kind::Written;
        } else {
            m_writer->updateChannel(ex, plan.existingRow, plan.channel, plan.settings);
            label(QStringLiteral("Row: ") + row + QStringLiteral(" - PhysId found on ") + plan.channel);
            outcome.kind = plan.changes.isEmpty() ? OutcomeEntry::Kind::Unchanged : OutcomeEntry::Kind::Updated;
            for (const SettingChange &c : plan.changes)
                outcome.settings.append(c.setting);
        }
        outcome.channel = plan.channel;
        return RowEnd::Stored;
    } catch (const DeviceError &e) {
        // Both error kinds end the row the same way. The panel hides before the message box, and
        // errorReport also releases the reservations.
        m_env.progress.hidePanel();
        m_ok = false;
        rowFailed(r, e.message());
        errorReport(e.message());
    } catch (const StoreError &e) {
        m_env.progress.hidePanel();
        m_ok = false;
        rowFailed(r, e.message());
        errorReport(e.message());
    }
    return RowEnd::Stop;
}

void StoreDriver::errorReport(const QString &text, bool release)
{
    const QString &caption = Caption::Store;
    auto serverText = [&](DeviceObjectServer &s, const QString &error) {
        return caption + QStringLiteral(" - Error - ") + s.physId() + QStringLiteral(" - ") + error;
    };
    // Only one message is shown: the read server's error if there is one, otherwise the write
    // server's, otherwise the given text.
    if (const QString e = m_read->errorString(); !e.isEmpty())
        m_env.ui.error(serverText(*m_read, e));
    else if (const QString w = m_write->errorString(); !w.isEmpty())
        m_env.ui.error(serverText(*m_write, w));
    else
        m_env.ui.error(text);

    if (release) {
        // A Cancel that ended the storing is spent: it does not keep the
        // channels reserved (a Cancel pressed now ends the releasing).
        m_env.device.waiter().resetCancel();
        // Sets every channel's Reservation to false. The first failure is shown and ends the loop,
        // and m_reserved is cleared either way so run() does not release again.
        for (int n = 0; n < m_env.doc.capacity(); ++n) {
            try {
                m_write->setPhysId(channelPath(m_datalogger, n) + memberPath(ChannelMember::Reservation));
                m_write->setValue(false);
            } catch (const DeviceError &e) {
                m_env.ui.error(caption + QStringLiteral(" - Reservation error - ") + m_write->physId()
                               + QStringLiteral(" - ") + serverErrorString(*m_write, e));
                break;
            }
        }
        m_reserved = false;
    }
}

void StoreDriver::waitDataReady()
{
    DeviceWaiter &waiter = m_env.device.waiter();
    // A Cancel that ended the storing is spent; this wait can be cancelled
    // on its own.
    waiter.resetCancel();
    try {
        CancelableWait cancel(m_env.progress);
        // Polls until both servers report data ready. An error here marks the run not complete,
        // and passes false so errorReport does not release again, because run() has already
        // released.
        waiter.pollUntil([&] { return m_read->dataReady() != 0 && m_write->dataReady() != 0; }, kDataReadyPollMs,
                         m_datalogger);
    } catch (const DeviceError &e) {
        m_ok = false;
        errorReport(e.message(), false);
    }
    // A Cancel of this wait ends this run only, not the next command's calls.
    waiter.resetCancel();
}

} // namespace hx
