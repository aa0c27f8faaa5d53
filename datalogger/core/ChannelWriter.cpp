/*
 * Turns a channel-table row and its filter into ChannelSettings, checks their texts and converts
 * them into the numbers and node address bytes a device takes, then writes them to a datalogger
 * channel through two server instances. extractRow fills the settings. writeChannel writes every
 * member of a channel, while updateChannel writes only the steps that channelUpdateChanges finds
 * different from the existing-configuration table. m_read is pointed at the variable being
 * referenced, to answer node and type questions, and m_write at the member being written.
 * StoreError reports bad cell texts, and nothing here catches an exception.
 */
#include "datalogger/core/ChannelWriter.h"

#include "datalogger/Codes.h"
#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/CancelableWait.h"
#include "datalogger/core/ExistingConfig.h"
#include "device/ChannelMembers.h"
#include "device/Protocol.h"
#include "document/ConfigDocument.h"
#include "document/NumberText.h"

#include <QStringList>

#include <algorithm>

namespace hx {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
const QString kLocalNet = QStringLiteral("0");

QString boolText(bool b)
{
    return b ? kTrue : kFalse;
}

// The SubPhysId of element i of an array: "[i]".
QString elementSub(int i)
{
    return u'[' + QString::number(i) + u']';
}

QStringList netElements(const QString &net)
{
    // SkipEmptyParts makes a run of spaces count as one separator, and an empty net gives no
    // elements.
    const QStringList elements = net.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (elements.size() > kNodeAddressElements)
        throw StoreError(QStringLiteral("The net \"%1\" has %2 elements; a node address holds at most %3.")
                             .arg(net)
                             .arg(elements.size())
                             .arg(kNodeAddressElements));
    return elements;
}

int elementValue(const QString &element, const QString &net)
{
    bool ok = false;
    const int v = element.toInt(&ok, 10);
    if (!ok || v < 0 || v > 255)
        throw StoreError(QStringLiteral("The element \"%1\" of the net \"%2\" is not a node number from 0 to 255.")
                             .arg(element, net));
    return v;
}

double realField(const QString &text, const char *field)
{
    if (const auto v = NumberText::toReal(text))
        return *v;
    throw StoreError(QStringLiteral("%1 \"%2\" is not a number.").arg(QLatin1String(field), text));
}

int integerField(const QString &text, const char *field)
{
    if (const auto v = NumberText::toInteger(text))
        return *v;
    throw StoreError(QStringLiteral("%1 \"%2\" is not an integer.").arg(QLatin1String(field), text));
}

} // namespace

ChannelNumbers channelNumbers(const ChannelSettings &s)
{
    ChannelNumbers n;
    // The fields are converted in this order, so when several cells are wrong the error names the
    // first of them, starting at Sample Time.
    n.sampleTime = realField(s.sampleTime, "Sample Time");
    n.tolerance = realField(s.tolerance, "Deviation Tolerance");
    n.heartbeatSecs = integerField(s.heartbeatSecs, "HB Secs");
    n.thresholdMin = realField(s.thresholdMin, "TH min");
    n.thresholdMax = realField(s.thresholdMax, "TH max");
    n.conditionMin = realField(s.conditionMin, "Con min");
    n.conditionMax = realField(s.conditionMax, "Con max");
    return n;
}

