// The object browser control: PhysId is the full path of the entry selected
// when a click or a key arrives.

#include "device/NetworkDescription.h"
#include "device/SimNetwork.h"
#include "widgets/TTravox.h"
#include "platform/ScriptedPlatformServices.h"

#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using namespace hx;

// Exercises TTravox on a network loaded once from a fixture file, locating tree entries by the
// full path stored in each item's UserRole data.
class TravoxTest : public QObject {
    Q_OBJECT

    ScriptedPlatformServices platform;
    // Declared after platform, so platform already exists when the network is constructed with it.
    SimNetwork net {platform};

    // Walks every item in the tree, collapsed branches included, and returns the first whose
    // stored path equals physId exactly (case-sensitive). Returns nullptr if none matches.
    static QTreeWidgetItem *itemOf(TTravox &t, const QString &physId)
    {
        for (QTreeWidgetItemIterator it(t.tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == physId)
                return *it;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QString error;
        // On failure, the loader's error text becomes the failure message.
        QVERIFY2(net.loadFile(QStringLiteral(HX_TEST_FIXTURES "/sim-network.json"), &error), qPrintable(error));
    }

    // Covers one entry at each of three depths: a net, a datalogger and a variable.
    void physIdAfterClick_data()
    {
        QTest::addColumn<QString>("physId");
        QTest::newRow("datalogger") << QStringLiteral("NET1.DL8");
        QTest::newRow("variable") << QStringLiteral("NET2.PLC_Tank.Level");
        QTest::newRow("net") << QStringLiteral("NET1");
    }
    void physIdAfterClick()
    {
        QFETCH(QString, physId);
        TTravox t(&net);
        t.resize(400, 600);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QTreeWidgetItem *item = itemOf(t, physId);
        QVERIFY(item);
        // Expanding every ancestor and scrolling makes the item's rect real and on screen, so the
        // click lands on it.
        for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        t.tree()->scrollToItem(item);

        QString seen;
        QSignalSpy clicks(&t, &TTravox::OnClick);
        // Records PhysId inside the handler, which proves it is already updated when OnClick is
        // emitted.
        connect(&t, &TTravox::OnClick, this, [&] { seen = t.PhysId(); });
        const QRect r = t.tree()->visualItemRect(item);
        QTest::mouseClick(t.tree()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(seen, physId);

        QSignalSpy dbl(&t, &TTravox::OnDblClick);
        QTest::mouseDClick(t.tree()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(t.PhysId(), physId);
    }

    // Keys: OnKeyDown carries Windows key codes and comes before the tree
    // moves; type-ahead finds entries in closed branches.
    void physIdAfterEnter()
    {
        TTravox t(&net);
        t.resize(400, 600);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // Gives the control focus before keys are sent to its tree.
        t.setFocus();

        QList<std::pair<int, QString>> seen;
        // Captures the key code together with the PhysId current at emission time.
        connect(&t, &TTravox::OnKeyDown, this, [&](int key) { seen.append({key, t.PhysId()}); });

        QTest::keyClicks(t.tree(), QStringLiteral("Pressure"));
        QCOMPARE(t.PhysId(), QStringLiteral("NET1.PLC_Pump.Pressure"));
        QTest::keyClick(t.tree(), Qt::Key_Down);
        // Code 40 is the Windows down-arrow code. PhysId still names Pressure, so the signal comes
        // before the cursor moves.
        QCOMPARE(seen.last(), (std::pair {40, QStringLiteral("NET1.PLC_Pump.Pressure")}));
        QCOMPARE(t.PhysId(), QStringLiteral("NET1.PLC_Pump.Running"));
        QTest::keyClick(t.tree(), Qt::Key_Return);
        QCOMPARE(seen.last(), (std::pair {13, QStringLiteral("NET1.PLC_Pump.Running")}));

        // Waiting past the keyboard input interval makes the next letters start a new search
        // instead of extending "Pressure".
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        // The lowercase "dl8" still finds DL8, so type-ahead matching ignores case.
        QTest::keyClicks(t.tree(), QStringLiteral("dl8"));
        // Key_Enter reports code 13, the same as Return.
        QTest::keyClick(t.tree(), Qt::Key_Enter);
        QCOMPARE(seen.last(), (std::pair {13, QStringLiteral("NET1.DL8")}));
        QCOMPARE(t.NodePhysId(), QStringLiteral("NET1.DL8"));
        // Typed letters emit OnKeyDown as well; the first was 'P' from "Pressure".
        QCOMPARE(seen.first().first, int('P'));
    }

    // Type-ahead closes again the branches it opened for an earlier match:
    // "L" and "La" find PLC_Pump.Label, "Las" a channel's LastValue deep in
    // DL8; a new search "Lab" passes the next channel's LastValue and finds
    // Label again. Branches the user opened stay open.
    void typeAheadClosesWhatItOpened()
    {
        TTravox t(&net);
        t.resize(300, 400);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // A branch opened by the user, which must stay open through the searches below.
        itemOf(t, QStringLiteral("NET2.PLC_Tank"))->setExpanded(true);

        QTest::keyClicks(t.tree(), QStringLiteral("Las"));
        QCOMPARE(t.PhysId(), QStringLiteral("NET1.DL8.Channel_0.LastValue"));
        QVERIFY(itemOf(t, QStringLiteral("NET1.DL8.Channel_0"))->isExpanded());
        // The "L" and "La" matches had opened PLC_Pump; the "Las" match closed it again.
        QVERIFY(!itemOf(t, QStringLiteral("NET1.PLC_Pump"))->isExpanded());
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(t.tree(), QStringLiteral("Lab"));
        QCOMPARE(t.PhysId(), QStringLiteral("NET1.PLC_Pump.Label"));

        // The expected set of open branches after the "Lab" search.
        const QStringList open = {"NET1", "NET1.PLC_Pump", "NET2", "NET2.PLC_Tank"};
        for (QTreeWidgetItemIterator it(t.tree()); *it; ++it) {
            const QString path = (*it)->data(0, Qt::UserRole).toString();
            // Checks both ways: every listed path is open and every other branch is closed.
            QVERIFY2((*it)->isExpanded() == open.contains(path), qPrintable(path));
        }
        // A deep name is shown whole, not cut short.
        t.setPhysId(QStringLiteral("NET1.DL8.Channel_7.CollectConfig.CollectVariable.Node.NodeAddr[10]"));
        QTreeWidgetItem *deep = t.tree()->currentItem();
        const QRect cell = t.tree()->visualRect(t.tree()->currentIndex());
        // The current cell must be at least as wide as its text, so the name is not elided.
        QVERIFY2(cell.width() >= t.tree()->fontMetrics().horizontalAdvance(deep->text(0)),
                 qPrintable(QString::number(cell.width())));
    }

    void showsDataTypes()
    {
        TTravox t(&net);
        // Column 1 shows the type name with its numeric code in parentheses.
        QCOMPARE(itemOf(t, QStringLiteral("NET2.PLC_Tank.Level"))->text(1), QStringLiteral("Real (39)"));
        QCOMPARE(itemOf(t, QStringLiteral("NET1.PLC_Pump.Levels"))->text(1), QStringLiteral("Array (38)"));
        // Lowercase input resolves to the entry's own casing.
        t.setPhysId(QStringLiteral("net1.plc_pump.setpoints.high"));
        QCOMPARE(t.PhysId(), QStringLiteral("NET1.PLC_Pump.Setpoints.High"));
        // NodePhysId gives the node above the variable's member path, here the PLC.
        QCOMPARE(t.NodePhysId(), QStringLiteral("NET1.PLC_Pump"));
        // Without a network there is no selection, so PhysId is empty.
        t.setNetwork(nullptr);
        QCOMPARE(t.PhysId(), QString());
    }

    // The control shows whatever network description a backend provides,
    // not only the simulated network's.
    void showsAnyBackendsDescription()
    {
        // Supplies a fixed tree by overriding only objectTree.
        struct FixedDescription : NetworkDescription {
            QList<ObjectInfo> objectTree() const override
            {
                using K = Kind;
                ObjectInfo counter {"Counter", "BUS.Logger.Counter", K::Variable, 37, 2000, {}};
                ObjectInfo odd {"Odd", "BUS.Logger.Odd", K::Variable, 99, 2000, {}};
                ObjectInfo logger {"Logger", "BUS.Logger", K::Datalogger, 0, 6000, {counter, odd}};
                return {ObjectInfo {"BUS", "BUS", K::Net, 0, 100, {logger}}};
            }
        } description;
        TTravox t(&description);
        QCOMPARE(itemOf(t, QStringLiteral("BUS.Logger.Counter"))->text(1), QStringLiteral("Long integer (37)"));
        // A code with no known name is shown as "Type" followed by the code.
        QCOMPARE(itemOf(t, QStringLiteral("BUS.Logger.Odd"))->text(1), QStringLiteral("Type (99)"));
        t.setPhysId(QStringLiteral("bus.logger.counter"));
        QCOMPARE(t.PhysId(), QStringLiteral("BUS.Logger.Counter"));
        QCOMPARE(t.NodePhysId(), QStringLiteral("BUS.Logger"));
    }
};

QTEST_MAIN(TravoxTest)
#include "tst_travox.moc"
