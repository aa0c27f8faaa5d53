#pragma once

#include <QString>

namespace hx {

// The constants of the device object server's protocol: what the program
// and every backend (the simulated network, the D-Bus server) must agree
// on. Each is defined here and nowhere else.

// The ProgID of the device object server (compared without case:
// "Orva.pro" names the same class).
inline constexpr const char *kDeviceServerProgId = "ORVA.PRO";

// The members of a server object, in their canonical spelling (a server
// compares member names without case).
namespace ServerMember {
inline const QString EnableExceptions = QStringLiteral("EnableExceptions");
inline const QString PhysId = QStringLiteral("PhysId");
inline const QString SubPhysId = QStringLiteral("SubPhysId");
inline const QString Value = QStringLiteral("Value");
inline const QString InValue = QStringLiteral("InValue");
inline const QString DoRead = QStringLiteral("DoRead");
inline const QString DoWrite = QStringLiteral("DoWrite");
inline const QString ErrorString = QStringLiteral("ErrorString");
inline const QString ObjectType = QStringLiteral("ObjectType");
inline const QString DataReady = QStringLiteral("DataReady");
inline const QString TestAndSet = QStringLiteral("TestAndSet");
inline const QString DataType = QStringLiteral("DataType");
inline const QString Size = QStringLiteral("Size");
inline const QString OffSet = QStringLiteral("OffSet");
inline const QString BitNo = QStringLiteral("BitNo");
inline const QString InternalAddress = QStringLiteral("InternalAddress");
inline const QString NodeAddress = QStringLiteral("NodeAddress");
inline const QString NodeCapabilities = QStringLiteral("NodeCapabilities");
} // namespace ServerMember

// What the ObjectType member answers.
namespace ObjectType {
enum : int {
    Net = 100,
    Node = 1000,
    Variable = 2000,
    Structure = 2100,
    Array = 2200,
    Datalogger = 6000,
};
} // namespace ObjectType

// What a datalogger's ".KVprogCh.ProgramStatus.State" answers: its program
// restarts after a master reset and runs once it has restarted.
namespace ProgramState {
enum : int {
    Restarting = 2,
    Running = 3,
};
} // namespace ProgramState

// The text a datalogger's MasterResetTestStr holds while it is ready; it
// writes it back a while after a master reset.
inline const QString kReadyMarker = QStringLiteral("mertolavikusena");

// Writing this into a datalogger's Service.Reset resets it to the factory
// state.
inline constexpr int kServiceResetCommand = 255;

// A variable reference (".CollectConfig.CollectVariable", ".Condition") is
// written with this Size.
inline constexpr int kVariableReferenceSize = 126;
// Its ".Variable.VarDataType" is the variable's DataType less this.
inline constexpr int kVarDataTypeBase = 32;
// Its ".Node.NodeAddr" has this many elements, [1] to [10].
inline constexpr int kNodeAddressElements = 10;

// The most channels a datalogger has. The channel capacity probe stops here
// even against a server that accepts every channel path, and a simulated
// datalogger holds at most this many.
inline constexpr int kMaxDataloggerChannels = 1000;

// ChIntBuffer read with DataType and OffSet set to these tells how far the
// datalogger has taken a channel configuration written last (it counts up
// to kIntBufferFull).
inline constexpr int kIntBufferDataType = 50;
inline constexpr int kIntBufferOffSet = -6;
inline constexpr int kIntBufferFull = 16;

} // namespace hx
