list(APPEND HX_APP_SOURCES
  app/MainWindow.h app/MainWindow.cpp
  app/MainWindowChannels.cpp
  app/MainWindowPickers.cpp
  app/MainWindowFilters.cpp
  app/MainWindowFile.cpp
  app/MainWindowDatalogger.cpp
  app/MainWindowTrend.cpp
  app/MainWindowHelp.cpp
  app/QuitAfterFirstPaint.h app/QuitAfterFirstPaint.cpp
  app/MainWindowStore.cpp
  app/MainWindowMaintenance.cpp
)
