#include "datalogger/core/ChannelWriter.h"

#include "datalogger/Codes.h"
#include "datalogger/DataloggerEnv.h"
#include "datalogger/core/CancelableWait.h"
#include "document/ConfigDocument.h"
#include "document/NumberText.h"

#include <QStringList>

namespace hx {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
const QString kLocalNet = QStringLiteral("0");
constexpr int kNodeAddressElements = 10;

QString boolText(bool b) { return b ? kTrue : kFalse; }

QStringList netElements(const QString &net)
{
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
    s.functionCode = c.cell(ChCol::Status, r) == DocText::Active ? 1 : 0;
    s.net = c.cell(ChCol::Net, r);

    const QString filterName = c.cell(ChCol::Filter, r);
    const int lastFilter = f.rowCountGrid() - 1;
    int fr = 1;
    while (fr < lastFilter && f.cellRef(FiCol::Name, fr) != filterName)
        ++fr;
    fr = qMin(fr, lastFilter);

    s.sampleTime = f.cell(FiCol::SampleTime, fr);
    Codes::sampleModeCode(f.cell(FiCol::SampleMode, fr), &s.sampleModeCode);
    s.tolerance = f.cell(FiCol::Tolerance, fr);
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

    if (s.functionCode == 1 && s.sampleModeCode != 0)
        s.functionCode = s.sampleModeCode;
}

QString nodeNumber(const QString &nodeAddress)
{
    bool ok = false;
    const int node = nodeAddress.right(2).toInt(&ok, 16);
    if (!ok || nodeAddress.size() < 2)
        throw StoreError(QStringLiteral("The node address \"%1\" does not end in a node number.").arg(nodeAddress));
    return QString::number(node);
}

void checkNetText(const QString &net)
{
    for (const QString &e : netElements(net))
        elementValue(e, net);
}

QString nodeAddressText(const QString &net, const QString &node)
{
    QStringList elements(kNodeAddressElements, kLocalNet);
    const QStringList route = netElements(net);
    for (int i = 0; i < route.size(); ++i)
        elements[i] = route[i];
    if (net != kLocalNet) {
        const int free = elements.indexOf(kLocalNet);
        if (free >= 0)
            elements[free] = node;
    }
    QString text;
    for (const QString &e : elements)
        text += QChar(elementValue(e, net));
    return text;
}

ChannelWriter::ChannelWriter(DataloggerEnv &env, const QString &datalogger, DeviceObjectServer &read,
                             DeviceObjectServer &write)
    : m_env(env), m_datalogger(datalogger), m_read(read), m_write(write)
{
}

QString ChannelWriter::path(const QString &channel, const char *member) const
{
    return channelPath(m_datalogger, channel) + QLatin1String(member);
}

QString ChannelWriter::nodeAddress(const QString &physId, const QString &net)
{
    m_read.setPhysId(physId);
    return nodeAddressText(net, nodeNumber(m_read.nodeAddress()));
}

void ChannelWriter::writeVariableReference(const QString &target, const QString &physId, const QString &nodeAddress)
{
    m_read.setPhysId(physId);
    m_write.setPhysId(target);
    m_write.setSize(126);
    auto member = [&](const char *name, auto value) {
        m_write.setSubPhysId(QLatin1String(name));
        m_write.setInValue(value());
    };
    member(".PhysID", [&] { return QVariant(physId); });
    member(".Node.Code", [&] {
        const QString capabilities = m_read.nodeCapabilities();
        bool ok = false;
        const int code = capabilities.toInt(&ok, 16);
        if (!ok)
            throw StoreError(QStringLiteral("The node capabilities \"%1\" of %2 are not hexadecimal.")
                                 .arg(capabilities, physId));
        return QVariant(code);
    });
    member(".Node.StdChannel", [&] { return QVariant(kFalse); });
    member(".Node.DeviceType", [&] { return QVariant(0); });
    member(".Node.NodeAddr", [&] { return QVariant(nodeAddress); });
    member(".Variable.VarDataType", [&] { return QVariant(m_read.dataType() - 32); });
    member(".Variable.VarSWNo", [&] { return QVariant(m_read.internalAddress()); });
    member(".Variable.VarOffset", [&] { return QVariant(m_read.offSet()); });
    member(".Variable.VarBit", [&] { return QVariant(m_read.bitNo()); });
    m_write.doWrite();
}

void ChannelWriter::writeValue(const QString &p, const QVariant &value)
{
    m_write.setPhysId(p);
    m_write.setValue(value);
}

void ChannelWriter::writePair(const QString &p, double first, double second)
{
    m_write.setPhysId(p);
    m_write.setSubPhysId(QStringLiteral("[0]"));
    m_write.setInValue(first);
    m_write.setSubPhysId(QStringLiteral("[1]"));
    m_write.setInValue(second);
    m_write.doWrite();
    m_write.setSubPhysId(QString());
}

void ChannelWriter::writeEnableBits(const QString &channel, const ChannelSettings &s)
{
    m_write.setPhysId(path(channel, ".ChConfig.EnableBit"));
    m_write.setSubPhysId(QStringLiteral("[1]"));
    m_write.setInValue(s.thresholdEnable);
    m_write.setSubPhysId(QStringLiteral("[2]"));
    m_write.setInValue(s.conditionEnable);
    m_write.setSubPhysId(QStringLiteral("[3]"));
    m_write.setInValue(s.heartbeatEnable);
    m_write.doWrite();
    m_write.setSubPhysId(QString());
}

void ChannelWriter::waitUntilTrue(const QString &p)
{
    m_write.setPhysId(p);
    CancelableWait cancel(m_env.progress);
    m_env.device.waiter().pollUntil([&] { return m_write.value().toBool(); }, 100, p);
}

void ChannelWriter::writeChannel(const QString &channel, const ChannelSettings &s)
{
    // Refuse a number or a net that the device cannot take before the
    // channel is touched.
    const ChannelNumbers n = channelNumbers(s);
    const bool condition = s.conditionEnable == kTrue;
    if (condition)
        checkNetText(s.conditionNet);
    checkNetText(s.net);

    writeValue(path(channel, ".ChConfig.Functions"), 0);
    writeValue(path(channel, ".CollectConfig.SamplePreset"), n.sampleTime);
    writeValue(path(channel, ".CollectConfig.CompressTolerance"), n.tolerance);
    writeValue(path(channel, ".CollectConfig.ThresholdFunction"), s.thresholdCode);
    writePair(path(channel, ".CollectConfig.ThresholdValues"), n.thresholdMin, n.thresholdMax);
    writeValue(path(channel, ".CollectConfig.ConditionFunction"), s.conditionCode);
    writePair(path(channel, ".CollectConfig.ConditionValues"), n.conditionMin, n.conditionMax);
    writeValue(path(channel, ".CollectConfig.HeartBeatTime"), n.heartbeatSecs);
    writeEnableBits(channel, s);
    if (condition)
        writeVariableReference(path(channel, ".CollectConfig.Condition"), s.conditionPhysId,
                               nodeAddress(s.conditionPhysId, s.conditionNet));
    writeValue(path(channel, ".ChError.His[4]"), false);
    writeVariableReference(path(channel, ".CollectConfig.CollectVariable"), s.physId, nodeAddress(s.physId, s.net));
    waitUntilTrue(path(channel, ".ChError.His[4]"));
    writeValue(path(channel, ".ChConfig.Functions"), s.functionCode);
}

void ChannelWriter::updateChannel(const TextTable &ex, int m, const QString &channel, const ChannelSettings &s)
{
    auto differs = [&](int col, const QString &value) { return ex.cell(col, m) != value; };
    auto differsNumber = [&](int col, const QString &value) { return !NumberText::sameValue(ex.cell(col, m), value); };
    auto differsCode = [&](int col, int code) { return differsNumber(col, QString::number(code)); };
    const ChannelNumbers n = channelNumbers(s);

    // A condition without a variable (the function "Disabled" and no
    // "Con physID") has no reference to write.
    const bool condition = !s.conditionPhysId.isEmpty()
        && (differs(7, s.conditionPhysId) || differs(17, s.conditionNet));
    if (condition)
        checkNetText(s.conditionNet);

    if (differsNumber(2, s.sampleTime))
        writeValue(path(channel, ".CollectConfig.SamplePreset"), n.sampleTime);
    if (differsNumber(3, s.tolerance))
        writeValue(path(channel, ".CollectConfig.CompressTolerance"), n.tolerance);
    if (differsCode(4, s.thresholdCode))
        writeValue(path(channel, ".CollectConfig.ThresholdFunction"), s.thresholdCode);
    if (differsNumber(5, s.thresholdMin) || differsNumber(6, s.thresholdMax))
        writePair(path(channel, ".CollectConfig.ThresholdValues"), n.thresholdMin, n.thresholdMax);
    if (condition)
        writeVariableReference(path(channel, ".CollectConfig.Condition"), s.conditionPhysId,
                               nodeAddress(s.conditionPhysId, s.conditionNet));
    if (differsCode(8, s.conditionCode))
        writeValue(path(channel, ".CollectConfig.ConditionFunction"), s.conditionCode);
    if (differsNumber(9, s.conditionMin) || differsNumber(10, s.conditionMax))
        writePair(path(channel, ".CollectConfig.ConditionValues"), n.conditionMin, n.conditionMax);
    if (differsNumber(11, s.heartbeatSecs))
        writeValue(path(channel, ".CollectConfig.HeartBeatTime"), n.heartbeatSecs);
    if (differs(12, s.thresholdEnable) || differs(13, s.conditionEnable) || differs(14, s.heartbeatEnable))
        writeEnableBits(channel, s);
    if (differsCode(15, s.functionCode))
        writeValue(path(channel, ".ChConfig.Functions"), s.functionCode);

    const QString buffer = m_datalogger + QStringLiteral(".ChIntBuffer");
    m_write.setPhysId(buffer);
    m_write.setDataType(50);
    m_write.setOffSet(-6);
    CancelableWait cancel(m_env.progress);
    m_env.device.waiter().pollUntil([&] { return m_write.value().toInt() >= 10; }, 100, buffer);
}

} // namespace hx
