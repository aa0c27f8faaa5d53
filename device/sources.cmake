list(APPEND HX_CORE_SOURCES
  device/Protocol.h
  device/DataTypes.h device/DataTypes.cpp
  device/ChannelMembers.h device/ChannelMembers.cpp
  device/NetworkDescription.h
  device/DeviceError.h
  device/DeviceText.h device/DeviceText.cpp
  device/AutomationObject.h device/AutomationObject.cpp
  device/DeviceObjectServer.h device/DeviceObjectServer.cpp
  device/DeviceContext.h device/DeviceContext.cpp
  device/sim/SimModel.h device/sim/SimModel.cpp
  device/sim/SimLoader.h device/sim/SimLoader.cpp
  device/sim/SimEngine.h device/sim/SimEngine.cpp
  device/sim/SimServerObject.h device/sim/SimServerObject.cpp
  device/sim/SimCallLog.h device/sim/SimCallLog.cpp
  device/sim/SimFaults.h device/sim/SimFaults.cpp
  device/SimNetwork.h device/SimNetwork.cpp
)
# The D-Bus backend (harvex_dbus: QtCore and QtDBus).
list(APPEND HX_DBUS_SOURCES
  device/DBusProtocol.h
  device/DBusBackend.h device/DBusBackend.cpp
)
