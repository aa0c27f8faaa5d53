/*
 * Turns a sample's 16-bit status word into bracketed texts and into severities for colouring, and
 * fills the Timer, Id No., Value and Sample status columns of the channel table from the
 * datalogger. loadData opens a server of its own and walks the channel rows. For each row it reads
 * the timer directly, and reads the three other values as sub-members of one structure fetched
 * with doRead. It then waits until the server reports DataReady. The device waiter's cancel flag
 * is cleared on entry and on exit. The shared progress panel is hidden and its bar freed before
 * the wait shows the panel again.
 */
#include "datalogger/core/LoadData.h"

#include "device/ChannelMembers.h"

namespace hx {

namespace {

// One status bit and its text. Bits with no entry here (4 to 6, 13 and 14) add no text when they
// are set.
struct StatusBit {
    int bit;
    const char *text;
};

// Listed by rising bit, so decodeStatusWord writes its texts bit 0 first. statusSeverityOfText
// finds texts here by their bit, so changing a text changes how cells already in the table are
// classified.
constexpr StatusBit kStatusBits[] = {
    {0, "[Hard warning, point data not valid.]"},
    {1, "[Soft warning, point data is valid with high or low warning.]"},
    {2, "[Condition warning, point data valid.]"},
    {3, "[PC AQ warning.]"},
    {7, "[Internal warning, see channel error code.]"},
    {8, "[Condition action, on start IdNo = + 1.]"},
    {9, "[Threshold action, on start IdNo = + 1.]"},
    {10, "[HeartBeat action.]"},
    {11, "[Reset action, on start IdNo = + 1.]"},
    {12, "[Enable action, on start IdNo = + 1.]"},
    {15, "[Compress enabled.]"},
};

// The 16-bit word the status texts are decoded from.
quint16 statusWord(qint64 status)
{
    // A negative value is first cut to its 32-bit two's complement, so -1 becomes 0xFFFFFFFF.
    const quint64 value = status < 0 ? quint64(quint32(status)) : quint64(status);
    // Only the first four hex digits are kept, and short values are padded on the left. 0x1 gives
    // "0001", which is 1. 0x12345 gives "12345", which is cut to 0x1234 rather than its low 16
    // bits. -1 gives "FFFF".
    const QString hex = QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0')).left(4);
    return quint16(hex.toUInt(nullptr, 16));
}

// Returns an empty text for a bit that has no entry. QString::contains finds an empty text in
// every cell, so callers pass only bits that are listed.
QString bitText(int bit)
{
    for (const StatusBit &b : kStatusBits)
        if (b.bit == bit)
            return QString::fromLatin1(b.text);
    return {};
}

} // namespace

QString decodeStatusWord(qint64 status)
{
    const quint16 word = statusWord(status);
    if (word == 0)
        return LoadDataText::StatusOk;
    QString out;
    // For example, word 0x0003 yields the hard-warning text and then the soft-warning text. A word
    // with only bits that have no entry, such as 0x0010, yields an empty string.
    for (const StatusBit &b : kStatusBits)
        if (word & (1u << b.bit))
            out += QLatin1String(b.text);
    return out;
}

StatusSeverity statusSeverity(qint64 status)
{
    const quint16 word = statusWord(status);
    if (word == 0)
        return StatusSeverity::Ok;
    // Bit 0 outranks bits 1 and 2 (mask 0x0006). A word with only other bits set, such as 0x0100,
    // is None, not Ok.
    if (word & 0x0001)
        return StatusSeverity::Hard;
    if (word & 0x0006)
        return StatusSeverity::Warning;
    return StatusSeverity::None;
}

StatusSeverity statusSeverityOfText(const QString &cell)
{
    if (cell == LoadDataText::StatusOk)
        return StatusSeverity::Ok;
    // Mirrors statusSeverity for cells that store only the decoded text, with the same precedence.
    if (cell.contains(bitText(0)))
        return StatusSeverity::Hard;
    if (cell.contains(bitText(1)) || cell.contains(bitText(2)))
        return StatusSeverity::Warning;
    return StatusSeverity::None;
}

StatusSeverity sampleStatusSeverity(const QString &cell, const QString &channelStatus, const QString &physId,
                                    const QString &idNo)
{
    if (cell.isEmpty())
        return StatusSeverity::None;
    // This test comes before the text is judged. An inactive channel, an empty PhysId or an Id No.
    // of "0" therefore shows Idle even when the cell reports a hard warning.
    if (channelStatus == DocText::InActive || physId.isEmpty() || idNo == QLatin1String("0"))
        return StatusSeverity::Idle;
    return statusSeverityOfText(cell);
}

bool loadData(DataloggerEnv &env, int *rowsRead)
{
    if (rowsRead)
        *rowsRead = 0;
    const QString caption = Caption::LoadData;
    const QString datalogger = env.doc.datalogger();
    if (datalogger == DocText::NoDatalogger) {
        env.ui.error(caption + LoadDataText::NoController);
        return false;
    }

    // The server is created before the panel is shown, so a failure here returns without touching
    // the panel.
    std::unique_ptr<DeviceObjectServer> server;
    try {
        server = env.newServer();
    } catch (const DeviceError &e) {
        env.ui.error(caption + LoadDataText::ErrorTag + e.errorString);
        return false;
    }
    DeviceWaiter &waiter = env.device.waiter();
    // Clears an earlier cancel request, so a stale Cancel cannot end the wait below at once.
    waiter.resetCancel();
    ProgressPanel &panel = env.progress;
    TextTable &channels = env.doc.channels();
    bool ok = true;

    panel.showPanel();
    panel.createBar();
    panel.setLabel(caption + LoadDataText::LoadingSuffix);
    panel.stepBar();
    panel.repaint();
    try {
        // Row 0 is the title row. The loop stops at the first empty channel number, so rows after
        // a gap are never read.
        for (int r = 1; r < channels.rowCountGrid(); ++r) {
            panel.setLabel(caption + LoadDataText::LoadingSuffix);
            panel.stepBar();
            panel.repaint();
            const QString n = channels.cell(ChCol::ChannelNo, r);
            if (n.isEmpty())
                break;
            const QString channel = channelPath(datalogger, n);
            server->setPhysId(channel + memberPath(ChannelMember::SampleTimer));
            channels.setCell(ChCol::Timer, r, server->valueCell());
            // The structure is read once with doRead. The three sub-member reads below take their
            // fields from that one read, so Id No., Value and status describe the same sample.
            server->setPhysId(channel + structurePath(ChannelMember::LastValue));
            server->doRead();
            server->setSubPhysId(pathInStructure(ChannelMember::LastIdNo));
            channels.setCell(ChCol::IdNo, r, server->inValueCell());
            server->setSubPhysId(pathInStructure(ChannelMember::LastValue));
            channels.setCell(ChCol::Value, r, server->inValueCell());
            server->setSubPhysId(pathInStructure(ChannelMember::LastStatus));
            const qint64 status = server->inValue().toLongLong();
            // Clears the sub-member selection before the next row sets its own path.
            server->setSubPhysId(QString());
            channels.setCell(ChCol::SampleStatus, r, decodeStatusWord(status));
            // Set only after all four cells of row r are written, so after an error it names the
            // last row that was read completely.
            if (rowsRead)
                *rowsRead = r;
        }
        panel.setBarToMaximum();
        panel.repaint();
    } catch (const DeviceError &e) {
        // Rows read before the error keep their new cells. The wait below still runs, because the
        // server may hold pending work.
        panel.hidePanel();
        env.ui.error(caption + LoadDataText::ErrorTag + e.errorString);
        ok = false;
    }
    panel.hidePanel();
    panel.freeBar();

    // The server finishes what it has pending. A wait that does not end at
    // once shows the panel again with its Cancel.
    try {
        // A result of 0 means the server still has work pending. The panel reappears only when the
        // first check finds it not ready.
        if (server->dataReady() == 0) {
            panel.showPanel();
            panel.setLabel(caption + LoadDataText::WaitingSuffix);
            panel.setCancelEnabled(true);
            panel.repaint();
            // The destructor disables Cancel and hides the panel whether the loop ends normally or
            // through a DeviceError, including a cancelled wait. Either way this happens before
            // the error is shown.
            struct Restore {
                ProgressPanel &p;
                ~Restore()
                {
                    p.setCancelEnabled(false);
                    p.hidePanel();
                }
            } restore {panel};
            // Polls every 10 ms and has no time limit: only readiness or a thrown error ends it.
            do
                waiter.sleep(10);
            while (server->dataReady() == 0);
        }
    } catch (const DeviceError &e) {
        env.ui.error(caption + LoadDataText::ErrorTag + e.errorString);
        ok = false;
    }
    // Clears a Cancel pressed during this wait, so it does not carry into the next refresh.
    waiter.resetCancel();
    return ok;
}

} // namespace hx
