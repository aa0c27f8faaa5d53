#pragma once

#include <QString>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace hx {

class NetworkDescription;

// The object browser control: shows the controller network as a tree
// (nets > nodes > variables and structures, with the data type of each
// variable beside it) and lets the user pick a node.
//
// The one property the program reads is PhysId: the full path of the node
// selected at that moment, in the form the device object server accepts
// (for a datalogger node, the path that becomes the selected datalogger).
// The other properties are design-time settings kept for their own sake.
//
// Events: OnClick (mouse click on an entry, after it became selected),
// OnDblClick, OnKeyDown(keyCode) with Windows key codes (Enter = 13),
// emitted before the tree acts on the key. Typing letters selects the next
// entry whose name begins with the typed text (type-ahead search, over the
// whole tree, opening branches as needed and closing again those it opened
// for an earlier match, until the user clicks or moves on).
class TTravox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
    Q_PROPERTY(QString ProjectName READ ProjectName WRITE setProjectName)
    Q_PROPERTY(short Security READ Security WRITE setSecurity)
    Q_PROPERTY(bool ShowTypes READ ShowTypes WRITE setShowTypes)
    Q_PROPERTY(QString PhysId READ PhysId WRITE setPhysId)
    Q_PROPERTY(bool ShowNode READ ShowNode WRITE setShowNode)
    Q_PROPERTY(bool ShowVirtual READ ShowVirtual WRITE setShowVirtual)
    Q_PROPERTY(int Options READ Options WRITE setOptions)
    Q_PROPERTY(bool Active READ Active WRITE setActive)
    Q_PROPERTY(QString ApplicationName READ ApplicationName WRITE setApplicationName)
    Q_PROPERTY(int MIBPointer READ MIBPointer WRITE setMIBPointer)
    Q_PROPERTY(bool SingleMode READ SingleMode WRITE setSingleMode)
    Q_PROPERTY(bool ShowNet READ ShowNet WRITE setShowNet)
    Q_PROPERTY(QString NodePhysId READ NodePhysId WRITE setNodePhysId)

public:
    explicit TTravox(QWidget *parent = nullptr);
    explicit TTravox(const NetworkDescription *network, QWidget *parent = nullptr);
    ~TTravox() override;

    // The network description shown (any backend's); nullptr shows
    // nothing. The tree is rebuilt; the description must outlive the
    // control (or be replaced first).
    void setNetwork(const NetworkDescription *network);
    const NetworkDescription *network() const { return m_network; }
    // Rebuilds the tree from the description (after the network was reloaded).
    // The tree is built when it is first needed (shown, or asked for), so
    // that hidden browsers cost nothing at start-up.
    void reload();

    // The full path of the selected entry; empty when nothing is selected.
    QString PhysId() const;
    // Selects the entry of that path (opening its branch); unknown paths
    // clear the selection.
    void setPhysId(const QString &physId);
    // The path of the node (datalogger or controller) holding the selected
    // entry; empty for a net or nothing.
    QString NodePhysId() const;
    void setNodePhysId(const QString &) {}

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &v) { m_fileName = v; }
    QString ProjectName() const { return m_projectName; }
    void setProjectName(const QString &v) { m_projectName = v; }
    short Security() const { return m_security; }
    void setSecurity(short v) { m_security = v; }
    bool ShowTypes() const { return m_showTypes; }
    void setShowTypes(bool v);
    bool ShowNode() const { return m_showNode; }
    void setShowNode(bool v) { m_showNode = v; }
    bool ShowVirtual() const { return m_showVirtual; }
    void setShowVirtual(bool v) { m_showVirtual = v; }
    int Options() const { return m_options; }
    void setOptions(int v) { m_options = v; }
    bool Active() const { return m_active; }
    void setActive(bool v) { m_active = v; }
    QString ApplicationName() const { return m_applicationName; }
    void setApplicationName(const QString &v) { m_applicationName = v; }
    int MIBPointer() const { return m_mibPointer; }
    void setMIBPointer(int v) { m_mibPointer = v; }
    bool SingleMode() const { return m_singleMode; }
    void setSingleMode(bool v) { m_singleMode = v; }
    bool ShowNet() const { return m_showNet; }
    void setShowNet(bool v) { m_showNet = v; }

    // The tree inside (for tests and focus handling).
    QTreeWidget *tree() const
    {
        ensureTree();
        return m_tree;
    }
    // Windows key code of a Qt key (Enter 13, arrows 37-40, letters and
    // digits their upper-case character code, ...); 0 if there is none.
    static int windowsKeyCode(int qtKey);

signals:
    void OnClick();
    void OnDblClick();
    void OnKeyDown(int keyCode);
    void OnSelChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ensureTree() const;
    void buildTree();

    bool typeAhead(const QString &text);
    // Shows item: opens its branches, closes those type-ahead opened before
    // that it does not need.
    void reveal(QTreeWidgetItem *item);

    QTreeWidget *m_tree = nullptr;
    mutable bool m_treeStale = true; // the tree does not show m_network yet
    const NetworkDescription *m_network = nullptr;
    QString m_typed;
    qint64 m_lastTypedMs = 0;
    // Branches type-ahead opened (the user's own stay as they are).
    QList<QTreeWidgetItem *> m_opened;

    QString m_fileName;
    QString m_projectName;
    short m_security = 0;
    bool m_showTypes = true;
    bool m_showNode = true;
    bool m_showVirtual = false;
    int m_options = 0;
    bool m_active = true;
    QString m_applicationName;
    int m_mibPointer = 0;
    bool m_singleMode = true;
    bool m_showNet = true;
};

} // namespace hx
