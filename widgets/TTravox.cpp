/*
 * Fills a QTreeWidget from a NetworkDescription's object tree, storing each entry's path and kind
 * in item data roles, which the selection getters read back. Building is deferred: reload only
 * marks the tree stale, and showEvent or any getter builds it through ensureTree. Key presses on
 * the tree pass through eventFilter, which emits OnKeyDown with a Windows key code and then sends
 * printable text to type-ahead. Type-ahead reveals each match and records the branches it opened
 * in m_opened, so the next match can close them again; a click or any other key clears that list.
 */
#include "widgets/TTravox.h"

#include "device/DataTypes.h"
#include "device/NetworkDescription.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace hx {

namespace {

// Both roles are stored on column 0: PathRole holds the physId string and KindRole the Kind as an
// int, which NodePhysId reads back.
constexpr int PathRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;

using Kind = NetworkDescription::Kind;
using ObjectInfo = NetworkDescription::ObjectInfo;

QString typeText(const ObjectInfo &o)
{
    switch (o.kind) {
    case Kind::Net: return QStringLiteral("Net");
    case Kind::Node: return QStringLiteral("Node");
    case Kind::Datalogger: return QStringLiteral("Datalogger");
    case Kind::Structure: return QStringLiteral("Structure (%1)").arg(o.dataType);
    case Kind::Array: return QStringLiteral("Array (%1)").arg(o.dataType);
    case Kind::Variable: break;
    }
    // A variable shows the name of its simple data type, or "Type" when the type is not simple,
    // followed by the type number in brackets.
    const QString name = isSimpleDataType(o.dataType) ? dataTypeName(o.dataType) : QStringLiteral("Type");
    return QStringLiteral("%1 (%2)").arg(name).arg(o.dataType);
}

// Recurses through every descendant of o, so the whole object tree is built at once, collapsed
// below the level it is attached to.
void addItems(QTreeWidgetItem *parent, const ObjectInfo &o)
{
    auto *item = new QTreeWidgetItem(parent, QStringList {o.name, typeText(o)});
    item->setData(0, PathRole, o.physId);
    item->setData(0, KindRole, int(o.kind));
    for (const auto &c : o.children)
        addItems(item, c);
}

} // namespace

TTravox::TTravox(QWidget *parent) : TTravox(nullptr, parent) {}

TTravox::TTravox(const NetworkDescription *network, QWidget *parent) : QWidget(parent)
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Object"), tr("Type")});
    // Names as wide as the open branches need, so that deep members stay
    // readable (the view scrolls sideways in a narrow pop-up); the type
    // column beside them takes the rest.
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(true);
    m_tree->setIndentation(16);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setUniformRowHeights(true);
    // The filter lets eventFilter see key presses before the tree acts on them.
    m_tree->installEventFilter(this);
    // Focusing the control puts the keyboard focus on the tree.
    setFocusProxy(m_tree);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);

    // Clearing m_opened here means the branches that type-ahead opened stay open after a click.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] {
        m_opened.clear(); // what the user clicked into stays open
        emit OnClick();
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { emit OnDblClick(); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { emit OnSelChange(); });

    // The control is not visible yet, so this only marks the tree stale; it is built on first show
    // or first query.
    setNetwork(network);
}

TTravox::~TTravox() = default;

void TTravox::setNetwork(const NetworkDescription *network)
{
    m_network = network;
    reload();
}

void TTravox::reload()
{
    // The items in m_opened are about to be deleted by buildTree's clear(), so their pointers must
    // not be kept.
    m_opened.clear();
    m_treeStale = true;
    if (isVisible())
        ensureTree();
}

void TTravox::ensureTree() const
{
    if (!m_treeStale)
        return;
    // The flag is cleared before building. The const_cast lets const getters such as PhysId build
    // the tree on demand.
    m_treeStale = false;
    const_cast<TTravox *>(this)->buildTree();
}

void TTravox::showEvent(QShowEvent *event)
{
    // Building before the base handler means the first paint already has the items.
    ensureTree();
    QWidget::showEvent(event);
}

void TTravox::buildTree()
{
    m_tree->clear();
    if (!m_network)
        return;
    // Each top-level object is expanded so its children show; deeper levels start collapsed.
    const auto tree = m_network->objectTree();
    for (const auto &net : tree) {
        auto *item = new QTreeWidgetItem(m_tree, QStringList {net.name, typeText(net)});
        item->setData(0, PathRole, net.physId);
        item->setData(0, KindRole, int(net.kind));
        for (const auto &c : net.children)
            addItems(item, c);
        item->setExpanded(true);
    }
    // The Type column is hidden again after each rebuild, so a ShowTypes set earlier still holds.
    m_tree->setColumnHidden(1, !m_showTypes);
}

