#include "document/TextTable.h"

namespace hx {

static QStringList emptyRow(int cols)
{
    QStringList r;
    r.reserve(cols);
    for (int i = 0; i < cols; ++i)
        r.append(QString());
    return r;
}

TextTable::TextTable(int columns, int rows, QObject *parent)
    : QAbstractTableModel(parent)
    , m_cols(columns)
{
    rows = qMax(1, rows);
    m_cells.reserve(rows);
    for (int i = 0; i < rows; ++i)
        m_cells.append(emptyRow(m_cols));
    for (int i = 0; i < m_cols; ++i)
        m_widths.append(64);
}

QString TextTable::cell(int col, int row) const
{
    if (row < 0 || row >= m_cells.size() || col < 0 || col >= m_cols)
        return QString();
    return m_cells[row][col];
}

void TextTable::setCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= m_cells.size() || col < 0 || col >= m_cols)
        return;
    if (m_cells[row][col] == text)
        return;
    m_cells[row][col] = text;
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
}

void TextTable::setRowCountGrid(int rows)
{
    rows = qMax(1, rows);
    const int now = m_cells.size();
    if (rows > now) {
        beginInsertRows(QModelIndex(), now, rows - 1);
        m_cells.reserve(rows);
        for (int i = now; i < rows; ++i)
            m_cells.append(emptyRow(m_cols));
        endInsertRows();
    } else if (rows < now) {
        beginRemoveRows(QModelIndex(), rows, now - 1);
        m_cells.resize(rows);
        endRemoveRows();
    }
}

void TextTable::setColCount(int cols)
{
    cols = qMax(1, cols);
    if (cols == m_cols)
        return;
    beginResetModel();
    for (QStringList &r : m_cells) {
        while (r.size() < cols)
            r.append(QString());
        while (r.size() > cols)
            r.removeLast();
    }
    while (m_widths.size() < cols)
        m_widths.append(64);
    while (m_widths.size() > cols)
        m_widths.removeLast();
    m_cols = cols;
    endResetModel();
}

void TextTable::appendRow(const QStringList &cells)
{
    insertRowAt(m_cells.size(), cells);
}

void TextTable::insertRowAt(int row, const QStringList &cells)
{
    row = qBound(1, row, static_cast<int>(m_cells.size()));
    QStringList r = emptyRow(m_cols);
    for (int i = 0; i < m_cols && i < cells.size(); ++i)
        r[i] = cells[i];
    beginInsertRows(QModelIndex(), row, row);
    m_cells.insert(row, r);
    endInsertRows();
}

void TextTable::removeRowAt(int row)
{
    if (row < 1 || row >= m_cells.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_cells.removeAt(row);
    endRemoveRows();
}

QStringList TextTable::rowCells(int row) const
{
    if (row < 0 || row >= m_cells.size())
        return emptyRow(m_cols);
    return m_cells[row];
}

void TextTable::setRowCells(int row, const QStringList &cells)
{
    if (row < 0 || row >= m_cells.size())
        return;
    QStringList r = emptyRow(m_cols);
    for (int i = 0; i < m_cols && i < cells.size(); ++i)
        r[i] = cells[i];
    m_cells[row] = r;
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
    beginResetModel();
    if (rows.isEmpty())
        rows.append(QStringList());
    for (QStringList &r : rows) {
        while (r.size() < m_cols)
            r.append(QString());
        while (r.size() > m_cols)
            r.removeLast();
    }
    m_cells = std::move(rows);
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
    for (int i = 0; i < widths.size() && i < m_cols; ++i)
        setColWidth(i, widths[i]);
}

void TextTable::setCurrent(int col, int row)
{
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
    const QRect r(QPoint(qMin(left, right), qMin(top, bottom)), QPoint(qMax(left, right), qMax(top, bottom)));
    if (r == m_selection)
        return;
    m_selection = r;
    emit selectionChanged(r);
}

int TextTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cells.size();
}

int TextTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant TextTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_cells[index.row()][index.column()];
}

bool TextTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() == 0)
        return false;
    const QString text = value.toString();
    if (m_cells[index.row()][index.column()] == text)
        return true;
    setCell(index.column(), index.row(), text);
    emit cellEdited(index.column(), index.row());
    return true;
}

Qt::ItemFlags TextTable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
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
    return section;
}

} // namespace hx
