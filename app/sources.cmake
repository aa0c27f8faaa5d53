list(APPEND HX_CORE_SOURCES
  app/FileCommands.h app/FileCommands.cpp
)
list(APPEND HX_WIDGET_SOURCES
  app/GridView.h app/GridView.cpp
  app/WidgetProgressPanel.h app/WidgetProgressPanel.cpp
  app/StatusColourDelegate.h app/StatusColourDelegate.cpp
  app/Unit1.h app/Unit1.cpp
  app/Unit1_channels.cpp
  app/Unit1_pickers.cpp
  app/Unit1_filters.cpp
  app/Unit1_file.cpp
  app/Unit1_datalogger.cpp
  app/Unit1_store.cpp
  app/Unit1_maintenance.cpp
)
