#pragma once

#include "document/TextTable.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QUndoStack;

namespace hx {

class ConfigDocument;

// One cell of a table before and after an edit.
struct CellChange {
    TextTable *table = nullptr;
    int col = 0;
    int row = 0;
    QString before;
    QString after;
};

// Names of the steps, as the Edit menu shows them after "Undo" and "Redo".
QString cellStepPlace(const TextTable &table, int col, int row);  // "Net, row 3"
QString pasteStepName(int cells);                                 // "paste of 6 cells"
QString pickStepName(const TextTable &table, const QPoint &cell); // "pick into Filter, row 2"

// The undo history of the configuration document: one QUndoStack for both
// tables and the comments.
//
// Cell edits (typing, paste, picks, Status toggles) are kept as the cells
// they changed; changes to whole tables (adding, deleting and sorting rows,
// loading configurations, imports) as the tables before and after, which
// share their texts with the document until either changes. Every step is
// recorded in the table's own rows, with no in-cell picker open: the window
// closes the pickers before it undoes or redoes.
//
// The saved flag keeps its rules; undoing or redoing back to the state last
// saved (the stack's clean state) shows the document saved again.
class DocumentUndo : public QObject {
    Q_OBJECT
public:
    // Steps kept; older steps are dropped, so the history stays bounded.
    static constexpr int Limit = 100;

    explicit DocumentUndo(ConfigDocument &doc, QObject *parent = nullptr);
    ~DocumentUndo() override;

    QUndoStack &stack() const { return *m_stack; }

    // Runs change as one step named name: both tables and the comments as
    // they were before and after. Nothing is recorded when nothing changed.
    void change(const QString &name, const std::function<void()> &change);
    // The same in two halves, for a change that runs elsewhere (a load in a
    // dialog, comments typed in the information dialog). A second begin()
    // ends the first.
    void begin(const QString &name);
    void end();

    // Runs change and records, as one step named name, the cells of rect in
    // table that it changed. name is asked for only when something changed.
    void watchCells(TextTable &table, const QRect &rect, const std::function<void()> &change,
                    const std::function<QString()> &name);
    // Cells already changed, as one step.
    void cellsChanged(const QString &name, const QList<CellChange> &changes);
    // A row already appended at the bottom of table.
    void rowAppended(const QString &name, TextTable &table, const QStringList &cells);

    void undo();
    void redo();
    // While a step is undone or redone (its changes are no user edits).
    bool applying() const { return m_applying > 0; }

    // The document was replaced (New, Open): the history is gone; the new
    // state is the clean one if it is saved, else no state is.
    void documentReplaced();

    struct Snapshot {
        TextTable::Cells channels;
        TextTable::Cells filters;
        QStringList comments;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot &s);

private:
    void savedChanged(bool saved);
    void afterStep();

    ConfigDocument &m_doc;
    QUndoStack *m_stack;
    int m_applying = 0;
    std::optional<Snapshot> m_begun;
    QString m_begunName;
};

} // namespace hx