void extractRow(const ConfigDocument &doc, int r, ChannelSettings &s)
{
    const TextTable &c = doc.channels();
    const TextTable &f = doc.filters();
    s.physId = c.cell(ChCol::PhysId, r);
    // Any status other than DocText::Active makes the channel inactive (0). An active channel is 1
    // until the sample mode below may change it.
    s.functionCode = c.cell(ChCol::Status, r) == DocText::Active ? 1 : 0;
    s.net = c.cell(ChCol::Net, r);

    const QString filterName = c.cell(ChCol::Filter, r);
    const int lastFilter = f.rowCountGrid() - 1;
    int fr = 1;
    // The search starts at filter row 1 and stops before the last row, so the last row is both a
    // possible match and the fallback. With a single grid row, lastFilter is 0 and qMin brings fr
    // down to 0.
    while (fr < lastFilter && f.cellRef(FiCol::Name, fr) != filterName)
        ++fr;
    fr = qMin(fr, lastFilter);

    s.sampleTime = f.cell(FiCol::SampleTime, fr);
    Codes::sampleModeCode(f.cell(FiCol::SampleMode, fr), &s.sampleModeCode);
    s.tolerance = f.cell(FiCol::Tolerance, fr);
    // One flag serves all three enable fields. Each boolText runs only when its call recognised
    // the text, so the flag is always freshly set when it is read.
    bool enabled = false;
    if (Codes::heartbeatEnabled(f.cell(FiCol::Heartbeat, fr), &enabled))
        s.heartbeatEnable = boolText(enabled);
    s.heartbeatSecs = f.cell(FiCol::HbSecs, fr);
    if (Codes::functionCode(f.cell(FiCol::Threshold, fr), &enabled, &s.thresholdCode))
        s.thresholdEnable = boolText(enabled);
    s.thresholdMin = f.cell(FiCol::ThMin, fr);
    s.thresholdMax = f.cell(FiCol::ThMax, fr);
    if (Codes::functionCode(f.cell(FiCol::Condition, fr), &enabled, &s.conditionCode))
        s.conditionEnable = boolText(enabled);
    s.conditionMin = f.cell(FiCol::ConMin, fr);
    s.conditionMax = f.cell(FiCol::ConMax, fr);
    s.conditionPhysId = f.cell(FiCol::ConPhysId, fr);
    s.conditionNet = f.cell(FiCol::ConNet, fr);

    // An active channel takes a non-zero sample mode as its function: "Optimise measured line" (3)
    // turns 1 into 3, while Standard (0) keeps 1. An inactive channel stays 0 whatever the mode.
    if (s.functionCode == 1 && s.sampleModeCode != 0)
        s.functionCode = s.sampleModeCode;
}

QString nodeNumber(const QString &nodeAddress)
{
    bool ok = false;
    // For a one-character text, right(2) returns that character, which may parse, so the size
    // check is what refuses it. For example, "...0A" gives "10".
    const int node = nodeAddress.right(2).toInt(&ok, 16);
    if (!ok || nodeAddress.size() < 2)
        throw StoreError(QStringLiteral("The node address \"%1\" does not end in a node number.").arg(nodeAddress));
    return QString::number(node);
}

void checkNetText(const QString &net)
{
    // Refused as the node address built from it would be (the node number
    // does not change what is refused).
    nodeAddressText(net, kLocalNet);
}

QString nodeAddressText(const QString &net, const QString &node)
{
    // All ten elements start as "0". The route overwrites the front, and the node number goes into
    // the first element still "0". For example, net "3 7" with node "12" gives 3, 7, 12 and then
    // seven zeros.
    QStringList elements(kNodeAddressElements, kLocalNet);
    const QStringList route = netElements(net);
    for (int i = 0; i < route.size(); ++i)
        elements[i] = route[i];
    // For the local net "0" the node number is not placed, so all ten elements stay zero. An empty
    // net is not "0", so its node number lands in element 0.
    if (net != kLocalNet) {
        // A route of ten nodes leaves no element for the variable's own node:
        // the address would name another node, so it is not written.
        const int free = elements.indexOf(kLocalNet);
        if (free < 0)
            throw StoreError(
                QStringLiteral("The net \"%1\" leaves no element of the node address for the node number; a net "
                               "holds at most %2 elements.")
                    .arg(net)
                    .arg(kNodeAddressElements - 1));
        elements[free] = node;
    }
    QString text;
    // Each element becomes one QChar whose code is its value. Every element, the node number
    // included, must pass the 0 to 255 check here.
    for (const QString &e : elements)
        text += QChar(elementValue(e, net));
    return text;
}

// The writer keeps only references, so the environment and both server instances must outlive it.
ChannelWriter::ChannelWriter(DataloggerEnv &env, const QString &datalogger, DeviceObjectServer &read,
                             DeviceObjectServer &write)
    : m_env(env), m_datalogger(datalogger), m_read(read), m_write(write)
{}

