/*
 * Exports the channel or the filter table to a CSV file and imports one back, driving the platform
 * services' dialogs, questions and error boxes. Export turns the table into bytes through
 * TableCsv::exportTable and writes them through a QSaveFile. Import reads the bytes up to the size
 * limit, has TableCsv::read check the whole file, asks whether to replace or append, builds the
 * new table with TableCsv::importedTable and passes TableCsv::apply to the applyChange hook. Both
 * commands run closeAllPickers first when it is set, and every failure ends in an error box with
 * the document unchanged.
 */
#include "document/CsvCommands.h"

#include "document/ConfigDocument.h"
#include "document/ConfigFile.h"
#include "document/FileCommands.h"
#include "platform/PlatformServices.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace hx {

CsvCommands::CsvCommands(ConfigDocument &doc, PlatformServices &platform) : m_doc(doc), m_platform(platform) {}

QString CsvCommands::exportTitle(CsvTable table)
{
    return table == CsvTable::Channels ? QStringLiteral("Export channels as CSV")
                                       : QStringLiteral("Export filters as CSV");
}

QString CsvCommands::importTitle(CsvTable table)
{
    return table == CsvTable::Channels ? QStringLiteral("Import channels from CSV")
                                       : QStringLiteral("Import filters from CSV");
}

QString CsvCommands::replaceQuestion(CsvTable table, int rowCount)
{
    return QStringLiteral("The file holds %1 %2 row(s). Replace the rows of the %2 table with them?\n\n"
                          "Yes replaces the table, No appends the rows to it, Cancel imports nothing.")
        .arg(rowCount)
        .arg(TableCsv::tableWord(table));
}

QString CsvCommands::withDefaultExtension(const QString &path)
{
    // Only a name with no suffix at all is extended: "data" becomes "data.csv", while "data.txt"
    // is kept as it is.
    return QFileInfo(path).suffix().isEmpty() ? path + Extension : path;
}

void CsvCommands::exportTable(CsvTable table)
{
    // Closing the pickers first commits any open cell editor, so the exported rows hold what the
    // user last typed.
    if (closeAllPickers)
        closeAllPickers();
    const QString chosen = m_platform.saveFileName(exportTitle(table), Filter);
    // An empty name ends the command and nothing is written.
    if (chosen.isEmpty())
        return;
    const QString path = withDefaultExtension(chosen);
    // The question is asked for the path with its extension, which is the file actually written;
    // any answer but Yes ends the command without a new dialog.
    if (QFileInfo::exists(path) && m_platform.warningYesNo(FileCommands::ReplaceQuestion) != Answer::Yes)
        return;
    auto fail = [&](const QString &why) {
        m_platform.error(QStringLiteral("Cannot write the file \"%1\": %2").arg(path, why));
    };
    // A non-empty kind means the path names something other than a plain file, and that text is
    // put into the message.
    if (const QString kind = ConfigFile::otherKindOfFile(path); !kind.isEmpty())
        return fail(QStringLiteral("it is %1, not a file.").arg(kind));
    // The previous file stays whole unless all of the new one was written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QString why;
    // cancelWriting keeps commit from ever running, so a write that stopped part way leaves the
    // old file in place.
    if (!ConfigFile::writeAll(file, TableCsv::exportTable(m_doc, table), &why)) {
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
}

void CsvCommands::importTable(CsvTable table)
{
    if (closeAllPickers)
        closeAllPickers();
    const QString path = m_platform.openFileName(importTitle(table), Filter);
    if (path.isEmpty())
        return;
    auto fail = [&](const QString &why) {
        m_platform.error(QStringLiteral("Cannot read the file \"%1\": %2").arg(path, why));
    };
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("it does not exist."));
    if (const QString kind = ConfigFile::otherKindOfFile(path); !kind.isEmpty())
        return fail(QStringLiteral("it is %1, not a file.").arg(kind));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // The size is checked before reading so that an oversized file is refused without being
    // loaded.
    if (file.size() > ConfigFile::MaxFileBytes)
        return fail(QStringLiteral("it is larger than %1.").arg(ConfigFile::MaxFileText));
    // Reading one byte past the limit catches a file that reports a small size but holds more.
    // With a limit of N, getting N+1 bytes back means too large.
    const QByteArray bytes = file.read(ConfigFile::MaxFileBytes + 1);
    if (bytes.size() > ConfigFile::MaxFileBytes)
        return fail(QStringLiteral("it is larger than %1.").arg(ConfigFile::MaxFileText));
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());

    const TableCsv::Import import = TableCsv::read(m_doc, table, bytes);
    if (!import.problems.isEmpty()) {
        // Only the first 15 problems are listed; with 20 problems the box shows 15 lines and then
        // "... and 5 more."
        QStringList shown = import.problems.mid(0, ShownProblems);
        if (import.problems.size() > ShownProblems)
            shown << QStringLiteral("... and %1 more.").arg(import.problems.size() - ShownProblems);
        m_platform.error(QStringLiteral("The file \"%1\" was not imported; nothing was changed.\n\n%2")
                             .arg(path, shown.join(QLatin1Char('\n'))));
        return;
    }

    TableCsv::Mode mode;
    // Yes maps to Replace and No to Append; Cancel or any other answer returns before anything
    // changes.
    switch (m_platform.warningYesNoCancel(replaceQuestion(table, int(import.rows.size())))) {
    case Answer::Yes: mode = TableCsv::Mode::Replace; break;
    case Answer::No: mode = TableCsv::Mode::Append; break;
    default: return;
    }
    const TextTable &current = table == CsvTable::Channels ? m_doc.channels() : m_doc.filters();
    // Row 0 of the result is the table's current header row in both modes, so the channel count is
    // rows.size() - 1. For example, appending 10 rows to a table of 8 channels gives 19 rows,
    // which is 18 channels; a datalogger with a capacity of 16 refuses that. A capacity of zero or
    // less skips the check.
    const QVector<QStringList> rows = TableCsv::importedTable(current, import.rows, mode);
    // A known datalogger takes no more channels than it has.
    if (table == CsvTable::Channels && m_doc.capacity() > 0 && rows.size() - 1 > m_doc.capacity()) {
        m_platform.error(QStringLiteral("The datalogger has %1 channels, and the channel table would have %2 rows. "
                                        "Nothing was imported.")
                             .arg(m_doc.capacity())
                             .arg(rows.size() - 1));
        return;
    }
    // The lambda captures rows by reference, so applyChange must run it before importTable
    // returns.
    const auto change = [&] { TableCsv::apply(m_doc, table, rows); };
    if (applyChange)
        applyChange(table == CsvTable::Channels ? QStringLiteral("import of channels from CSV")
                                                : QStringLiteral("import of filters from CSV"),
                    change);
    else
        change();
}

} // namespace hx
