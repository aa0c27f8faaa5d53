list(APPEND HX_WIDGET_SOURCES
  dialogs/MainWindowDialog.h dialogs/MainWindowDialog.cpp
  dialogs/Unit2.h dialogs/Unit2.cpp
  dialogs/Unit3.h dialogs/Unit3.cpp
  dialogs/Unit4.h dialogs/Unit4.cpp
  dialogs/Unit5.h dialogs/Unit5.cpp
  dialogs/Unit6.h dialogs/Unit6.cpp
)