QString ChannelWriter::path(const QString &channel, ChannelMember member) const
{
    return channelPath(m_datalogger, channel) + memberPath(member);
}

QString ChannelWriter::path(const QString &channel, ChannelMember member, int index) const
{
    return channelPath(m_datalogger, channel) + memberPath(member, index);
}

QString ChannelWriter::nodeAddress(const QString &physId, const QString &net)
{
    // Leaves m_read pointed at physId. writeVariableReference sets that PhysId again itself, so
    // its own queries do not depend on this call.
    m_read.setPhysId(physId);
    return nodeAddressText(net, nodeNumber(m_read.nodeAddress()));
}

void ChannelWriter::writeVariableReference(const QString &target, const QString &physId, const QString &nodeAddress)
{
    // m_read answers for the referenced variable (capabilities, data type, addresses). m_write
    // gathers the target reference, of kVariableReferenceSize, until the single DoWrite at the
    // end.
    m_read.setPhysId(physId);
    m_write.setPhysId(target);
    m_write.setSize(kVariableReferenceSize);
    // The value is produced only after SubPhysId is set, so the m_read queries run in member
    // order. A query that fails throws before its member is filled.
    auto member = [&](const QString &sub, auto value) {
        m_write.setSubPhysId(sub);
        m_write.setInValue(value());
    };
    // This call site has always spelt the member ".PhysID" (the server
    // compares without case); the call log shows it so.
    member(QStringLiteral(".PhysID"), [&] { return QVariant(physId); });
    member(memberPath(ReferenceMember::NodeCode), [&] {
        const QString capabilities = m_read.nodeCapabilities();
        bool ok = false;
        // The capabilities are hexadecimal text, so "1F" becomes 31. A text that is not
        // hexadecimal throws StoreError before DoWrite is reached.
        const int code = capabilities.toInt(&ok, 16);
        if (!ok)
            throw StoreError(
                QStringLiteral("The node capabilities \"%1\" of %2 are not hexadecimal.").arg(capabilities, physId));
        return QVariant(code);
    });
    member(memberPath(ReferenceMember::StdChannel), [&] { return QVariant(kFalse); });
    member(memberPath(ReferenceMember::DeviceType), [&] { return QVariant(0); });
    member(memberPath(ReferenceMember::NodeAddr), [&] { return QVariant(nodeAddress); });
    member(memberPath(ReferenceMember::VarDataType), [&] { return QVariant(m_read.dataType() - kVarDataTypeBase); });
    member(memberPath(ReferenceMember::VarSWNo), [&] { return QVariant(m_read.internalAddress()); });
    member(memberPath(ReferenceMember::VarOffset), [&] { return QVariant(m_read.offSet()); });
    member(memberPath(ReferenceMember::VarBit), [&] { return QVariant(m_read.bitNo()); });
    m_write.doWrite();
}

// This sets no SubPhysId. writePair and writeEnableBits clear theirs after their DoWrite.
void ChannelWriter::writeValue(const QString &p, const QVariant &value)
{
    m_write.setPhysId(p);
    m_write.setValue(value);
}

void ChannelWriter::writePair(const QString &p, double first, double second)
{
    m_write.setPhysId(p);
    m_write.setSubPhysId(elementSub(0));
    m_write.setInValue(first);
    m_write.setSubPhysId(elementSub(1));
    m_write.setInValue(second);
    m_write.doWrite();
    // Cleared so that the next write on m_write does not address an element.
    m_write.setSubPhysId(QString());
}

void ChannelWriter::writeEnableBits(const QString &channel, const ChannelSettings &s)
{
    m_write.setPhysId(path(channel, ChannelMember::EnableBit));
    m_write.setSubPhysId(elementSub(EnableBit::Threshold));
    // The enables are sent as the texts extractRow left ("True" or "False"), and all three go in
    // one DoWrite.
    m_write.setInValue(s.thresholdEnable);
    m_write.setSubPhysId(elementSub(EnableBit::Condition));
    m_write.setInValue(s.conditionEnable);
    m_write.setSubPhysId(elementSub(EnableBit::Heartbeat));
    m_write.setInValue(s.heartbeatEnable);
    m_write.doWrite();
    m_write.setSubPhysId(QString());
}

