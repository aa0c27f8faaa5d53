#pragma once

#include "document/TableCsv.h"

#include <QString>
#include <functional>

namespace hx {

class ConfigDocument;
class PlatformServices;

// File > Export and Import of the channel table and the filter table as
// CSV files, through the platform services' file dialogs and boxes. An
// import is checked whole before anything changes; then a question decides
// whether the file's rows replace the table or are appended to it.
class CsvCommands {
public:
    CsvCommands(ConfigDocument &doc, PlatformServices &platform);

    static inline const QString Filter = QStringLiteral("CSV files (*.csv)|*.CSV|All files (*.*)|*.*");
    static inline const QString Extension = QStringLiteral(".csv");
    // Problems listed in one box; the rest are counted.
    static constexpr int ShownProblems = 15;

    static QString exportTitle(CsvTable table);
    static QString importTitle(CsvTable table);
    // The replace-or-append question for rowCount rows of the file.
    static QString replaceQuestion(CsvTable table, int rowCount);

    // Run first: closes the pickers of both tables (and commits open editors).
    std::function<void()> closeAllPickers;
    // Runs an import's change of the table; the window makes it one undo
    // step named name. Without it the change runs as it is.
    std::function<void(const QString &name, const std::function<void()> &change)> applyChange;

    void exportTable(CsvTable table);
    void importTable(CsvTable table);

    // The name as chosen, with ".csv" added when it has no extension.
    static QString withDefaultExtension(const QString &path);

private:
    ConfigDocument &m_doc;
    PlatformServices &m_platform;
};

} // namespace hx
