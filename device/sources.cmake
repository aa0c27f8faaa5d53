list(APPEND HX_CORE_SOURCES
  device/DeviceError.h
  device/DeviceText.h device/DeviceText.cpp
  device/AutomationObject.h device/AutomationObject.cpp
  device/DeviceObjectServer.h device/DeviceObjectServer.cpp
  device/DeviceContext.h device/DeviceContext.cpp
  device/SimNetwork.h device/SimNetwork.cpp
)
list(APPEND HX_WIDGET_SOURCES
  device/TTravox.h device/TTravox.cpp
)
