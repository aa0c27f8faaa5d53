/*
 * Checks keyboard access to the main window: mnemonics on every menu and item, fixed shortcuts for
 * the main commands, and no key taken twice or taken from the tables. It also checks that
 * Alt+letter and F10 open menus, that sorting shows a header arrow, that the File menu's CSV
 * commands round-trip a cell, and that the separate tool windows close with Escape and Ctrl+W.
 * Each test builds its own MainWindowFixture and reaches the form, the document and a scripted
 * platform through it; the platform answers file dialogs and questions. allMenus collects every
 * menu under the bar, and mnemonic extracts an item's access letter for the uniqueness checks.
 */
#include "mainwindow_fixture.h"

#include "dialogs/ComparisonWindow.h"
#include "dialogs/TrendWindow.h"
#include "dialogs/UserGuideWindow.h"
#include "document/CsvCommands.h"

#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>

using namespace hx;

namespace {

// Every menu of the menu bar with its items, submenus included.
QList<QMenu *> allMenus(QMenuBar *bar)
{
    QList<QMenu *> out;
    // Work list that starts with the bar's top-level actions; each submenu's actions are appended,
    // so menus at any depth are visited breadth-first, and plain items are dropped.
    QList<QAction *> todo = bar->actions();
    while (!todo.isEmpty()) {
        QAction *a = todo.takeFirst();
        if (QMenu *m = a->menu()) {
            out << m;
            todo << m->actions();
        }
    }
    return out;
}

QChar mnemonic(const QString &text)
{
    const qsizetype i = text.indexOf(QLatin1Char('&'));
    // Gives the letter after the first '&', lowercased so that 'F' and 'f' clash. It is null when
    // there is no '&', when the '&' is last, or when the '&' is doubled: "Save &As" gives 'a',
    // while "A&&B" gives null.
    return i >= 0 && i + 1 < text.size() && text.at(i + 1) != QLatin1Char('&') ? text.at(i + 1).toLower() : QChar();
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    // Each menu and item has a letter, none twice in one menu, one '&' only.
    void everyMenuAndItemHasAMnemonic()
    {
        MainWindowFixture f;
        // The first group is the menu bar's own titles, then one group per menu, so a letter only
        // has to be unique within one group.
        QList<QList<QAction *>> groups {f.form1->menuBar()->actions()};
        for (QMenu *m : allMenus(f.form1->menuBar()))
            groups << m->actions();
        for (const QList<QAction *> &group : groups) {
            QSet<QChar> letters;
            for (QAction *a : group) {
                if (a->isSeparator())
                    continue;
                const QChar c = mnemonic(a->text());
                QVERIFY2(!c.isNull(), qPrintable(a->text()));
                // Exactly one '&', which also rules out an escaped "&&" pair besides the mnemonic.
                QVERIFY2(a->text().count(QLatin1Char('&')) == 1, qPrintable(a->text()));
                QVERIFY2(!letters.contains(c), qPrintable(a->text()));
                letters.insert(c);
            }
        }
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("keys");
        // The first column holds action object names, which findChild looks up on the form.
        QTest::newRow("Load data") << "Loaddatafromdatalogger1" << QKeySequence(Qt::Key_F5);
        QTest::newRow("Check configuration") << "Checkconfiguration1" << QKeySequence(Qt::Key_F7);
        QTest::newRow("Store") << "Storedatatodatalogger1" << QKeySequence(Qt::Key_F9);
        QTest::newRow("Memory status") << "Memorystatus1" << QKeySequence(Qt::CTRL | Qt::Key_M);
        QTest::newRow("Save") << "Save1" << QKeySequence(QKeySequence::Save);
    }
    void shortcuts()
    {
        QFETCH(QString, action);
        MainWindowFixture f;
        auto *a = f.form1->findChild<QAction *>(action);
        QVERIFY(a);
        // QTEST compares against the "keys" column of the current data row.
        QTEST(a->shortcut(), "keys");
    }

    // No two commands share a key, and none takes a key of the tables.
    void shortcutsClashWithNothing()
    {
        MainWindowFixture f;
        // Keys the tables handle themselves; a menu command bound to any of them fails the check.
        const QList<QKeySequence> tableKeys {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_V),
                                             QKeySequence(Qt::Key_Insert),       QKeySequence(Qt::Key_Delete),
                                             QKeySequence(Qt::Key_F2),           QKeySequence(Qt::Key_F4),
                                             QKeySequence(Qt::Key_F10)};
        // Remembers which action holds each key, so that a clash message can name both actions.
        QHash<QKeySequence, QString> seen;
        for (QMenu *m : allMenus(f.form1->menuBar()))
            for (QAction *a : m->actions())
                for (const QKeySequence &k : a->shortcuts()) {
                    QVERIFY2(!seen.contains(k), qPrintable(a->objectName() + " and " + seen.value(k)));
                    QVERIFY2(!tableKeys.contains(k), qPrintable(a->objectName()));
                    seen.insert(k, a->objectName());
                }
    }

