list(APPEND HX_APP_SOURCES
  app/MainWindow.h app/MainWindow.cpp
  app/MainWindowChannels.cpp
  app/MainWindowPickers.cpp
  app/MainWindowFilters.cpp
  app/MainWindowFile.cpp
  app/MainWindowDatalogger.cpp
  app/MainWindowStore.cpp
  app/MainWindowMaintenance.cpp
  app/MainWindowProblems.cpp
  app/CheckCommand.h app/CheckCommand.cpp
)
