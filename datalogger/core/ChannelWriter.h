#pragma once

#include "device/ChannelMembers.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <exception>

namespace hx {

class ConfigDocument;
class DeviceObjectServer;
class TextTable;
struct DataloggerEnv;

// An error of a store that does not come from the device (a net text that
// has no place in a node address). The store driver reports it like a
// server error; message() is shown as it is.
class StoreError : public std::exception {
public:
    explicit StoreError(QString text) : m_text(std::move(text)), m_what(m_text.toUtf8()) {}
    QString message() const { return m_text; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_text;
    QByteArray m_what;
};

// One channel-table row and its filter, as the cells hold them. The writers
// send the numbers among them as numbers (NumberText reads the cells), never
// as cell texts, so the device gets the same value in every locale.
struct ChannelSettings {
    QString physId;
    int functionCode = 0; // 0 inactive, 1 "Standard", 2 and 3 the optimising modes
    QString net;
    QString sampleTime;
    int sampleModeCode = 0;
    QString tolerance;
    QString heartbeatEnable; // "True" / "False"
    QString heartbeatSecs;
    QString thresholdEnable;
    int thresholdCode = 0;
    QString thresholdMin;
    QString thresholdMax;
    QString conditionEnable;
    int conditionCode = 0;
    QString conditionMin;
    QString conditionMax;
    QString conditionPhysId;
    QString conditionNet;
};

// Fills settings from channel-table row r and the first filter row whose
// name equals the row's "Filter" (the last filter row when none does).
// A mapped field (sample mode, enables, codes) whose cell text is none of
// its table's keeps the value settings held, that is, the previous row's.
void extractRow(const ConfigDocument &doc, int row, ChannelSettings &settings);

// The node number in a NodeAddress text: its last two hexadecimal digits,
// as decimal text ("...1F" gives "31"). Throws StoreError if they are none.
QString nodeNumber(const QString &nodeAddress);

// The ten node address elements of a net text: the route, then the node
// number in the first element still "0" (not for the local net "0"), then
// zeros; each as one character of its value. Throws StoreError for a net of
// more than ten elements or an element that is no number from 0 to 255.
QString nodeAddressText(const QString &net, const QString &nodeNumber);
// Throws the same StoreError as nodeAddressText for a net it would refuse.
void checkNetText(const QString &net);

// The numbers of the settings, as the device receives them. Throws
// StoreError naming the field when a cell holds no number.
struct ChannelNumbers {
    double sampleTime = 0;
    double tolerance = 0;
    int heartbeatSecs = 0;
    double thresholdMin = 0;
    double thresholdMax = 0;
    double conditionMin = 0;
    double conditionMax = 0;
};
ChannelNumbers channelNumbers(const ChannelSettings &settings);

// The members an update of a channel writes, in the order it writes them.
enum class UpdateStep {
    SamplePreset,
    CompressTolerance,
    ThresholdFunction,
    ThresholdValues,
    Condition,
    ConditionFunction,
    ConditionValues,
    HeartBeatTime,
    EnableBits,
    Functions
};

// One setting in which a channel differs from the row stored into it: the
// member the update writes for it, the setting's name, what the channel
// holds and what the row gives.
struct SettingChange {
    UpdateStep step;
    QString setting;
    QString oldText;
    QString newText;
};

// What an update of channel row existingRow of the existing-configuration
// table to s would write: every differing setting, in write order. Empty
// when the update writes no member. Numbers are compared as numbers, so
// "0,5" read back equals "0.5" typed.
QList<SettingChange> channelUpdateChanges(const TextTable &existing, int existingRow, const ChannelSettings &s);

// The writes of one store run on one datalogger: the read instance answers
// the questions about variables, the write instance writes. Nothing is
// caught here: a DeviceError or a StoreError ends the row in the driver.
class ChannelWriter {
public:
    ChannelWriter(DataloggerEnv &env, const QString &datalogger, DeviceObjectServer &read, DeviceObjectServer &write);

    // The node address text of the variable physId reached over net.
    QString nodeAddress(const QString &physId, const QString &net);
    // Writes a variable reference (".CollectConfig.CollectVariable" or
    // ".CollectConfig.Condition" of a channel): its PhysId, node and
    // variable members, in one DoWrite.
    void writeVariableReference(const QString &target, const QString &physId, const QString &nodeAddress);
    // Writes every member of the channel. The channel is inactive
    // (Functions 0) until its last step; the collected variable is written
    // last and waited for (".ChError.His[4]").
    void writeChannel(const QString &channel, const ChannelSettings &s);
    // Writes only the members in which row existingRow of the
    // existing-configuration table differs from s (numbers compared as
    // numbers, so "0,5" read back equals "0.5" typed), then waits until the
    // datalogger has taken the change (".ChIntBuffer" reaches 10).
    void updateChannel(const TextTable &existing, int existingRow, const QString &channel, const ChannelSettings &s);

private:
    QString path(const QString &channel, ChannelMember member) const;
    QString path(const QString &channel, ChannelMember member, int index) const;
    void writeValue(const QString &path, const QVariant &value);
    void writePair(const QString &path, double first, double second);
    void writeEnableBits(const QString &channel, const ChannelSettings &s);
    void waitUntilTrue(const QString &path);

    DataloggerEnv &m_env;
    QString m_datalogger;
    DeviceObjectServer &m_read;
    DeviceObjectServer &m_write;
};

} // namespace hx