void ChannelWriter::waitUntilTrue(const QString &p)
{
    m_write.setPhysId(p);
    // Cancel is enabled only for the poll. It is disabled again when cancel is destroyed, and also
    // when pollUntil throws.
    CancelableWait cancel(m_env.progress);
    m_env.device.waiter().pollUntil([&] { return m_write.value().toBool(); }, 100, p);
}

void ChannelWriter::writeChannel(const QString &channel, const ChannelSettings &s)
{
    // Refuse a number or a net that the device cannot take before the
    // channel is touched.
    const ChannelNumbers n = channelNumbers(s);
    // The condition net is checked, and the condition reference written, only when its enable is
    // "True". The collect net is always checked.
    const bool condition = s.conditionEnable == kTrue;
    if (condition)
        checkNetText(s.conditionNet);
    checkNetText(s.net);

    // Functions 0 makes the channel inactive before any other member changes, and the channel gets
    // its real function only in the last step. A StoreError from nodeAddress or from the
    // capabilities after this point leaves the channel inactive.
    writeValue(path(channel, ChannelMember::Functions), 0);
    writeValue(path(channel, ChannelMember::SamplePreset), n.sampleTime);
    writeValue(path(channel, ChannelMember::CompressTolerance), n.tolerance);
    writeValue(path(channel, ChannelMember::ThresholdFunction), s.thresholdCode);
    writePair(path(channel, ChannelMember::ThresholdValues), n.thresholdMin, n.thresholdMax);
    writeValue(path(channel, ChannelMember::ConditionFunction), s.conditionCode);
    writePair(path(channel, ChannelMember::ConditionValues), n.conditionMin, n.conditionMax);
    writeValue(path(channel, ChannelMember::HeartBeatTime), n.heartbeatSecs);
    writeEnableBits(channel, s);
    if (condition)
        writeVariableReference(path(channel, ChannelMember::Condition), s.conditionPhysId,
                               nodeAddress(s.conditionPhysId, s.conditionNet));
    // His[4] is cleared before the collected variable is written, so the wait below can end only
    // when it turns true again after that write.
    writeValue(path(channel, ChannelMember::ErrorHistory, ErrorHistory::CollectTaken), false);
    writeVariableReference(path(channel, ChannelMember::CollectVariable), s.physId, nodeAddress(s.physId, s.net));
    waitUntilTrue(path(channel, ChannelMember::ErrorHistory, ErrorHistory::CollectTaken));
    writeValue(path(channel, ChannelMember::Functions), s.functionCode);
}

QList<SettingChange> channelUpdateChanges(const TextTable &ex, int m, const ChannelSettings &s)
{
    QList<SettingChange> out;
    // text compares cells exactly. number compares by value through NumberText. code turns an int
    // into text for number, so a code of 2 matches a cell "2".
    auto text = [&](UpdateStep step, const char *setting, int col, const QString &value) {
        if (ex.cell(col, m) != value)
            out.append({step, QLatin1String(setting), ex.cell(col, m), value});
    };
    auto number = [&](UpdateStep step, const char *setting, int col, const QString &value) {
        if (!NumberText::sameValue(ex.cell(col, m), value))
            out.append({step, QLatin1String(setting), ex.cell(col, m), value});
    };
    auto code = [&](UpdateStep step, const char *setting, int col, int value) {
        number(step, setting, col, QString::number(value));
    };
    using S = UpdateStep;
    // Changes are appended in UpdateStep order. ThresholdValues and ConditionValues may each give
    // two entries, one per bound.
    number(S::SamplePreset, "Sample Time", ExCol::SamplePreset, s.sampleTime);
    number(S::CompressTolerance, "Deviation Tolerance", ExCol::Tolerance, s.tolerance);
    code(S::ThresholdFunction, "Threshold function", ExCol::ThresholdFunction, s.thresholdCode);
    number(S::ThresholdValues, "TH min", ExCol::ThresholdMin, s.thresholdMin);
    number(S::ThresholdValues, "TH max", ExCol::ThresholdMax, s.thresholdMax);
    // A condition without a variable (the function "Disabled" and no
    // "Con physID") has no reference to write.
    if (!s.conditionPhysId.isEmpty()) {
        text(S::Condition, "Con physID", ExCol::ConditionPhysId, s.conditionPhysId);
        text(S::Condition, "Con net", ExCol::ConditionNet, s.conditionNet);
    }
    code(S::ConditionFunction, "Condition function", ExCol::ConditionFunction, s.conditionCode);
    number(S::ConditionValues, "Con min", ExCol::ConditionMin, s.conditionMin);
    number(S::ConditionValues, "Con max", ExCol::ConditionMax, s.conditionMax);
    number(S::HeartBeatTime, "HB Secs", ExCol::HeartBeatTime, s.heartbeatSecs);
    text(S::EnableBits, "Threshold enable", ExCol::ThresholdEnable, s.thresholdEnable);
    text(S::EnableBits, "Condition enable", ExCol::ConditionEnable, s.conditionEnable);
    text(S::EnableBits, "Heartbeat enable", ExCol::HeartbeatEnable, s.heartbeatEnable);
    code(S::Functions, "Function", ExCol::Functions, s.functionCode);
    return out;
}

