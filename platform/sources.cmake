list(APPEND HX_CORE_SOURCES
  platform/PlatformServices.h
)
list(APPEND HX_WIDGET_SOURCES
  platform/QtPlatformServices.h platform/QtPlatformServices.cpp
)