QString TTravox::PhysId() const
{
    ensureTree();
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, PathRole).toString() : QString();
}

void TTravox::setPhysId(const QString &physId)
{
    ensureTree();
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        // The first entry in tree order whose path matches, ignoring case, wins. All of its
        // ancestors are opened so that it can be seen.
        if ((*it)->data(0, PathRole).toString().compare(physId, Qt::CaseInsensitive) == 0) {
            for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                p->setExpanded(true);
            m_tree->setCurrentItem(*it);
            m_tree->scrollToItem(*it);
            return;
        }
    }
    // An unknown path clears the current item; currentItemChanged then emits OnSelChange if
    // something was selected.
    m_tree->setCurrentItem(nullptr);
}

QString TTravox::NodePhysId() const
{
    ensureTree();
    // Walks up from the selection, including the selection itself, to the first Node or
    // Datalogger. A net, or an empty selection, yields an empty string.
    for (const QTreeWidgetItem *item = m_tree->currentItem(); item; item = item->parent()) {
        const auto kind = Kind(item->data(0, KindRole).toInt());
        if (kind == Kind::Node || kind == Kind::Datalogger)
            return item->data(0, PathRole).toString();
    }
    return QString();
}

void TTravox::setShowTypes(bool v)
{
    m_showTypes = v;
    m_tree->setColumnHidden(1, !v);
}

int TTravox::windowsKeyCode(int qtKey)
{
    // Letters and digits map to their character codes, e.g. Key_C gives 67 ('C'). Function keys
    // count up from 112, so F5 gives 116.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    default: return 0;
    }
}

bool TTravox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A slot connected to OnKeyDown may delete this control; the QPointer shows whether it
        // still exists afterwards.
        QPointer<TTravox> self(this);
        emit OnKeyDown(windowsKeyCode(key->key()));
        // The event is consumed and no member is touched once the control is gone.
        if (!self)
            return true;
        const QString text = key->text();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Printable, non-space text typed without Ctrl, Alt or Meta goes only to type-ahead;
        // returning true keeps the tree's own keyboard search from running. Space, navigation keys
        // and shortcuts fall through to the tree.
        if (plain && !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace()) {
            typeAhead(text);
            return true;
        }
        m_opened.clear(); // the user moves on from the found entry
    }
    return QWidget::eventFilter(watched, event);
}

void TTravox::reveal(QTreeWidgetItem *item)
{
    // The path holds the ancestors of item, nearest first.
    QList<QTreeWidgetItem *> path;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        path.append(p);
    QList<QTreeWidgetItem *> keep;
    // Branches opened for an earlier match stay open only if the new match lies under them; the
    // rest are collapsed.
    for (QTreeWidgetItem *opened : std::as_const(m_opened)) {
        if (path.contains(opened))
            keep.append(opened);
        else
            opened->setExpanded(false);
    }
    m_opened = keep;
    for (QTreeWidgetItem *p : std::as_const(path)) {
        // Only branches that were closed are recorded, so a branch the user opened is never closed
        // by type-ahead.
        if (!p->isExpanded()) {
            p->setExpanded(true);
            m_opened.append(p);
        }
    }
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
}

// Selects the next entry (in tree order, over collapsed branches too) whose
// name begins with what the user typed within the keyboard interval.
bool TTravox::typeAhead(const QString &text)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A search restarts when nothing was typed yet or the pause exceeds the keyboard input
    // interval. For example, "a" followed quickly by "b" searches for "ab".
    const bool fresh = m_typed.isEmpty() || now - m_lastTypedMs > QApplication::keyboardInputInterval();
    m_typed = fresh ? text : m_typed + text;
    m_lastTypedMs = now;

    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        items.append(*it);
    if (items.isEmpty())
        return false;
    // indexOf gives -1 when nothing is selected, and the scan then starts at the first item.
    const int current = int(items.indexOf(m_tree->currentItem()));
    // A new search starts after the current entry; a longer one includes it.
    const int start = current < 0 ? 0 : (m_typed.size() == 1 ? current + 1 : current);
    for (int i = 0; i < items.size(); ++i) {
        // The modulo wraps the scan around the list: with 10 items and start 8, it checks 8, 9,
        // then 0 to 7.
        QTreeWidgetItem *item = items.at((start + i) % items.size());
        if (item->text(0).startsWith(m_typed, Qt::CaseInsensitive)) {
            reveal(item);
            return true;
        }
    }
    // With no match the selection and the open branches stay as they were.
    return false;
}

} // namespace hx
