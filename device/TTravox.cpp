/*
 * A widget whose whole area is a QTreeWidget, laid out with zero margins so the tree fills it edge
 * to edge. setNetwork stores the network pointer and then calls reload, and the constructor calls
 * setNetwork last.
 */
#include "device/TTravox.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace hx {

// Delegates to the main constructor with no network.
TTravox::TTravox(QWidget *parent) : TTravox(nullptr, parent) {}
TTravox::TTravox(const SimNetwork *network, QWidget *parent) : QWidget(parent)
{
    m_tree = new QTreeWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    // Comes after the tree and layout are built, so reload can already use m_tree.
    setNetwork(network);
}
TTravox::~TTravox() = default;
void TTravox::setNetwork(const SimNetwork *network) { m_network = network; reload(); }
void TTravox::reload() {}
QString TTravox::PhysId() const { return {}; }
void TTravox::setPhysId(const QString &) {}
QString TTravox::NodePhysId() const { return {}; }
void TTravox::setShowTypes(bool v) { m_showTypes = v; }
int TTravox::windowsKeyCode(int) { return 0; }
bool TTravox::eventFilter(QObject *w, QEvent *e) { return QWidget::eventFilter(w, e); }
bool TTravox::typeAhead(const QString &) { return false; }

} // namespace hx
