list(APPEND HX_APP_SOURCES
  app/CommandLine.h app/CommandLine.cpp
  app/DataFolder.h app/DataFolder.cpp
  app/GuardedApplication.h app/GuardedApplication.cpp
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
  app/MainWindowCompare.cpp
  app/MainWindowMaintenance.cpp
  app/MainWindowStatus.cpp
  app/MainWindowCsv.cpp
  app/MainWindowKeyboard.cpp
  app/MainWindowUndo.cpp
  app/DocumentUndo.h app/DocumentUndo.cpp
  app/MainWindowProblems.cpp
  app/CheckCommand.h app/CheckCommand.cpp
)
