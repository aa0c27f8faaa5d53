// File > Export channels/filters as CSV and Import channels/filters from CSV.
#include "app/MainWindow.h"

#include "app/DocumentUndo.h"
#include "document/CsvCommands.h"

#include <QMenu>

namespace hx {

// Builds the CSV helper and adds its four actions below a new separator at the end of the File
// menu. The object names given here are what createKeyboard looks up to give each action its
// mnemonic.
void TForm1::createCsvCommands()
{
    m_csv = std::make_unique<CsvCommands>(m_doc, m_platform);
    m_csv->closeAllPickers = [this] { closeAllPickers(); };
    // Each change CsvCommands makes goes through m_undo->change under the name CsvCommands passes,
    // so it becomes one undo step.
    m_csv->applyChange = [this](const QString &name, const std::function<void()> &change) {
        m_undo->change(name, change);
    };

    // Adds one action to File1 with its caption and object name, and connects it to the given
    // handler.
    auto action = [this](const char *name, const QString &caption, void (TForm1::*handler)()) {
        QAction *a = File1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    File1->addSeparator();
    ExportchannelsasCSV1 = action("ExportchannelsasCSV1", CsvCommands::exportTitle(CsvTable::Channels),
                                  &TForm1::ExportchannelsasCSV1Click);
    ExportfiltersasCSV1 =
        action("ExportfiltersasCSV1", CsvCommands::exportTitle(CsvTable::Filters), &TForm1::ExportfiltersasCSV1Click);
    ImportchannelsfromCSV1 = action("ImportchannelsfromCSV1", CsvCommands::importTitle(CsvTable::Channels),
                                    &TForm1::ImportchannelsfromCSV1Click);
    ImportfiltersfromCSV1 = action("ImportfiltersfromCSV1", CsvCommands::importTitle(CsvTable::Filters),
                                   &TForm1::ImportfiltersfromCSV1Click);
}

// The four handlers only forward to m_csv, which createCsvCommands creates together with the
// actions that call them.
void TForm1::ExportchannelsasCSV1Click()
{
    m_csv->exportTable(CsvTable::Channels);
}

void TForm1::ExportfiltersasCSV1Click()
{
    m_csv->exportTable(CsvTable::Filters);
}

void TForm1::ImportchannelsfromCSV1Click()
{
    m_csv->importTable(CsvTable::Channels);
}

void TForm1::ImportfiltersfromCSV1Click()
{
    m_csv->importTable(CsvTable::Filters);
}

} // namespace hx
