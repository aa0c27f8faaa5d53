/*
 * Keeps a grid of text cells by column and serves it as a flat Qt item model, with grid row 0 as
 * the title row that the horizontal header reads. Column 0 holds a cell for every row, while other
 * columns may stop early. The private at() accessors read a missing cell as empty, and grow a
 * column to the full row count only when a cell of it is written. Structural changes go through
 * the begin/end insert, remove or reset calls of QAbstractTableModel, and cell writes emit
 * dataChanged (plus headerDataChanged for row 0). The current cell, the selection and the column
 * widths are kept here too and report changes through their own signals.
 */
#include "document/TextTable.h"

namespace hx {

// Asking for fewer than one row still gives the title row; every column starts at full length and
// with a width of 64.
TextTable::TextTable(int columns, int rows, QObject *parent)
    : QAbstractTableModel(parent), m_cols(columns), m_rows(qMax(1, rows))
{
    m_columns.resize(m_cols);
    for (QList<QString> &column : m_columns)
        column.resize(m_rows);
    for (int i = 0; i < m_cols; ++i)
        m_widths.append(64);
}

QString TextTable::cell(int col, int row) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return QString();
    return at(col, row);
}

void TextTable::setCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return;
    // Reads through the const accessor, so an unchanged text neither grows a short column nor
    // emits a signal.
    if (std::as_const(*this).at(col, row) == text)
        return;
    // The non-const at() first stretches a short column to the row count, then the cell is
    // written.
    at(col, row) = text;
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    // The horizontal header shows row 0, so a title edit must refresh it as well.
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
}

void TextTable::setRowCountGrid(int rows)
{
    rows = qMax(1, rows);
    const int now = m_rows;
    if (rows > now) {
        // The new rows are empty: past the end of every column but the first.
        beginInsertRows(QModelIndex(), now, rows - 1);
        // Only column 0 is grown, which keeps its rule of one cell per row.
        m_columns[0].resize(rows);
        m_rows = rows;
        endInsertRows();
    } else if (rows < now) {
        beginRemoveRows(QModelIndex(), rows, now - 1);
        for (QList<QString> &column : m_columns)
            if (column.size() > rows)
                column.resize(rows);
        m_rows = rows;
        endRemoveRows();
    }
}

void TextTable::setColCount(int cols)
{
    cols = qMax(1, cols);
    if (cols == m_cols)
        return;
    beginResetModel();
    m_columns.resize(cols);
    while (m_widths.size() < cols)
        m_widths.append(64);
    while (m_widths.size() > cols)
        m_widths.removeLast();
    m_cols = cols;
    endResetModel();
}

void TextTable::appendRow(const QStringList &cells)
{
    insertRowAt(m_rows, cells);
}

void TextTable::insertRowAt(int row, const QStringList &cells)
{
    // Clamping keeps the title row in place: a row of 0 or less inserts at 1, and a row past the
    // end appends, so with 3 rows insertRowAt(7) inserts at 3.
    row = qBound(1, row, m_rows);
    beginInsertRows(QModelIndex(), row, row);
    // Another column takes a cell only if it reaches past the insert point; a shorter one has
    // nothing to shift and reads the new cell as empty.
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        if (c == 0 || row < m_columns[c].size())
            m_columns[c].insert(row, QString());
    // The row count rises before the cells are written, so at() stretches a written column to the
    // new length; empty cells and cells past colCount() are not written.
    ++m_rows;
    for (int i = 0; i < m_cols && i < cells.size(); ++i)
        if (!cells[i].isEmpty())
            at(i, row) = cells[i];
    endInsertRows();
}

void TextTable::removeRowAt(int row)
{
    if (row < 1 || row >= m_rows)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    for (QList<QString> &column : m_columns)
        if (row < column.size())
            column.remove(row);
    --m_rows;
    endRemoveRows();
}

QStringList TextTable::rowCells(int row) const
{
    QStringList r;
    r.reserve(m_cols);
    const bool valid = row >= 0 && row < m_rows;
    for (int c = 0; c < m_cols; ++c)
        r.append(valid ? at(c, row) : QString());
    return r;
}

