// Undo and redo of the Edit menu, the typing into cells that they record,
// and the offer to rename a filter in the channel rows that use it.
#include "app/DocumentUndo.h"
#include "app/MainWindow.h"

#include "document/ConfigDocument.h"
#include "document/FileCommands.h"
#include "platform/PlatformServices.h"

#include <QAction>
#include <QMenu>
#include <QUndoStack>

namespace hx {

// Undo and Redo start disabled, then follow the stack's canUndo and canRedo signals. Their
// captions follow the stack's step text. Both are put before the Edit menu's first existing entry,
// with a separator after them.
void TForm1::createUndo()
{
    m_undo = std::make_unique<DocumentUndo>(m_doc);
    QUndoStack &stack = m_undo->stack();

    auto action = [this](const char *name, const QString &caption, QKeySequence::StandardKey key,
                         void (TForm1::*handler)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    Undo1 = action("Undo1", QStringLiteral("Undo"), QKeySequence::Undo, &TForm1::Undo1Click);
    Redo1 = action("Redo1", QStringLiteral("Redo"), QKeySequence::Redo, &TForm1::Redo1Click);
    QAction *first = Edit1->actions().value(0);
    Edit1->insertAction(first, Undo1);
    Edit1->insertAction(first, Redo1);
    Edit1->insertSeparator(first);

    // An empty step name leaves just the verb, so "Undo" rather than "Undo " with a trailing
    // space.
    auto caption = [](const QString &verb, const QString &step) {
        return step.isEmpty() ? verb : verb + QLatin1Char(' ') + step;
    };
    connect(&stack, &QUndoStack::canUndoChanged, Undo1, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, Redo1, &QAction::setEnabled);
    connect(&stack, &QUndoStack::undoTextChanged, Undo1,
            [=, this](const QString &step) { Undo1->setText(caption(QStringLiteral("Undo"), step)); });
    connect(&stack, &QUndoStack::redoTextChanged, Redo1,
            [=, this](const QString &step) { Redo1->setText(caption(QStringLiteral("Redo"), step)); });

    // Typing in either table reports the cell and its text before the edit; cellTyped reads the
    // new text from the table.
    for (TextTable *table : {&m_doc.channels(), &m_doc.filters()})
        connect(table, &TextTable::cellTextEdited, this,
                [this, table](int col, int row, const QString &before) { cellTyped(*table, col, row, before); });
    // Replacing the whole document is passed on to the undo history.
    m_file->documentReplaced = [this] { m_undo->documentReplaced(); };
}

void TForm1::Undo1Click()
{
    // Pickers are closed first, so their spare rows are gone before the table is restored.
    closeAllPickers();
    m_undo->undo();
}

void TForm1::Redo1Click()
{
    closeAllPickers();
    m_undo->redo();
}

void TForm1::undoableChange(const QString &name, const std::function<void()> &change)
{
    closeAllPickers();
    m_undo->change(name, change);
}

// A row counts as under the picker only if that table's picker is open and the row lies below the
// anchor row.
bool TForm1::pickerBelow(const TextTable &table, int row) const
{
    const bool open = &table == &m_doc.channels() ? channelPickerOpen() : (filterPopupOpen() || filterListPickerOpen());
    return open && row > m_editing.pickerAnchor.y();
}

// Counts data rows only: a selection starting at header row 0 starts at 1. Example: rows 0 to 4
// and 5 columns selected, with a buffer of 2 rows of 3 cells, gives min(4, 2) × min(5, 3) = 6. A
// one-row buffer is counted over all 4 selected rows, giving 12.
int TForm1::pastedCells(const TextTable &table) const
{
    const QList<QStringList> &buffer = m_editing.copyBuffer;
    if (buffer.isEmpty())
        return 0;
    const QRect sel = table.selection();
    int rows = sel.bottom() - qMax(1, sel.top()) + 1;
    if (buffer.size() > 1)
        rows = qMin(rows, int(buffer.size()));
    const int cols = qMin(sel.width(), int(buffer.first().size()));
    return qMax(0, rows) * qMax(0, cols);
}

void TForm1::cellTyped(TextTable &table, int col, int row, const QString &before)
{
    // The rows under an open picker return to what they held when it closes:
    // what is typed there is not kept, so there is nothing to undo.
    if (m_undo->applying() || pickerBelow(table, row))
        return;
    const QString after = table.cell(col, row);
    QList<CellChange> changes {CellChange {&table, col, row, before, after}};
    QString name = QStringLiteral("typing in ") + cellStepPlace(table, col, row);

    TextTable &filters = m_doc.filters();
    TextTable &channels = m_doc.channels();
    // The rename offer is only made when a filter's name changes from one non-empty text to
    // another. Clearing a name or filling an empty one is recorded as plain typing.
    if (&table == &filters && col == FiCol::Name && !before.isEmpty() && !after.isEmpty()) {
        if (channelPickerOpen())
            closeChannelPickers(); // the channel rows back where they belong
        bool stillNamed = false;   // another filter row keeps the old name: its channels are fine
        for (int r = 1; r < filters.rowCountGrid() && !stillNamed; ++r)
            stillNamed = filters.cell(FiCol::Name, r) == before;
        QList<int> users;
        for (int r = 1; r < channels.rowCountGrid() && !stillNamed; ++r)
            if (channels.cell(ChCol::Filter, r) == before)
                users.append(r);
        const QString question =
            QStringLiteral("The filter \"%1\" is used by %2 channel row(s). Rename it to \"%3\" there too?")
                .arg(before)
                .arg(users.size())
                .arg(after);
        // On Yes, the channel cells join the same change list, so a single undo step reverts the
        // filter's name and every renamed channel cell together. On No, or when no row uses the
        // old name, only the typing is recorded.
        if (!users.isEmpty() && m_platform.warningYesNo(question) == Answer::Yes) {
            for (int r : users) {
                channels.setCell(ChCol::Filter, r, after);
                changes.append(CellChange {&channels, ChCol::Filter, r, before, after});
            }
            name = QStringLiteral("rename of filter \"%1\" to \"%2\"").arg(before, after);
        }
    }
    m_undo->cellsChanged(name, changes);
}

} // namespace hx
