list(APPEND HX_WIDGET_SOURCES
  widgets/ClickLabel.h widgets/ClickLabel.cpp
  widgets/DiskBar.h widgets/DiskBar.cpp
  widgets/GridView.h widgets/GridView.cpp
  widgets/PercentText.h
  widgets/RateChart.h widgets/RateChart.cpp
  widgets/StatusColourDelegate.h widgets/StatusColourDelegate.cpp
  widgets/WidgetProgressPanel.h widgets/WidgetProgressPanel.cpp
)
