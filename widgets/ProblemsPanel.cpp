/*
 * Shows the configuration's problems in a dock: ProblemsModel holds the issue list for a read-only
 * QTableView, and ProblemsPanel fills it. Every data, row, reset or layout change of the channel
 * or filter table, and every title change of the document, restarts a single-shot timer whose
 * timeout calls refresh(). refresh() runs the table checks, and the network checks when a
 * description is given, then replaces the model's list and puts the count in the dock's title. A
 * double click on a line emits problemActivated() with that line's issue.
 */
#include "widgets/ProblemsPanel.h"

#include "document/ConfigDocument.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

namespace hx {

// The listed problems as a table model: message, table, row, column.
class ProblemsModel : public QAbstractTableModel {
public:
    // Holds the document by reference, so the document must outlive the model.
    ProblemsModel(const ConfigDocument &doc, QObject *parent) : QAbstractTableModel(parent), m_doc(doc) {}

    const QList<ValidationIssue> &problems() const { return m_problems; }
    // The list is replaced in one model reset, and each line's column title is copied at the same
    // time from row 0 of the table it names.
    void setProblems(QList<ValidationIssue> problems)
    {
        beginResetModel();
        m_problems = std::move(problems);
        // The column titles now: a later edit of the tables must not leave
        // a line pointing at a row that is gone.
        m_columnTitles.clear();
        for (const ValidationIssue &p : std::as_const(m_problems))
            m_columnTitles.append(table(p).cell(p.col, 0));
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_problems.size());
    }
    // A flat table: no item has children, and there are always four columns.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Rows past the end of the list get no data.
        if (!index.isValid() || index.row() >= m_problems.size())
            return {};
        const ValidationIssue &p = m_problems[index.row()];
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case 0: return p.message;
            case 1:
                return p.where == ValidationIssue::Where::Filters ? QStringLiteral("Filters")
                                                                  : QStringLiteral("Channel overview");
            // The row is returned as a number, so it is shown as the issue's row in the table.
            case 2: return p.row;
            // Reads the title copied in setProblems(), not the table as it is now.
            case 3: return m_columnTitles.value(index.row());
            }
        }
        // The message is also its own tooltip, so a message cut off by its column can still be
        // read whole.
        if (role == Qt::ToolTipRole && index.column() == 0)
            return p.message;
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const titles[] = {"Problem", "Table", "Row", "Column"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString::fromLatin1(titles[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    const TextTable &table(const ValidationIssue &p) const
    {
        // Every issue not marked as a filter issue is looked up in the channel table.
        return p.where == ValidationIssue::Where::Filters ? m_doc.filters() : m_doc.channels();
    }

    const ConfigDocument &m_doc;
    QList<ValidationIssue> m_problems;
    QStringList m_columnTitles;
};

namespace {

bool hasPhysIds(const ConfigDocument &doc)
{
    auto any = [](const TextTable &table, int col) {
        // Row 0 holds the titles, so only data rows are scanned, and the scan stops at the first
        // non-empty cell.
        for (int row = 1; row < table.rowCountGrid(); ++row)
            if (!table.cellRef(col, row).isEmpty())
                return true;
        return false;
    };
    return any(doc.channels(), ChCol::PhysId) || any(doc.filters(), FiCol::ConPhysId);
}

} // namespace

// The model and view are made before the timer is connected and before the first refresh, which
// needs them.
ProblemsPanel::ProblemsPanel(ConfigDocument &doc, const NetworkDescription *network, QWidget *parent)
    : QDockWidget(QStringLiteral("Problems"), parent), m_doc(doc), m_network(network),
      m_model(new ProblemsModel(doc, this)), m_view(new QTableView(this)), m_delay(new QTimer(this))
{
    m_view->setObjectName(QStringLiteral("ProblemsView"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Fixed widths: measuring thousands of lines after every edit would
    // cost more than the checks.
    QHeaderView *header = m_view->horizontalHeader();
    // The first three columns start at 480, 120 and 50 pixels, the user can resize them, and the
    // last one takes the rest of the width.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(0, 480);
    header->resizeSection(1, 120);
    header->resizeSection(2, 50);
    header->setStretchLastSection(true);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    setWidget(m_view);

    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // The row is checked against the list, because a double click can arrive for an index the
        // list no longer has.
        if (index.isValid() && index.row() < m_model->problems().size())
            emit problemActivated(m_model->problems()[index.row()]);
    });

    // start() on an active single-shot timer starts it again, so a burst of edits leads to one
    // check, kDelayMs after the last edit.
    m_delay->setSingleShot(true);
    m_delay->setInterval(kDelayMs);
    connect(m_delay, &QTimer::timeout, this, &ProblemsPanel::refresh);
    for (TextTable *table : {&doc.channels(), &doc.filters()}) {
        connect(table, &QAbstractItemModel::dataChanged, this, &ProblemsPanel::scheduleRefresh);
        connect(table, &QAbstractItemModel::rowsInserted, this, &ProblemsPanel::scheduleRefresh);
        connect(table, &QAbstractItemModel::rowsRemoved, this, &ProblemsPanel::scheduleRefresh);
        connect(table, &QAbstractItemModel::modelReset, this, &ProblemsPanel::scheduleRefresh);
        connect(table, &QAbstractItemModel::layoutChanged, this, &ProblemsPanel::scheduleRefresh);
    }
    // A new datalogger brings a new capacity.
    connect(&doc, &ConfigDocument::titleChanged, this, &ProblemsPanel::scheduleRefresh);
    // The first check runs at once, so the list is filled as soon as the panel exists.
    refresh();
}

ProblemsPanel::~ProblemsPanel() = default;

const QList<ValidationIssue> &ProblemsPanel::problems() const
{
    return m_model->problems();
}

bool ProblemsPanel::refreshPending() const
{
    return m_delay->isActive();
}

void ProblemsPanel::setHeld(std::function<bool()> held)
{
    m_held = std::move(held);
}

void ProblemsPanel::scheduleRefresh()
{
    m_delay->start();
}

void ProblemsPanel::refresh()
{
    // Stopping the timer means a direct call also replaces any check that was waiting.
    m_delay->stop();
    // While held, the old list and title stay and no check is waiting; only the next change of a
    // table schedules one.
    if (m_held && m_held())
        return;
    // The network's variables are read when there is a PhysId to look up:
    // not for the empty configuration at start, where they would only
    // delay the first paint.
    if (m_network && !m_variablesRead && hasPhysIds(m_doc)) {
        m_variables = NetworkVariables(*m_network);
        m_variablesRead = true;
    }
    // As "Check configuration": the channel count only against a known capacity.
    QList<ValidationIssue> problems = collectTableProblems(m_doc, m_doc.capacity() > 0);
    problems += networkProblems(m_doc, m_variables);
    const int count = int(problems.size());
    m_model->setProblems(std::move(problems));
    // For example three issues give the title "Problems (3)"; none gives just "Problems".
    setWindowTitle(count ? QStringLiteral("Problems (%1)").arg(count) : QStringLiteral("Problems"));
}

} // namespace hx
