/*
 * Keeps the document's undo history on one QUndoStack, with three kinds of step: a list of changed
 * cells, a row appended at a table's bottom, and before/after snapshots of both tables and the
 * comments. Every step is pushed after its change was made, so RecordedCommand skips its first
 * redo(). Snapshot steps replay through restore(). undo(), redo() and restore() raise m_applying
 * so that document signals fired during replay are not taken for user edits. The stack's clean
 * state and the document's saved flag follow each other: savedChanged marks the stack clean, and
 * afterStep turns the clean flag back into the saved flag.
 */
#include "app/DocumentUndo.h"

#include "document/ConfigDocument.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace hx {

namespace {

// QUndoStack::push() runs redo() at once; the steps here are recorded after
// the change was made, so their first redo() does nothing.
class RecordedCommand : public QUndoCommand {
public:
    explicit RecordedCommand(const QString &name) : QUndoCommand(name) {}
    void redo() final
    {
        // The first redo() comes from push() and only clears the flag. Without the skip, the
        // change would be applied a second time, for example appending the same row twice. Every
        // later redo() reapplies it.
        if (m_recorded) {
            m_recorded = false;
            return;
        }
        apply(true);
    }
    void undo() final { apply(false); }

protected:
    virtual void apply(bool forward) = 0;

private:
    bool m_recorded = true;
};

class CellsCommand : public RecordedCommand {
public:
    CellsCommand(const QString &name, const QList<CellChange> &changes) : RecordedCommand(name), m_changes(changes) {}

protected:
    void apply(bool forward) override
    {
        if (forward) {
            for (const CellChange &c : m_changes)
                c.table->setCell(c.col, c.row, c.after);
        } else {
            // Undone in reverse order, so a cell listed twice ends at the before value of its
            // first entry.
            for (auto c = m_changes.crbegin(); c != m_changes.crend(); ++c)
                c->table->setCell(c->col, c->row, c->before);
        }
    }

private:
    QList<CellChange> m_changes;
};

class AppendRowCommand : public RecordedCommand {
public:
    AppendRowCommand(const QString &name, TextTable &table, const QStringList &cells)
        : RecordedCommand(name), m_table(table), m_cells(cells)
    {}

protected:
    void apply(bool forward) override
    {
        if (forward) {
            m_table.appendRow(m_cells);
            return;
        }
        // Undoing an append removes the last grid row. A table with only two grid rows (row 0 plus
        // one data row) keeps that row and empties it instead.
        const int last = m_table.rowCountGrid() - 1;
        if (m_table.rowCountGrid() > 2)
            m_table.removeRowAt(last);
        else
            m_table.clearRow(last);
        // If the current cell was on the removed row, it moves up to the new last row and keeps
        // its column.
        if (m_table.row() >= m_table.rowCountGrid())
            m_table.setCurrent(m_table.col(), m_table.rowCountGrid() - 1);
    }

private:
    TextTable &m_table;
    QStringList m_cells;
};

class SnapshotCommand : public RecordedCommand {
public:
    SnapshotCommand(const QString &name, DocumentUndo &undo, DocumentUndo::Snapshot before,
                    DocumentUndo::Snapshot after)
        : RecordedCommand(name), m_undo(undo), m_before(std::move(before)), m_after(std::move(after))
    {}

protected:
    void apply(bool forward) override { m_undo.restore(forward ? m_after : m_before); }

private:
    DocumentUndo &m_undo;
    DocumentUndo::Snapshot m_before;
    DocumentUndo::Snapshot m_after;
};

// Compares both tables with TextTable::sameTexts and the comments by value. A snapshot step is
// pushed only when one of them differs.
bool sameState(const DocumentUndo::Snapshot &a, const DocumentUndo::Snapshot &b)
{
    return TextTable::sameTexts(a.channels, b.channels) && TextTable::sameTexts(a.filters, b.filters)
        && a.comments == b.comments;
}

} // namespace

QString cellStepPlace(const TextTable &table, int col, int row)
{
    // Row 0 holds the column titles, so the place starts with the title of col taken from there,
    // followed by the row number as given.
    return QStringLiteral("%1, row %2").arg(table.cell(col, 0)).arg(row);
}

QString pasteStepName(int cells)
{
    return cells == 1 ? QStringLiteral("paste of 1 cell") : QStringLiteral("paste of %1 cells").arg(cells);
}

QString pickStepName(const TextTable &table, const QPoint &cell)
{
    return QStringLiteral("pick into ") + cellStepPlace(table, cell.x(), cell.y());
}

DocumentUndo::DocumentUndo(ConfigDocument &doc, QObject *parent)
    : QObject(parent), m_doc(doc), m_stack(new QUndoStack(this))
{
    m_stack->setUndoLimit(Limit);
    // The document's saved signal drives the stack's clean state (see savedChanged).
    connect(&m_doc, &ConfigDocument::savedChanged, this, &DocumentUndo::savedChanged);
}

DocumentUndo::~DocumentUndo() = default;