void ChannelWriter::updateChannel(const TextTable &ex, int m, const QString &channel, const ChannelSettings &s)
{
    // Every number is converted first, so a bad cell throws before any write, even when its own
    // setting has not changed.
    const ChannelNumbers n = channelNumbers(s);
    const QList<SettingChange> changes = channelUpdateChanges(ex, m, s);
    // A step with two changes, such as both threshold bounds, is still written only once.
    auto writes = [&](UpdateStep step) {
        return std::any_of(changes.begin(), changes.end(), [&](const SettingChange &c) { return c.step == step; });
    };
    using S = UpdateStep;
    if (writes(S::Condition))
        checkNetText(s.conditionNet);

    // Unlike writeChannel, this does not set Functions to 0 first and never rewrites the collected
    // variable reference. Only the changed steps are written, in UpdateStep order.
    if (writes(S::SamplePreset))
        writeValue(path(channel, ChannelMember::SamplePreset), n.sampleTime);
    if (writes(S::CompressTolerance))
        writeValue(path(channel, ChannelMember::CompressTolerance), n.tolerance);
    if (writes(S::ThresholdFunction))
        writeValue(path(channel, ChannelMember::ThresholdFunction), s.thresholdCode);
    if (writes(S::ThresholdValues))
        writePair(path(channel, ChannelMember::ThresholdValues), n.thresholdMin, n.thresholdMax);
    if (writes(S::Condition))
        writeVariableReference(path(channel, ChannelMember::Condition), s.conditionPhysId,
                               nodeAddress(s.conditionPhysId, s.conditionNet));
    if (writes(S::ConditionFunction))
        writeValue(path(channel, ChannelMember::ConditionFunction), s.conditionCode);
    if (writes(S::ConditionValues))
        writePair(path(channel, ChannelMember::ConditionValues), n.conditionMin, n.conditionMax);
    if (writes(S::HeartBeatTime))
        writeValue(path(channel, ChannelMember::HeartBeatTime), n.heartbeatSecs);
    if (writes(S::EnableBits))
        writeEnableBits(channel, s);
    if (writes(S::Functions))
        writeValue(path(channel, ChannelMember::Functions), s.functionCode);

    // This wait runs even when no member was written. m_write is pointed at the buffer with
    // kIntBufferDataType and kIntBufferOffSet, and its value is polled until it reaches 10.
    const QString buffer = m_datalogger + memberPath(DataloggerMember::ChIntBuffer);
    m_write.setPhysId(buffer);
    m_write.setDataType(kIntBufferDataType);
    m_write.setOffSet(kIntBufferOffSet);
    CancelableWait cancel(m_env.progress);
    m_env.device.waiter().pollUntil([&] { return m_write.value().toInt() >= 10; }, 100, buffer);
}

} // namespace hx