void TextTable::setRowCells(int row, const QStringList &cells)
{
    if (row < 0 || row >= m_rows)
        return;
    for (int c = 0; c < m_cols; ++c) {
        // Missing cells count as empty, which is how clearRow blanks a row with an empty list.
        const QString &text = c < cells.size() ? cells[c] : emptyText();
        // An empty text is stored only where the column already reaches the row, so short columns
        // are not grown just to hold blanks.
        if (!text.isEmpty() || row < m_columns.at(c).size())
            at(c, row) = text;
    }
    emit dataChanged(index(row, 0), index(row, m_cols - 1), {Qt::DisplayRole, Qt::EditRole});
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

void TextTable::clearRow(int row)
{
    setRowCells(row, {});
}

void TextTable::replaceAll(QVector<QStringList> rows)
{
    // An empty list still leaves the title row, so the table never has zero rows.
    if (rows.isEmpty())
        rows.append(QStringList());
    Cells cells(m_cols);
    for (int c = 0; c < m_cols; ++c) {
        QList<QString> &column = cells[c];
        column.resize(rows.size());
        for (qsizetype r = 0; r < rows.size(); ++r)
            if (c < rows[r].size())
                column[r] = rows[r][c];
    }
    replaceAllCells(std::move(cells));
}

const QString &TextTable::emptyText()
{
    static const QString empty;
    return empty;
}

bool TextTable::sameTexts(const Cells &a, const Cells &b)
{
    static const QList<QString> none;
    // Row counts are the lengths of column 0 and must match; value(0) gives an empty column when
    // there is none.
    if (a.value(0).size() != b.value(0).size())
        return false;
    for (qsizetype c = 0; c < qMax(a.size(), b.size()); ++c) {
        const QList<QString> &x = c < a.size() ? a.at(c) : none;
        const QList<QString> &y = c < b.size() ? b.at(c) : none;
        // Columns sharing one buffer through implicit sharing hold the same cells and are skipped
        // unread.
        if (x.size() == y.size() && x.constData() == y.constData())
            continue; // the same cells
        const qsizetype common = qMin(x.size(), y.size());
        for (qsizetype r = 0; r < common; ++r)
            if (x.at(r) != y.at(r))
                return false;
        // Past the shorter column, the longer one may hold only empty cells: ["x", ""] and ["x"]
        // count as the same.
        const QList<QString> &longer = x.size() > common ? x : y;
        for (qsizetype r = common; r < longer.size(); ++r)
            if (!longer.at(r).isEmpty())
                return false;
    }
    return true;
}

void TextTable::replaceAllCells(Cells cells)
{
    beginResetModel();
    cells.resize(m_cols);
    // The row count is the longest column, at least 1; column 0 is padded to it so it keeps a cell
    // for every row.
    qsizetype rows = 1;
    for (const QList<QString> &column : std::as_const(cells))
        rows = qMax(rows, column.size());
    if (cells[0].size() < rows)
        cells[0].resize(rows);
    m_columns = std::move(cells);
    m_rows = int(rows);
    endResetModel();
}

int TextTable::colWidth(int col) const
{
    return (col >= 0 && col < m_widths.size()) ? m_widths[col] : 0;
}

void TextTable::setColWidth(int col, int width)
{
    if (col < 0 || col >= m_widths.size() || m_widths[col] == width)
        return;
    m_widths[col] = width;
    emit columnWidthChanged(col, width);
}

void TextTable::setColWidths(const QList<int> &widths)
{
    // Widths past colCount() are ignored; each changed width emits its own signal.
    for (int i = 0; i < widths.size() && i < m_cols; ++i)
        setColWidth(i, widths[i]);
}

void TextTable::setCurrent(int col, int row)
{
    // Setting the current cell also collapses the selection onto it; nothing is emitted when both
    // already match, and no range check is made.
    if (col == m_curCol && row == m_curRow && m_selection == QRect(col, row, 1, 1))
        return;
    m_curCol = col;
    m_curRow = row;
    m_selection = QRect(col, row, 1, 1);
    emit currentChanged(col, row);
    emit selectionChanged(m_selection);
}

void TextTable::setSelection(int left, int top, int right, int bottom)
{
    // The corners are sorted, so (3, 5, 1, 2) gives left 1, top 2, right 3, bottom 5.
    const QRect r(QPoint(qMin(left, right), qMin(top, bottom)), QPoint(qMax(left, right), qMax(top, bottom)));
    if (r == m_selection)
        return;
    m_selection = r;
    emit selectionChanged(r);
}

int TextTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TextTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant TextTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return at(index.column(), index.row());
}

bool TextTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only data rows take edits through the model; the title row cannot be typed over.
    if (!index.isValid() || role != Qt::EditRole || index.row() == 0)
        return false;
    const QString text = value.toString();
    // A copy, since setCell overwrites the cell a reference would point to.
    const QString before = std::as_const(*this).at(index.column(), index.row());
    if (before == text)
        return true;
    setCell(index.column(), index.row(), text);
    // setCell has already emitted dataChanged; these signals mark the change as typed by the user.
    emit cellEdited(index.column(), index.row());
    emit cellTextEdited(index.column(), index.row(), before);
    return true;
}

Qt::ItemFlags TextTable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Title cells and columns set read-only are never editable in the view.
    if (index.row() > 0 && !m_readOnly.contains(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TextTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return cell(section, 0);
    // Vertical header sections show the model row number, which equals the grid row.
    return section;
}

} // namespace hx
