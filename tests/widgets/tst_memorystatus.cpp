// The memory status window, opened from the Memory menu of the real main
// window on the scripted disk (2048 Mbytes, 512 free).

#include "mainwindow_fixture.h"
#include "core/memory_fixture.h"
#include "core/user_numbers.h"
#include "document/NumberText.h"

#include <QLabel>

using namespace hx;

namespace {

using hx::test::fillMemoryDocument;

QStringList values(TForm5 &w)
{
    return {w.Label2->text(), w.Label4->text(), w.Label6->text(), w.Label8->text(), w.Label10->text()};
}

} // namespace

class TestMemoryStatusWindow : public QObject {
    Q_OBJECT

private slots:
    void createdWithPlaceholders()
    {
        MainWindowFixture f;
        TForm5 &w = *f.form5;
        QCOMPARE(w.windowTitle(), QStringLiteral("Memory status"));
        QCOMPARE(w.width(), 603);
        QVERIFY(w.height() >= 140);
        QCOMPARE(w.pos(), QPoint(311, 256));
        QCOMPARE(w.Label3->text(), QStringLiteral("Free space  on disk: "));
        QCOMPARE(values(w), QStringList(5, QStringLiteral("-------")));
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    // Each showing works the report out again. Label8 is written only for a
    // datalogger of 100 channels: for any other capacity it keeps its text.
    void eachShowingComputesTheReport()
    {
        MainWindowFixture f;
        QVERIFY(f.show());
        TForm5 &w = *f.form5;
        fillMemoryDocument(f.doc, {"Active|F1|NET1.A", "Active|F1|NET1.B", "InActive|F2|NET1.C", "Active|F2|"},
                           {"F1|1", "F2|2"});
        f.doc.setCapacity(8);

        f.form1->Memorystatus1->trigger();
        QVERIFY(w.isVisible());
        QVERIFY(!f.form1->isEnabled());
        // R = 3600 + 3600 + 1800 = 9000 samples per hour.
        const QString diskFull = NumberText::fixed(512.0 * 1024000 / (9000 * 18), 2) + " Hours";
        QCOMPARE(values(w), (QStringList {"2048 Mbytes", "512 Mbytes", diskFull, "-------", "3"}));
        QCOMPARE(w.diskBar->usedMbytes(), 1536);
        QCOMPARE(w.diskBar->freeMbytes(), 512);
        QCOMPARE(w.rateChart->shares().size(), 2);
        QCOMPARE(w.rateChart->shares()[0].filter, QStringLiteral("F1"));
        QCOMPARE(w.rateChart->shares()[0].channels, 2);
        QCOMPARE(RateChart::legendText(w.rateChart->shares()[0], 9000),
                 test::userNumbers(QStringLiteral("F1: 80.0 % (2 channels, 7200 samples/h)")));
        w.close();
        QVERIFY(f.form1->isEnabled());

        f.doc.setCapacity(100);
        f.form1->Memorystatus1->trigger();
        QCOMPARE(w.Label8->text(), NumberText::fixed(85880.0 / 9000, 2) + " Hours");
        w.close();

        // Capacity 8 again, no sampling: Label8 keeps the figure of the last showing.
        fillMemoryDocument(f.doc, {"InActive|F1|NET1.A"}, {"F1|1"});
        f.doc.setCapacity(8);
        f.platform.disk = {qint64(100) * 1024000, qint64(300) * 1024000, true};
        f.form1->Memorystatus1->trigger();
        QCOMPARE(values(w), test::userNumbers({"300 Mbytes", "100 Mbytes", "9999.00 Hours", "9.54 Hours", "1"}));
        QVERIFY(w.rateChart->shares().isEmpty());
        QVERIFY(f.platform.boxes.isEmpty());
        w.close();
    }

    // A Sample Time that is not a number: one error box, both estimates
    // unknown, no chart; the disk and the channel count are still shown.
    void sampleTimeNotANumber()
    {
        MainWindowFixture f;
        QVERIFY(f.show());
        TForm5 &w = *f.form5;
        fillMemoryDocument(f.doc, {"Active|F1|NET1.A", "Active|F1|NET1.B"}, {"F1|fast"});
        f.doc.setCapacity(100);
        f.form1->Memorystatus1->trigger();
        QCOMPARE(f.platform.texts("error").size(), 1);
        QCOMPARE(w.errorText(), QStringLiteral("PresetStrError"));
        QCOMPARE(values(w), (QStringList {"2048 Mbytes", "512 Mbytes", "-------", "-------", "2"}));
        QVERIFY(w.rateChart->shares().isEmpty());
        w.close();
    }
};

QTEST_MAIN(TestMemoryStatusWindow)
#include "tst_memorystatus.moc"
