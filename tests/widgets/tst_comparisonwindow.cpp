// Datalogger > Compare with datalogger in the real main window, against the
// demo network's eight-channel datalogger NET2.HRV_Aux (channel 0 holds
// NET2.PLC_Cooling.ReturnTemp): the window, its filter, its export and its
// Store... button, which shows the store's outcome in the same window.
#include "mainwindow_fixture.h"

#include "dialogs/ComparisonWindow.h"

#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace hx;

namespace {

const QString Aux = QStringLiteral("NET2.HRV_Aux");

QStringList column(QTableWidget *t, int col)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out.append(t->item(r, col)->text());
    return out;
}

} // namespace

class TestComparisonWindow : public QObject {
    Q_OBJECT
private slots:
    void compareFilterExportAndStore();
};

void TestComparisonWindow::compareFilterExportAndStore()
{
    MainWindowFixture f;
    f.doc.setDatalogger(Aux);
    f.doc.setCapacity(8);
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.channels().replaceAll({ConfigDocument::channelTitles(),
                             {"Active", "NET2.PLC_Cooling.FlowRate", "0", "Default filter", "", "", "", "", "", ""}});

    // The item sits right before the store command.
    const QList<QAction *> items = w.Datalogger1->actions();
    const int store = items.indexOf(w.Storedatatodatalogger1);
    QVERIFY(store > 0);
    QCOMPARE(items[store - 1]->text().remove(QLatin1Char('&')), QStringLiteral("Compare with datalogger"));

    f.network.clearCallLog();
    w.Comparewithdatalogger1->trigger();
    auto *cw = w.findChild<ComparisonWindow *>();
    QVERIFY(cw);
    QVERIFY(cw->isVisible());
    QVERIFY(cw->isWindow() && !cw->isModal());
    QVERIFY(f.network.callLog()
                .filter(QRegularExpression(" := |^DoWrite|TestAndSet"))
                .filter(QRegularExpression("^(Value|InValue|DoWrite|TestAndSet)"))
                .isEmpty());
    // The new row takes the lowest free channel; channel 0's PhysId is in no row.
    QCOMPARE(column(cw->table, 2), (QStringList {"full write", "reset offered"}));
    QCOMPARE(column(cw->table, 1), (QStringList {"1", "0"}));

    // Export: what the table shows, as CSV, through the save dialog.
    QTemporaryDir dir;
    const QString path = dir.filePath("comparison.csv");
    f.platform.savePaths.enqueue(path);
    QTest::mouseClick(cw->exportButton, Qt::LeftButton);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Row,Channel,Action,Details"));
    QCOMPARE(lines[1],
             QStringLiteral("1,1,full write,\"NET2.PLC_Cooling.FlowRate - new, on the lowest free channel (channel 0 "
                            "if the unused channels are reset)\""));

    // Store...: the normal store (its question first), then its outcome
    // here; answering No to the reset keeps channel 0.
    f.platform.answers.enqueue(Answer::Yes);
    f.platform.answers.enqueue(Answer::No);
    QTest::mouseClick(cw->storeButton, Qt::LeftButton);
    QCOMPARE(f.platform.texts().first(),
             QStringLiteral("Are you sure you want to overwrite existing datalogger configurations?"));
    QCOMPARE(f.platform.boxes[1].details, QStringLiteral("Channel 0: NET2.PLC_Cooling.ReturnTemp"));
    QVERIFY(cw->heading->text().contains("what the store did - complete"));
    QCOMPARE(column(cw->table, 2), QStringList {"written"});
    QCOMPARE(column(cw->table, 1), QStringList {"1"});

    // Comparing again: every row unchanged; "Changes only" hides them but
    // keeps the foreign channel.
    w.Comparewithdatalogger1->trigger();
    QCOMPARE(column(cw->table, 2), (QStringList {"unchanged", "reset offered"}));
    cw->changesOnly->setChecked(true);
    QCOMPARE(column(cw->table, 2), QStringList {"reset offered"});
}

QTEST_MAIN(TestComparisonWindow)
#include "tst_comparisonwindow.moc"