DocumentUndo::Snapshot DocumentUndo::snapshot() const
{
    return Snapshot {m_doc.channels().cells(), m_doc.filters().cells(), m_doc.comments()};
}

void DocumentUndo::restore(const Snapshot &s)
{
    // Raised for the whole restore, so setComments and the tables' change signals during it count
    // as replay, not as user edits.
    ++m_applying;
    for (auto [table, cells] : {std::pair {&m_doc.channels(), &s.channels}, std::pair {&m_doc.filters(), &s.filters}}) {
        // A table that already holds these cells is left untouched, so its current cell does not
        // move.
        if (table->cells() == *cells)
            continue;
        const int col = table->col();
        const int row = table->row();
        table->replaceAllCells(*cells);
        // Keeps the old current cell where it still fits: the column is capped at the last one and
        // the row clamped to between 1 and the last grid row, so it never lands on row 0. For
        // example, row 9 in a table of 5 grid rows becomes row 4.
        table->setCurrent(qMin(col, table->colCount() - 1), qBound(1, row, table->rowCountGrid() - 1));
    }
    if (m_doc.comments() != s.comments)
        m_doc.setComments(s.comments);
    --m_applying;
}

void DocumentUndo::change(const QString &name, const std::function<void()> &change)
{
    const Snapshot before = snapshot();
    change();
    Snapshot after = snapshot();
    // A change that left everything as it was pushes nothing, so no empty step reaches the Edit
    // menu.
    if (sameState(before, after))
        return;
    m_stack->push(new SnapshotCommand(name, *this, before, std::move(after)));
}

void DocumentUndo::begin(const QString &name)
{
    end();
    m_begun = snapshot();
    m_begunName = name;
}

void DocumentUndo::end()
{
    if (!m_begun)
        return;
    // The pending snapshot is taken out before the comparison, so a second end() without a new
    // begin() does nothing.
    Snapshot before = std::move(*m_begun);
    m_begun.reset();
    Snapshot after = snapshot();
    if (!sameState(before, after))
        m_stack->push(new SnapshotCommand(m_begunName, *this, std::move(before), std::move(after)));
}

void DocumentUndo::watchCells(TextTable &table, const QRect &rect, const std::function<void()> &change,
                              const std::function<QString()> &name)
{
    QStringList before;
    for (int r = rect.top(); r <= rect.bottom(); ++r)
        for (int c = rect.left(); c <= rect.right(); ++c)
            before.append(table.cell(c, r));
    // The grid row count tells whether change ran a row command. After one, the positions kept in
    // before would no longer match the rect.
    const int rows = table.rowCountGrid();
    change();
    if (table.rowCountGrid() != rows)
        return; // a row command ran: it records itself
    QList<CellChange> changes;
    // i walks the rect in the same row-major order before was filled in, so before[i] is the old
    // text of cell (c, r). For example, a rect 3 columns wide and 2 rows high gives i from 0 to 5.
    qsizetype i = 0;
    for (int r = rect.top(); r <= rect.bottom(); ++r)
        for (int c = rect.left(); c <= rect.right(); ++c, ++i)
            if (const QString now = table.cell(c, r); now != before[i])
                changes.append(CellChange {&table, c, r, before[i], now});
    if (!changes.isEmpty())
        cellsChanged(name(), changes);
}

void DocumentUndo::cellsChanged(const QString &name, const QList<CellChange> &changes)
{
    if (changes.isEmpty())
        return;
    m_stack->push(new CellsCommand(name, changes));
}

void DocumentUndo::rowAppended(const QString &name, TextTable &table, const QStringList &cells)
{
    m_stack->push(new AppendRowCommand(name, table, cells));
}

void DocumentUndo::undo()
{
    if (!m_stack->canUndo())
        return;
    ++m_applying;
    m_stack->undo();
    --m_applying;
    afterStep();
}

void DocumentUndo::redo()
{
    if (!m_stack->canRedo())
        return;
    ++m_applying;
    m_stack->redo();
    --m_applying;
    afterStep();
}

void DocumentUndo::afterStep()
{
    // An undo is an edit like any other, except that it can lead back to
    // what was saved.
    ++m_applying;
    // The clean flag becomes the saved flag, so undoing back to the last saved step shows the
    // document saved again. The m_applying guard keeps the resulting savedChanged from calling
    // setClean.
    m_doc.setSaved(m_stack->isClean());
    --m_applying;
}

void DocumentUndo::documentReplaced()
{
    // A pending begin() is dropped with the old history, so a later end() records nothing against
    // the new document.
    m_begun.reset();
    m_stack->clear();
    // resetClean leaves the stack with no clean state, so for an unsaved document no undo or redo
    // can make it appear saved.
    if (!m_doc.saved())
        m_stack->resetClean();
}

void DocumentUndo::savedChanged(bool saved)
{
    // A save made by the user marks the current step clean. A saved flag set during undo or redo
    // came from the stack itself and is ignored.
    if (saved && !applying())
        m_stack->setClean();
}

} // namespace hx