    void altLetterAndF10OpenTheMenus()
    {
        MainWindowFixture f;
        QVERIFY(f.show());
        // Focus goes into the grid first, so Alt+D has to reach the menu bar from inside the
        // table.
        f.grid()->setFocus();
        QTest::keyClick(f.form1.get(), Qt::Key_D, Qt::AltModifier);
        // Polled, because the menu pops up through later events, not during keyClick.
        QTRY_VERIFY(f.form1->Datalogger1->isVisible());
        f.form1->Datalogger1->close();
        QTRY_VERIFY(!f.form1->Datalogger1->isVisible());
        // F10 with no letter is expected to open File1.
        QTest::keyClick(f.form1.get(), Qt::Key_F10);
        QTRY_VERIFY(f.form1->File1->isVisible());
        f.form1->File1->close();
    }

    // The arrow shows the order the rows now have; a table replaced whole
    // (Open, an import) has none.
    void sortIndicatorOnTheSortedColumn()
    {
        MainWindowFixture f;
        QVERIFY(f.show());
        QHeaderView *h = f.grid()->horizontalHeader();
        // No arrow before any title has been clicked.
        QVERIFY(!h->isSortIndicatorShown());
        f.clickTitle(ChCol::PhysId);
        QVERIFY(h->isSortIndicatorShown());
        QCOMPARE(h->sortIndicatorSection(), int(ChCol::PhysId));
        QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
        // A second click on the same title reverses the order.
        f.clickTitle(ChCol::PhysId);
        QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
        f.clickTitle(ChCol::Timer); // numbers: largest first
        QCOMPARE(h->sortIndicatorSection(), int(ChCol::Timer));
        QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);

        // The second tab holds the filter grid, whose header is clicked by hand.
        f.form1->PageControl1->setCurrentIndex(1);
        QHeaderView *h3 = f.form1->StringGrid3->horizontalHeader();
        auto click3 = [&](int col) {
            // Clicks the middle of section col, in the header viewport's own coordinates.
            QTest::mouseClick(h3->viewport(), Qt::LeftButton, {},
                              QPoint(h3->sectionViewportPosition(col) + h3->sectionSize(col) / 2, h3->height() / 2));
        };
        click3(FiCol::SampleTime);
        QCOMPARE(h3->sortIndicatorSection(), int(FiCol::SampleTime));
        QCOMPARE(h3->sortIndicatorOrder(), Qt::DescendingOrder);
        click3(FiCol::Tolerance); // no sort: the arrow stays
        QCOMPARE(h3->sortIndicatorSection(), int(FiCol::SampleTime));

        // Each table is replaced by its title row plus one row: an empty row for the channels, the
        // default filter row for the filters.
        f.doc.channels().replaceAll({ConfigDocument::channelTitles(), QStringList()});
        f.doc.filters().replaceAll({ConfigDocument::filterTitles(), ConfigDocument::defaultFilterRow()});
        QVERIFY(!h->isSortIndicatorShown());
        QVERIFY(!h3->isSortIndicatorShown());
    }

    // The File menu's items reach the files and close an open cell editor first.
    void csvCommandsFromTheFileMenu()
    {
        MainWindowFixture f;
        QVERIFY(f.show());
        QTemporaryDir dir;
        // An editor left open with typed text that holds a comma, so the round trip checks both
        // that the export commits the editor and that the comma survives in a CSV cell.
        QLineEdit *editor = f.openEditorByClick(f.grid(), ChCol::PhysId, 1);
        QVERIFY(editor);
        editor->setText(QStringLiteral("NET1.typed, with comma"));
        // The platform answers the next save dialog with this path.
        f.platform.savePaths << dir.filePath("ch.csv");
        f.form1->ExportchannelsasCSV1->trigger();
        QVERIFY(QFile::exists(dir.filePath("ch.csv")));

        // Starts a new configuration, so the imported cell can only come from the file.
        f.doc.newConfiguration();
        f.platform.openPaths << dir.filePath("ch.csv");
        // A queued Yes for the question the import asks.
        f.platform.answers << Answer::Yes;
        f.form1->ImportchannelsfromCSV1->trigger();
        QCOMPARE(f.platform.texts("error"), QStringList());
        QCOMPARE(f.channels().cell(ChCol::PhysId, 1), QStringLiteral("NET1.typed, with comma"));
        // The filter CSV commands are only checked to exist.
        QVERIFY(f.form1->ExportfiltersasCSV1 && f.form1->ImportfiltersfromCSV1);
    }
    // The windows of their own (trend, user guide, comparison) close with
    // Escape and with Ctrl+W, as the dialogs do.
    void toolWindowsCloseFromTheKeyboard()
    {
        MainWindowFixture f;
        QVERIFY(f.show());
        f.form1->Trend1->trigger();
        f.form1->UserGuide1->trigger();
        // Built directly, since no menu action opens it in this test.
        ComparisonWindow comparison(f.platform, nullptr);
        const QList<QWidget *> windows {f.form1->trendWindow(), f.form1->userGuideWindow(), &comparison};
        for (QWidget *w : windows) {
            QVERIFY(w);
            // The window is shown again for the second key, because the first key has closed it.
            for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
                w->show();
                w->activateWindow();
                // Waits until the window is active, so the key goes to it and not to the main
                // window.
                QTRY_COMPARE(QApplication::activeWindow(), w);
                QTest::keySequence(w, key);
                QVERIFY2(!w->isVisible(), qPrintable(w->objectName() + QLatin1Char(' ') + key.toString()));
            }
        }
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
