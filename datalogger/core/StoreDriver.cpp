#include "datalogger/core/StoreDriver.h"

#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/CancelableWait.h"
#include "datalogger/core/ExistingConfig.h"
#include "datalogger/core/Reservation.h"
#include "datalogger/core/Validation.h"

#include <QList>

namespace hx {

namespace {
constexpr int kDataReadyPollMs = 10;
} // namespace

StoreDriver::StoreDriver(DataloggerEnv &env) : m_env(env) {}

StoreDriver::~StoreDriver() = default;

void StoreDriver::label(const QString &step)
{
    m_env.progress.setLabel(Caption::Store + QStringLiteral("..... - ") + step);
    m_env.progress.repaint();
}

StoreDriver::Result StoreDriver::run()
{
    const QString &caption = Caption::Store;
    m_env.device.waiter().resetCancel();
    m_duplicatePhysId = false;
    m_reset = {};

    if (m_env.ui.warningYesNo(kStoreConfirmation) != Answer::Yes)
        return Result::Declined;
    ValidationIssue issue;
    if (validateConfiguration(m_env, &issue)) {
        m_duplicatePhysId = issue.duplicatePhysId;
        return Result::Invalid;
    }

    m_datalogger = m_env.doc.datalogger();
    try {
        m_read = m_env.newServer();
        m_write = m_env.newServer();
    } catch (const DeviceError &e) {
        m_read.reset();
        m_env.ui.error(caption + QStringLiteral(" - Error - ") + e.message());
        return Result::NotComplete;
    }
    m_writer = std::make_unique<ChannelWriter>(m_env, m_datalogger, *m_read, *m_write);
    m_ok = true;
    m_reserved = false;

    ProgressPanel &progress = m_env.progress;
    progress.createBar();
    progress.showPanel(PanelText::Long);
    progress.setLabel(caption + QStringLiteral("..... - reserving channels.."));
    progress.stepBar();
    progress.repaint();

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

    if (!proceed || !m_ok) {
        m_ok = false;
    } else {
        label(QStringLiteral("comparing to existing configurations.."));
        if (hasForeignPhysIds(m_env.doc)) {
            m_reset.offered = true;
            m_reset.accepted = m_env.ui.warningYesNo(kResetQuestion) == Answer::Yes;
        }
        if (m_reset.accepted) {
            const TextTable &ex = m_env.doc.existing();
            QList<int> unused;
            QList<QString> physIds;
            for (int n = 0; n < m_env.doc.capacity(); ++n)
                if (isUnusedChannel(m_env.doc, n)) {
                    unused.append(n);
                    physIds.append(ex.cell(ExCol::PhysId, n));
                }
            label(QStringLiteral("resetting unused.."));
            m_reset.complete = resetUnusedChannels(m_env, m_datalogger, *m_write);
            if (!m_reset.complete) {
                m_ok = false;
                errorReport(QStringLiteral(" - Reset did not complete properly."));
            }
            for (qsizetype i = 0; i < unused.size(); ++i) {
                const QString marker = ex.cell(ExCol::PhysId, unused[i]);
                const QString outcome = marker == ExMarker::Reset          ? QStringLiteral("reset")
                                        : marker == ExMarker::ResetFailed ? QStringLiteral("failed")
                                                                          : QStringLiteral("not reached");
                m_reset.channels.append({ex.cell(ExCol::Channel, unused[i]), physIds[i], outcome});
            }
        }
        for (int r = 1; r < m_env.doc.channels().rowCountGrid() && m_ok; ++r) {
            if (storeRow(r) == RowEnd::Stored) {
                progress.stepBar();
                progress.repaint();
            }
        }
    }

    label(QStringLiteral("removing reservations.."));
    if (m_reserved) {
        // Channels left reserved keep other applications out: not complete.
        if (!reserveChannels(m_env, *m_write, caption, false))
            m_ok = false;
        m_reserved = false;
    }
    // The datalogger has everything only once both instances are ready, so
    // the summary waits for it.
    waitDataReady();
    progress.setBarToMaximum();
    progress.hidePanel();
    if (m_ok)
        m_env.ui.information(caption + QStringLiteral(" - Complete"));
    else
        m_env.ui.error(caption + QStringLiteral(" - Error - not complete"));
    progress.freeBar();

    m_writer.reset();
    m_write.reset();
    m_read.reset();
    return m_ok ? Result::Complete : Result::NotComplete;
}

StoreDriver::RowEnd StoreDriver::storeRow(int r)
{
    const QString &caption = Caption::Store;
    ConfigDocument &doc = m_env.doc;
    TextTable &ex = doc.existing();
    TextTable &channels = doc.channels();
    const int capacity = doc.capacity();
    const QString row = QString::number(r);
    try {
        extractRow(doc, r, m_settings);
        const QString physId = m_settings.physId;

        int matchedRow = -1;
        for (int n = 0; n < capacity && matchedRow < 0; ++n)
            if (ex.cellRef(ExCol::PhysId, n) == physId)
                matchedRow = n;

        if (matchedRow >= 0) {
            const QString matched = ex.cell(ExCol::Channel, matchedRow);
            QList<int> duplicates;
            for (int n = 0; n < capacity; ++n)
                if (ex.cellRef(ExCol::PhysId, n) == physId && ex.cellRef(ExCol::Channel, n) != matched)
                    duplicates.append(n);
            if (!duplicates.isEmpty()) {
                const QString question = caption
                    + QStringLiteral(" - The datalogger contains more than 1 channel with the physId: ") + physId
                    + QStringLiteral(". Do you want to remove the physId from these channels?");
                if (m_env.ui.warningYesNo(question) != Answer::Yes) {
                    m_env.ui.error(caption
                                   + QStringLiteral(" - Terminated - Two channels are not allowed to contain the same physId."));
                    m_ok = false;
                    return RowEnd::Stop;
                }
                for (int n : duplicates) {
                    m_write->setPhysId(channelPath(m_datalogger, ex.cell(ExCol::Channel, n))
                                       + memberPath(ChannelMember::CollectVariable));
                    m_write->setSubPhysId(memberPath(ReferenceMember::PhysId));
                    m_write->setInValue(QString());
                    m_write->doWrite();
                    m_write->setSubPhysId(QString());
                }
            }
            channels.setCell(ChCol::ChannelNo, r, matched);
            if (ex.cell(ExCol::Net, matchedRow) == m_settings.net) {
                m_writer->updateChannel(ex, matchedRow, matched, m_settings);
                label(QStringLiteral("Row: ") + row + QStringLiteral(" - PhysId found on ") + matched);
            } else {
                m_writer->writeChannel(matched, m_settings);
                label(QStringLiteral("Row: ") + row + QStringLiteral(" - ") + m_write->physId());
            }
            return RowEnd::Stored;
        }

        int n = 0;
        for (;; ++n) {
            if (n >= capacity) {
                m_env.ui.error(caption
                               + QStringLiteral(" - No more available channels on datalogger! Reset one or more channels and try again.."));
                m_ok = false;
                return RowEnd::Stop;
            }
            if (isFreeChannel(doc, n)) {
                ex.setCell(ExCol::PhysId, n, ExMarker::EmptyChannel);
                break;
            }
        }
        const QString channel = QString::number(n);
        channels.setCell(ChCol::ChannelNo, r, channel);
        m_writer->writeChannel(channel, m_settings);
        label(QStringLiteral("Row: ") + row + QStringLiteral(" - ") + m_write->physId());
        return RowEnd::Stored;
    } catch (const DeviceError &e) {
        m_env.progress.hidePanel();
        m_ok = false;
        errorReport(e.message());
    } catch (const StoreError &e) {
        m_env.progress.hidePanel();
        m_ok = false;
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
    if (const QString e = m_read->errorString(); !e.isEmpty())
        m_env.ui.error(serverText(*m_read, e));
    else if (const QString w = m_write->errorString(); !w.isEmpty())
        m_env.ui.error(serverText(*m_write, w));
    else
        m_env.ui.error(text);

    if (release) {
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
        waiter.pollUntil([&] { return m_read->dataReady() != 0 && m_write->dataReady() != 0; }, kDataReadyPollMs,
                         m_datalogger);
    } catch (const DeviceError &e) {
        m_ok = false;
        errorReport(e.message(), false);
    }
}

} // namespace hx
