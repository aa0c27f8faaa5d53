#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QVector>

namespace hx {

// A grid of text cells, addressed as the user sees it: cell(column, row),
// row 0 is the fixed title row, data rows start at 1, and rowCount() counts
// the title row. It is also the item model behind the grid's view: model row
// r is grid row r (the view shows row 0 as its header). The table keeps the
// grid's current cell and selection rectangle, so that editing rules can be
// run and tested without a view.
class TextTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextTable(int columns, int rows = 2, QObject *parent = nullptr);

    // Grid interface -------------------------------------------------------
    int rowCountGrid() const { return m_rows; }
    int colCount() const { return m_cols; }
    int dataRowCount() const { return m_rows - 1; }

    QString cell(int col, int row) const;
    // The cell without a copy; col and row must be inside the table.
    const QString &cellRef(int col, int row) const { return at(col, row); }
    void setCell(int col, int row, const QString &text);

    // Row count including the title row; at least 1. Rows added are empty,
    // rows removed are gone.
    void setRowCountGrid(int rows);
    void setColCount(int cols);
    void appendRow(const QStringList &cells = {});
    void insertRowAt(int row, const QStringList &cells = {});
    void removeRowAt(int row);
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList &cells);
    void clearRow(int row);
    // Every cell by column: cells[col][row], row 0 included. Column 0 holds
    // a cell for every row; another column may be shorter, the cells past
    // its end being empty.
    using Cells = QList<QList<QString>>;
    // Whether two sets of cells have as many rows and the same texts,
    // however long their other columns are.
    static bool sameTexts(const Cells &a, const Cells &b);
    // Replaces every row at once (row 0 included): one model reset.
    void replaceAll(QVector<QStringList> rows);
    // The same from cells by column; the longest column gives the number of
    // rows, one more column than colCount() is dropped.
    void replaceAllCells(Cells cells);
    // Every cell: shared with the table until either changes, so a copy is
    // cheap.
    const Cells &cells() const { return m_columns; }

    QStringList titles() const { return rowCells(0); }
    void setTitles(const QStringList &titles) { setRowCells(0, titles); }

    int colWidth(int col) const;
    void setColWidth(int col, int width);
    void setColWidths(const QList<int> &widths);
    QList<int> colWidths() const { return m_widths; }

    // Columns the user may not edit in place (filled by the program only).
    void setReadOnlyColumns(const QList<int> &cols) { m_readOnly = cols; }

    // Current cell (column, row) and selection (left, top, right, bottom).
    int col() const { return m_curCol; }
    int row() const { return m_curRow; }
    void setCurrent(int col, int row);
    QRect selection() const { return m_selection; } // x=left, y=top, right(), bottom()
    void setSelection(int left, int top, int right, int bottom);

    // Item model -----------------------------------------------------------
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void columnWidthChanged(int col, int width);
    void currentChanged(int col, int row);
    void selectionChanged(const QRect &selection);
    // A cell was edited in place through the model (typing in the view).
    void cellEdited(int col, int row);
    // The same, with the text the cell held before.
    void cellTextEdited(int col, int row, const QString &before);

private:
    // A cell to write: its column is made as long as the table first.
    QString &at(int col, int row)
    {
        QList<QString> &column = m_columns[col];
        if (row >= column.size())
            column.resize(m_rows);
        return column[row];
    }
    const QString &at(int col, int row) const
    {
        const QList<QString> &column = m_columns.at(col);
        return row < column.size() ? column.at(row) : emptyText();
    }
    static const QString &emptyText();

    int m_cols;
    int m_rows = 0;
    // By column, m_cols columns of at most m_rows cells: a walk over a few
    // columns (a check, a save) reads only those, one after the other in
    // memory. A column holds no cells past its last written one until one
    // is written there (columns the program fills, empty in a file read).
    Cells m_columns;
    QList<int> m_widths;
    QList<int> m_readOnly;
    int m_curCol = 0;
    int m_curRow = 1;
    QRect m_selection {0, 1, 1, 1};
};

} // namespace hx
