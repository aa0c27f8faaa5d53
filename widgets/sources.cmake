list(APPEND HX_WIDGET_SOURCES
  widgets/CellPicker.h widgets/CellPicker.cpp
  widgets/CellListPicker.h widgets/CellListPicker.cpp
  widgets/CellBrowserPopup.h widgets/CellBrowserPopup.cpp
  widgets/ClickLabel.h widgets/ClickLabel.cpp
  widgets/CloseKeys.h widgets/CloseKeys.cpp
  widgets/DiskBar.h widgets/DiskBar.cpp
  widgets/FillParent.h widgets/FillParent.cpp
  widgets/GridView.h widgets/GridView.cpp
  widgets/NumberedColumns.h
  widgets/PercentText.h
  widgets/ProblemsPanel.h widgets/ProblemsPanel.cpp
  widgets/RateChart.h widgets/RateChart.cpp
  widgets/TTravox.h widgets/TTravox.cpp
  widgets/TrendChart.h widgets/TrendChart.cpp
  widgets/ValueToolTipDelegate.h widgets/ValueToolTipDelegate.cpp
  widgets/StatusColourDelegate.h widgets/StatusColourDelegate.cpp
  widgets/WidgetProgressPanel.h widgets/WidgetProgressPanel.cpp
)
