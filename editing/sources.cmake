list(APPEND HX_CORE_SOURCES
  editing/KeyCodes.h
  editing/TableRows.h editing/TableRows.cpp
  editing/TableEditing.h editing/TableEditing.cpp
  editing/ChannelEditing.h editing/ChannelEditing.cpp
  editing/FilterEditing.h editing/FilterEditing.cpp
)
