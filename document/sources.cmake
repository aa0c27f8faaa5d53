list(APPEND HX_CORE_SOURCES
  document/TextTable.h document/TextTable.cpp
  document/ConfigDocument.h document/ConfigDocument.cpp
  document/Cp1252.h document/Cp1252.cpp
  document/NumberText.h document/NumberText.cpp
  document/ConfigFile.h document/ConfigFile.cpp
  document/ConfigFileLayout.h document/ConfigFileLayout.cpp document/ConfigFileReader.cpp
  document/FileCommands.h document/FileCommands.cpp
  document/Csv.h document/Csv.cpp
  document/TableCsv.h document/TableCsv.cpp
  document/CsvCommands.h document/CsvCommands.cpp
)
