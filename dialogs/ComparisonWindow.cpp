/*
 * Shows, in a table of row, channel, action and details, either what a store would do to a
 * datalogger or what a finished store did, and writes the same lines out as CSV. showPlan and
 * showOutcome turn a StorePlan or StoreOutcome into Line values through the static planLines and
 * outcomeLines. setLines then keeps those lines in m_lines, and fill rebuilds the table from them.
 * The "Changes only" box filters only what fill shows: m_lines keeps every line, and the CSV
 * export writes all of them. "Store..." only emits storeRequested for the main window to act on.
 */
#include "dialogs/ComparisonWindow.h"

#include "platform/PlatformServices.h"
#include "widgets/CloseKeys.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace hx {

namespace {

const QString kTitle = QStringLiteral("Compare with datalogger");

QString channelText(int n)
{
    return QString::number(n);
}

// Joins each change as "setting: old -> new" with "; " between them, so two changes give "gain: 1
// -> 2; net: A -> B"; an empty list gives an empty string.
QString changesText(const QList<SettingChange> &changes)
{
    QStringList parts;
    for (const SettingChange &c : changes)
        parts.append(c.setting + QStringLiteral(": ") + c.oldText + QStringLiteral(" -> ") + c.newText);
    return parts.join(QStringLiteral("; "));
}

// Quotes a field only when it holds a comma, a double quote, a newline or a semicolon, and doubles
// any inner quotes: a"b becomes "a""b". Details joined with "; " by changesText or planLines
// contain a semicolon, so they come out quoted.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char(';')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Qt::Window with the main window as parent makes this a separate top-level window that the main
// window still owns and deletes.
ComparisonWindow::ComparisonWindow(PlatformServices &platform, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window), m_platform(platform)
{
    setObjectName(QStringLiteral("ComparisonWindow"));
    setWindowTitle(kTitle);
    resize(860, 480);
    closeWithKeyboard(this);
    heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("heading"));
    table = new QTableWidget(0, 4, this);
    table->setObjectName(QStringLiteral("table"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Row"), QStringLiteral("Channel"), QStringLiteral("Action"), QStringLiteral("Details")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setColumnWidth(0, 50);
    table->setColumnWidth(1, 70);
    table->setColumnWidth(2, 150);
    changesOnly = new QCheckBox(QStringLiteral("Changes only"), this);
    changesOnly->setObjectName(QStringLiteral("changesOnly"));
    storeButton = new QPushButton(QStringLiteral("Store..."), this);
    storeButton->setObjectName(QStringLiteral("storeButton"));
    exportButton = new QPushButton(QStringLiteral("Export CSV..."), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(changesOnly);
    buttons->addStretch();
    buttons->addWidget(storeButton);
    buttons->addWidget(exportButton);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(table);
    layout->addLayout(buttons);

    // Toggling the box only refilters the stored lines; nothing is recomputed from the plan or
    // outcome.
    connect(changesOnly, &QCheckBox::toggled, this, [this] { fill(); });
    // Signal to signal: a click re-emits storeRequested, and this window does no storing itself.
    connect(storeButton, &QPushButton::clicked, this, &ComparisonWindow::storeRequested);
    connect(exportButton, &QPushButton::clicked, this, &ComparisonWindow::exportCsv);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

// Each plan row starts with its row number, its channel, an empty action and its PhysId as
// details, counted as a change; its action then sets the action text and extends the details.
// Worked case: row 3 on channel 5 with Update and one change of gain from 1 to 2 gives 3, 5,
// update, "<PhysId> - gain: 1 -> 2".
QList<ComparisonWindow::Line> ComparisonWindow::planLines(const StorePlan &plan)
{
    using A = PlannedRow::Action;
    QList<Line> out;
    for (const PlannedRow &r : plan.rows) {
        Line l {QString::number(r.row), r.channel, QString(), r.physId, true};
        switch (r.action) {
        // Unchanged is the only plan action that clears change, so "Changes only" hides just these
        // rows.
        case A::Unchanged:
            l.action = QStringLiteral("unchanged");
            l.change = false;
            break;
        case A::Update:
            l.action = QStringLiteral("update");
            l.details = r.physId + QStringLiteral(" - ") + changesText(r.changes);
            break;
        case A::Rewrite:
            l.action = QStringLiteral("full write");
            l.details = r.physId + QStringLiteral(" - found with net ") + r.storedNet
                + QStringLiteral(", stored with net ") + r.settings.net;
            break;
        case A::New:
            l.action = QStringLiteral("full write");
            l.details = r.physId + QStringLiteral(" - new, on the lowest free channel");
            break;
        case A::NoFreeChannel:
            l.action = QStringLiteral("does not fit");
            l.details = r.physId + QStringLiteral(" - no free channel");
            break;
        }
        // The note is added when a reset of unused channels would change either the action or the
        // channel; an empty channelAfterReset reads as "none".
        if (r.afterReset != r.action || r.channelAfterReset != r.channel)
            l.details += QStringLiteral(" (channel %1 if the unused channels are reset)")
                             .arg(r.channelAfterReset.isEmpty() ? QStringLiteral("none") : r.channelAfterReset);
        if (!r.duplicates.isEmpty()) {
            QStringList d;
            for (int n : r.duplicates)
                d.append(channelText(n));
            l.details += QStringLiteral("; also on channel ") + d.join(QStringLiteral(", "));
        }
        out.append(l);
    }
    // Channels of note come after all rows with an empty row field: first the foreign ones, then
    // those whose PhysId also sits on a lower channel.
    for (const PlannedChannel &c : plan.foreign)
        out.append({QString(), channelText(c.channel), QStringLiteral("reset offered"),
                    c.physId + QStringLiteral(" - in no row of the configuration"), true});
    for (const PlannedChannel &c : plan.duplicates)
        out.append({QString(), channelText(c.channel), QStringLiteral("duplicate PhysId"),
                    c.physId + QStringLiteral(" - held by a lower channel too"), true});
    return out;
}

// Each entry starts with its row (blank unless above zero), its channel, the kind's text from
// outcomeKindText and its PhysId; the kind then appends a suffix, so Updated with settings gain
// and net gives "<PhysId> - gain, net". Only Unchanged clears change.
QList<ComparisonWindow::Line> ComparisonWindow::outcomeLines(const StoreOutcome &outcome)
{
    using K = OutcomeEntry::Kind;
    QList<Line> out;
    for (const OutcomeEntry &e : outcome.entries) {
        Line l {e.row > 0 ? QString::number(e.row) : QString(), e.channel, outcomeKindText(e.kind), e.physId, true};
        switch (e.kind) {
        case K::Unchanged: l.change = false; break;
        case K::Updated: l.details += QStringLiteral(" - ") + e.settings.join(QStringLiteral(", ")); break;
        case K::Written: l.details += QStringLiteral(" - new settings"); break;
        case K::Reset: l.details += QStringLiteral(" - PhysId removed"); break;
        case K::Failed: l.details += QStringLiteral(" - ") + e.error; break;
        case K::NotReached: l.details += QStringLiteral(" - channel keeps its old settings"); break;
        }
        out.append(l);
    }
    return out;
}

// The header line is written first, and every line ends in a newline, so an empty list gives just
// that header.
QString ComparisonWindow::csv(const QList<Line> &lines)
{
    QString text = QStringLiteral("Row,Channel,Action,Details\n");
    for (const Line &l : lines)
        text += QStringList {csvField(l.row), csvField(l.channel), csvField(l.action), csvField(l.details)}.join(
                    QLatin1Char(','))
            + QLatin1Char('\n');
    return text;
}

// The heading gets " - nothing differs" only when plan.changesNothing() holds; the lines are built
// either way.
void ComparisonWindow::showPlan(const QString &datalogger, const StorePlan &plan)
{
    setLines(datalogger + QStringLiteral(": what a store would do")
                 + (plan.changesNothing() ? QStringLiteral(" - nothing differs") : QString()),
             planLines(plan));
}

// complete comes from the caller and only picks the heading suffix; the lines depend on the
// outcome alone.
void ComparisonWindow::showOutcome(const QString &datalogger, const StoreOutcome &outcome, bool complete)
{
    setLines(datalogger + QStringLiteral(": what the store did")
                 + (complete ? QStringLiteral(" - complete") : QStringLiteral(" - not complete")),
             outcomeLines(outcome));
}

void ComparisonWindow::setLines(const QString &title, const QList<Line> &lines)
{
    heading->setText(title);
    m_lines = lines;
    fill();
}

// Clears the table and appends one row per kept line, so rows follow the order of m_lines, and an
// empty m_lines leaves an empty table.
void ComparisonWindow::fill()
{
    const bool onlyChanges = changesOnly->isChecked();
    table->setRowCount(0);
    for (const Line &l : m_lines) {
        if (onlyChanges && !l.change)
            continue;
        const int r = table->rowCount();
        table->insertRow(r);
        int c = 0;
        // Cells are filled in header order: row, channel, action, details.
        for (const QString &text : {l.row, l.channel, l.action, l.details})
            table->setItem(r, c++, new QTableWidgetItem(text));
    }
}

// An empty path from the save dialog ends here without writing.
void ComparisonWindow::exportCsv()
{
    const QString path = m_platform.saveFileName(QStringLiteral("Export comparison"),
                                                 QStringLiteral("CSV (*.csv)|*.CSV|All files (*.*)|*.*"));
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves any existing file as it was and reports the
    // file's error text.
    QSaveFile file(path);
    const QByteArray bytes = csv(m_lines).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        m_platform.error(kTitle + QStringLiteral(" - Error - ") + path + QStringLiteral(" - ") + file.errorString());
}

} // namespace hx
