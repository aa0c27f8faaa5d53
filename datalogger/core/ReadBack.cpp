/*
 * Reads a datalogger's channel configurations into the document's channel and filter tables.
 * uploadConfigurations() runs one of three loaders, each a runLoader() call with a different
 * qualifies test. runLoader() rebuilds the channel table and, for each qualifying channel number
 * below doc.capacity(), appends a filter row and calls readChannelConfiguration() to fill the last
 * row of both tables. A filter whose settings equal an earlier one is merged into that one, so
 * channels can share a filter name. All reads go through one shared server, and its sub path is
 * cleared afterwards.
 */
#include "datalogger/core/ReadBack.h"

#include "datalogger/Codes.h"
#include "device/ChannelMembers.h"
#include "document/NumberText.h"

#include <functional>

namespace hx {

namespace {

using Qualifies = std::function<bool(DeviceObjectServer &, const QString &channel)>;

QString readMember(DeviceObjectServer &server, const QString &member)
{
    server.setSubPhysId(member);
    return server.inValueCell();
}

bool isActiveFunction(const QString &code)
{
    // Only the codes 1, 2 and 3 count as active; any other text, an empty one included, counts as
    // inactive.
    return code == QLatin1String("1") || code == QLatin1String("2") || code == QLatin1String("3");
}

// The first "UnknownFilter<k>" that no filter row 1 .. lastRow holds.
QString newFilterName(const TextTable &filters, int lastRow)
{
    // Takes the lowest free number: with UnknownFilter1 and UnknownFilter3 in rows 1 to lastRow,
    // the result is UnknownFilter2. The loop ends because lastRow rows cannot hold every number.
    for (int k = 1;; ++k) {
        const QString name = ReadBackText::UnknownFilter + QString::number(k);
        bool taken = false;
        for (int r = 1; r <= lastRow && !taken; ++r)
            taken = filters.cellRef(FiCol::Name, r) == name;
        if (!taken)
            return name;
    }
}

bool isNumberColumn(int c)
{
    switch (c) {
    case FiCol::SampleTime:
    case FiCol::Tolerance:
    case FiCol::HbSecs:
    case FiCol::ThMin:
    case FiCol::ThMax:
    case FiCol::ConMin:
    case FiCol::ConMax: return true;
    default: return false;
    }
}

// The first row before `row` with the same settings, or 0. Numbers are
// compared as numbers: a filter typed as "0.5" is the one read as "0,5".
int equalFilterRow(const TextTable &filters, int row)
{
    for (int r = 1; r < row; ++r) {
        bool equal = true;
        for (int c = FiCol::SampleTime; c <= FiCol::ConNet && equal; ++c)
            equal = isNumberColumn(c) ? NumberText::sameValue(filters.cellRef(c, r), filters.cellRef(c, row))
                                      : filters.cellRef(c, r) == filters.cellRef(c, row);
        if (equal)
            return r;
    }
    return 0;
}

// "<channel>.CollectConfig.CollectVariable.PhysId": empty on a channel
// that collects nothing.
QString collectVariablePhysId(const QString &channel)
{
    return channel + memberPath(ChannelMember::CollectVariable) + memberPath(ReferenceMember::PhysId);
}

// The common frame of the three loaders.
void runLoader(DeviceObjectServer &server, ConfigDocument &doc, const QString &datalogger, ProgressPanel &notice,
               const Qualifies &qualifies)
{
    TextTable &channels = doc.channels();
    TextTable &filters = doc.filters();

    notice.createBar();
    notice.stepBar();
    notice.repaint();

    // Row 0 is left alone; the grid shrinks to two rows, so the first channel fills the empty row
    // 1.
    for (int r = 1; r < channels.rowCountGrid(); ++r)
        channels.clearRow(r);
    channels.setRowCountGrid(2);

    // Takes out the trailing empty row the loop leaves.
    auto dropTrailingRow = [&] {
        // Example: after two channels the grid has rows 0 to 3 with row 3 empty, and this cuts it
        // to rows 0 to 2. With no channel read the grid stays at two rows.
        if (channels.rowCountGrid() >= 3)
            channels.setRowCountGrid(channels.rowCountGrid() - 1);
    };

    const int capacity = doc.capacity();
    for (int n = 0; n < capacity; ++n) {
        notice.stepBar();
        notice.repaint();
        const QString channel = channelPath(datalogger, n);
        bool filterAppended = false;
        try {
            // An empty qualifies accepts every channel. The filter row is appended first because
            // readChannelConfiguration() writes into the last row of both tables.
            if (!qualifies || qualifies(server, channel)) {
                filters.appendRow();
                filterAppended = true;
                channels.setCell(ChCol::ChannelNo, channels.rowCountGrid() - 1, QString::number(n));
                readChannelConfiguration(server, doc, channel);
                channels.appendRow();
            }
        } catch (const DeviceError &) {
            // Keep the channels read so far; a half-read channel is not one of them.
            if (filterAppended) {
                // The filter row is removed, and the half-filled channel row is cleared so that
                // dropTrailingRow() then takes it out.
                filters.setRowCountGrid(filters.rowCountGrid() - 1);
                channels.clearRow(channels.rowCountGrid() - 1);
            }
            dropTrailingRow();
            // The bar is freed before the rethrow, since the normal end of the loader is skipped.
            notice.freeBar();
            throw;
        }
    }
    dropTrailingRow();

    notice.setBarToMaximum();
    notice.repaint();
    notice.freeBar();
}

} // namespace

void readChannelConfiguration(DeviceObjectServer &server, ConfigDocument &doc, const QString &channel)
{
    TextTable &channels = doc.channels();
    TextTable &filters = doc.filters();
    const int r = channels.rowCountGrid() - 1;
    const int f = filters.rowCountGrid() - 1;

    using M = ChannelMember;
    const QString physIdOf = memberPath(ReferenceMember::PhysId);
    auto read = [&](ChannelMember m) { return readMember(server, pathInStructure(m)); };
    auto readElement = [&](ChannelMember m, int i) { return readMember(server, pathInStructure(m, i)); };

    // A single doRead fetches the CollectVariable structure; each member below is then taken from
    // the server by setting its sub path.
    server.setPhysId(channel + structurePath(M::CollectVariable));
    server.doRead();
    channels.setCell(ChCol::PhysId, r, readMember(server, pathInStructure(M::CollectVariable) + physIdOf));
    channels.setCell(ChCol::Net, r, readNetText(server, M::CollectVariable));

    filters.setCell(FiCol::SampleTime, f, read(M::SamplePreset));
    filters.setCell(FiCol::Tolerance, f, read(M::CompressTolerance));
    filters.setCell(FiCol::HbSecs, f, read(M::HeartBeatTime));
    filters.setCell(FiCol::Threshold, f, read(M::ThresholdFunction));
    filters.setCell(FiCol::ThMin, f, readElement(M::ThresholdValues, 0));
    filters.setCell(FiCol::ThMax, f, readElement(M::ThresholdValues, 1));
    filters.setCell(FiCol::Condition, f, read(M::ConditionFunction));
    filters.setCell(FiCol::ConMin, f, readElement(M::ConditionValues, 0));
    filters.setCell(FiCol::ConMax, f, readElement(M::ConditionValues, 1));
    filters.setCell(FiCol::ConPhysId, f, readMember(server, pathInStructure(M::Condition) + physIdOf));
    filters.setCell(FiCol::ConNet, f, readNetText(server, M::Condition));

    // A second structure holds the enable bits and the function. The threshold and condition bits
    // are kept in locals because they choose the texts further down.
    server.setPhysId(channel + structurePath(M::EnableBit));
    server.doRead();
    server.setSubPhysId(pathInStructure(M::EnableBit, EnableBit::Threshold));
    const bool thresholdEnabled = server.inValue().toBool();
    server.setSubPhysId(pathInStructure(M::EnableBit, EnableBit::Condition));
    const bool conditionEnabled = server.inValue().toBool();
    server.setSubPhysId(pathInStructure(M::EnableBit, EnableBit::Heartbeat));
    filters.setCell(FiCol::Heartbeat, f, QString::number(server.inValue().toInt()));
    filters.setCell(FiCol::SampleMode, f, read(M::Functions));
    // This reads the sub path that read(M::Functions) has just set, so it must stay directly after
    // that call.
    const QString function = server.inValueText();
    channels.setCell(ChCol::Status, r, isActiveFunction(function) ? DocText::Active : DocText::InActive);
    // Clearing the sub path leaves the shared server on the whole object for the next caller.
    server.setSubPhysId(QString());

    // The raw codes read above are replaced by their texts here.
    filters.setCell(FiCol::SampleMode, f, Codes::sampleModeText(filters.cellRef(FiCol::SampleMode, f)));
    filters.setCell(FiCol::Heartbeat, f, Codes::heartbeatText(filters.cellRef(FiCol::Heartbeat, f)));
    filters.setCell(FiCol::Threshold, f, Codes::functionText(filters.cellRef(FiCol::Threshold, f), thresholdEnabled));
    filters.setCell(FiCol::Condition, f, Codes::functionText(filters.cellRef(FiCol::Condition, f), conditionEnabled));

    // The name is written before the comparison. When an earlier row has equal settings, this row
    // is removed and the channel takes that row's name.
    QString name = newFilterName(filters, f);
    filters.setCell(FiCol::Name, f, name);
    if (const int equal = equalFilterRow(filters, f)) {
        name = filters.cell(FiCol::Name, equal);
        filters.clearRow(f);
        filters.setRowCountGrid(filters.rowCountGrid() - 1);
    }
    channels.setCell(ChCol::Filter, r, name);
}

void loadAllChannels(DeviceObjectServer &server, ConfigDocument &doc, const QString &datalogger, ProgressPanel &notice)
{
    runLoader(server, doc, datalogger, notice, {});
}

void loadAllConfigurations(DeviceObjectServer &server, ConfigDocument &doc, const QString &datalogger,
                           ProgressPanel &notice)
{
    runLoader(server, doc, datalogger, notice, [](DeviceObjectServer &s, const QString &channel) {
        // A channel qualifies when the PhysId of its collect variable reference is non-empty.
        s.setPhysId(collectVariablePhysId(channel));
        return !s.valueText().isEmpty();
    });
}

void loadEnabledConfigurations(DeviceObjectServer &server, ConfigDocument &doc, const QString &datalogger,
                               ProgressPanel &notice)
{
    runLoader(server, doc, datalogger, notice, [](DeviceObjectServer &s, const QString &channel) {
        s.setPhysId(collectVariablePhysId(channel));
        if (s.valueText().isEmpty())
            return false;
        s.setPhysId(channel + memberPath(ChannelMember::Functions));
        s.doRead();
        // Read once for each code compared, as the datalogger's copy is read.
        for (const char *code : {"1", "2", "3"})
            if (s.inValueText() == QLatin1String(code))
                return true;
        return false;
    });
}

bool uploadConfigurations(DataloggerEnv &env, DeviceObjectServer &shared, const QString &datalogger,
                          UploadChoice choice, const QString &dialogCaption, ProgressPanel &notice,
                          const std::function<void()> &closeDialog)
{
    ConfigDocument &doc = env.doc;
    doc.setDatalogger(datalogger);
    doc.rebuildTitle();
    // With None only the datalogger and the title change; the tables stay as they were.
    if (choice == UploadChoice::None)
        return true;

    notice.showPanel();
    notice.setLabel(dialogCaption + ReadBackText::LoadingSuffix);
    notice.repaint();

    doc.setFileName(DocText::Untitled);
    // The tables will come from the device rather than a file, so the document is renamed and
    // marked changed before loading.
    doc.markChanged();
    // The title follows the file name the document now has.
    doc.rebuildTitle();
    try {
        switch (choice) {
        case UploadChoice::AllChannels: loadAllChannels(shared, doc, datalogger, notice); break;
        case UploadChoice::AllConfigurations: loadAllConfigurations(shared, doc, datalogger, notice); break;
        case UploadChoice::EnabledConfigurations: loadEnabledConfigurations(shared, doc, datalogger, notice); break;
        case UploadChoice::None: break;
        }
    } catch (const DeviceError &e) {
        // The panel is hidden and the dialog closed before the error box is shown.
        notice.hidePanel();
        // The shared server serves the next run: leave no member path behind.
        try {
            // A failure here is ignored so that the loader's error is the one reported.
            shared.setSubPhysId(QString());
        } catch (const DeviceError &) {}
        if (closeDialog)
            closeDialog();
        env.ui.error(Caption::SelectDatalogger + ReadBackText::ErrorTag + e.message());
        return false;
    }
    notice.hidePanel();
    return true;
}

} // namespace hx
