# Core: every datalogger operation. Files are listed one per line so that
# parallel work merges cleanly.
list(APPEND HX_CORE_SOURCES
  datalogger/ProgressPanel.h
  datalogger/DataloggerEnv.h
  datalogger/Codes.h
  datalogger/Codes.cpp
)
file(GLOB HX_DATALOGGER_CORE CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/datalogger/core/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/datalogger/core/*.h)
list(APPEND HX_CORE_SOURCES ${HX_DATALOGGER_CORE})
