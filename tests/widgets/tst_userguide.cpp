// Help > User guide shows the embedded guide; Help > Help offers it when no
// web browser can be started.
#include "mainwindow_fixture.h"

#include "dialogs/UserGuideWindow.h"

#include <QMenu>
#include <QTextBrowser>

using namespace hx;

class TestUserGuide : public QObject {
    Q_OBJECT
private slots:
    void guideShowsTheEmbeddedCopy()
    {
        MainWindowFixture f;
        TForm1 &w = *f.form1;
        // User guide must be an action of the Help menu.
        QVERIFY(w.Help1->actions().contains(w.UserGuide1));
        QCOMPARE(w.UserGuide1->text().remove(QLatin1Char('&')), QStringLiteral("User guide"));
        w.UserGuide1->trigger();
        UserGuideWindow *guide = w.userGuideWindow();
        // The guide pointer may be null, so it is checked before the visibility.
        QVERIFY(guide && guide->isVisible());
        const QString text = guide->browser()->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("HarvexConfig user guide"))); // Markdown rendered, no "#"
        // These phrases come from several parts of the guide. QVERIFY2 names the phrase that is
        // missing.
        for (const char *part : {"First steps on the demo network", "NET1.HRV_Main", "Upload All Configurations",
                                 "--device-server", "EndOfChannelOverview"})
            QVERIFY2(text.contains(QLatin1String(part)), part);
        // The guide does not block the main window, and no URL is opened for it.
        QVERIFY(w.isEnabled());
        QVERIFY(f.platform.openedUrls.isEmpty());
    }

    void helpOffersTheGuideWithoutABrowser_data()
    {
        QTest::addColumn<bool>("browserStarts");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<bool>("guideShown");
        QTest::newRow("browser starts") << true << -1 << false;
        QTest::newRow("no browser, Yes") << false << int(Answer::Yes) << true;
        QTest::newRow("no browser, No") << false << int(Answer::No) << false;
    }
    // In every row the help address is tried once through the fake platform. Only when it fails
    // does a Yes/No warning that names the address appear, and only Yes shows the guide.
    void helpOffersTheGuideWithoutABrowser()
    {
        QFETCH(bool, browserStarts);
        QFETCH(int, answer);
        QFETCH(bool, guideShown);
        MainWindowFixture f;
        // This decides whether opening the URL succeeds on the fake platform.
        f.platform.browserStarts = browserStarts;
        if (answer >= 0)
            f.platform.answers.enqueue(Answer(answer));
        f.form1->Help2->trigger();
        QCOMPARE(f.platform.openedUrls, QStringList {AboutText::HelpAddress});
        if (answer < 0) {
            QVERIFY(f.platform.boxes.isEmpty());
        } else {
            QCOMPARE(f.platform.boxes.size(), 1);
            QCOMPARE(f.platform.boxes[0].kind, QStringLiteral("warningYesNo"));
            QVERIFY(f.platform.boxes[0].text.contains(AboutText::HelpAddress));
        }
        UserGuideWindow *guide = f.form1->userGuideWindow();
        // The guide may be null when it was never shown, and the && covers that case.
        QCOMPARE(guide && guide->isVisible(), guideShown);
    }
};

QTEST_MAIN(TestUserGuide)
#include "tst_userguide.moc"
