list(APPEND HX_DIALOG_SOURCES
  dialogs/DialogContext.h
  dialogs/MainWindowDialog.h dialogs/MainWindowDialog.cpp
  dialogs/AboutBox.h dialogs/AboutBox.cpp
  dialogs/ConfigInfoDialog.h dialogs/ConfigInfoDialog.cpp
  dialogs/SelectionDialog.h dialogs/SelectionDialog.cpp
  dialogs/MemoryStatusWindow.h dialogs/MemoryStatusWindow.cpp
  dialogs/MasterResetDialog.h dialogs/MasterResetDialog.cpp
  dialogs/OperationLogWindow.h dialogs/OperationLogWindow.cpp
  dialogs/ComparisonWindow.h dialogs/ComparisonWindow.cpp
  dialogs/TrendWindow.h dialogs/TrendWindow.cpp
  dialogs/UserGuideWindow.h dialogs/UserGuideWindow.cpp
)
