// The datalogger selection dialog through the real windows: its two modes,
// OK on the selection panel with each outcome, the upload panel and the
// object browser under "MIB", on the demo network.
#include "mainwindow_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace hx;

namespace {

const QString Main = QStringLiteral("NET1.HRV_Main");
const QString Aux = QStringLiteral("NET2.HRV_Aux");

// EmptyAux clears Aux's channel 0 PhysId, so no configurations are found. FailSearch makes reading
// Main's channel 0 PhysId fail with a bus timeout.
enum Prepare { Nothing, EmptyAux, FailSearch };

// The main window title expected once a datalogger is selected for the untitled document.
QString title(const QString &datalogger)
{
    return QStringLiteral("Harvex Configuration Program - %1 - \"Untitled\"").arg(datalogger);
}

} // namespace

// QTest data columns of these types need them registered as metatypes.
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(QList<hx::Answer>)

class TestSelectionDialog : public QObject {
    Q_OBJECT
private slots:
    void createAndShow();
    void okOnSelectionPanel_data();
    void okOnSelectionPanel();
    void okOnUploadPanel_data();
    void okOnUploadPanel();
    void uploadPanelHasNoOtherWayOut();
    void enterIsOkOnBothPanels();
    void uploadAsksSaveQuestion_data();
    void uploadAsksSaveQuestion();
    void uploadErrorClosesDialogFirst();
    void loadModeWithoutDatalogger();
    void loadModeLoadsSelectedDatalogger();
    void browserPicks();

private:
    // Opens the dialog from the Select Datalogger menu item and checks that it shows.
    static void openSelection(MainWindowFixture &f)
    {
        f.form1->Selectcontroller1->trigger();
        QVERIFY(f.form4->isVisible());
    }
    // Selecting all first makes the typed keys replace the field. The compare checks the field
    // holds exactly the text before Button1, the OK, is clicked.
    static void typeAndOk(MainWindowFixture &f, const QString &text)
    {
        TForm4 &d = *f.form4;
        d.Edit1->selectAll();
        QTest::keyClicks(d.Edit1, text);
        QCOMPARE(d.Edit1->text(), text);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    }
};

void TestSelectionDialog::createAndShow()
{
    MainWindowFixture f;
    // A Windows-style path: the dialog shows only the part after the last backslash in Label2.
    f.doc.setFileName(QStringLiteral("C:\\plants\\boiler house.configuration"));
    TForm4 &d = *f.form4;
    QVERIFY(d.server());
    QCOMPARE(d.Edit1->geometry(), QRect(128, 48, 217, 21));
    QCOMPARE(d.Button5->geometry(), QRect(311, 51, 30, 15));
    QCOMPARE(d.Button5->text(), QStringLiteral("MIB"));
    QCOMPARE(d.Panel3->height(), 105);
    QCOMPARE(d.Panel3->width(), 217);
    QCOMPARE(d.Label4->text(), QStringLiteral("Predefined configurations found!!"));
    const QStringList radios {d.RadioButton1->text(), d.RadioButton2->text(), d.RadioButton3->text(),
                              d.RadioButton4->text()};
    QCOMPARE(radios,
             (QStringList {"Upload All Channels", "Upload All Configurations", "Upload Enabled Configurations",
                           "Upload NONE"}));
    // The checks up to here run before the dialog is shown: fixed geometry, no close button and a
    // hidden Button4.
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(d.Button4->isHidden());

    openSelection(f);
    QVERIFY(!f.form1->isEnabled());
    QCOMPARE(d.windowTitle(), QStringLiteral("Select datalogger"));
    QCOMPARE(d.size(), QSize(450, 150));
    QCOMPARE(d.Label2->text(), QStringLiteral("boiler house.configuration"));
    QCOMPARE(d.Edit1->text(), QStringLiteral("NONE"));
    QVERIFY(d.Panel2->isVisible() && d.Panel1->isHidden() && d.Panel3->isHidden());
    // On the selection panel, Panel2 fills the whole dialog.
    QCOMPARE(d.Panel2->geometry(), d.rect());

    // Cancel changes nothing and enables the main window.
    d.Edit1->setText(Main);
    QTest::mouseClick(d.Button2, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QVERIFY(f.form1->isEnabled());
    QCOMPARE(f.doc.datalogger(), QStringLiteral("NONE"));
    QVERIFY(f.platform.boxes.isEmpty());
}

void TestSelectionDialog::okOnSelectionPanel_data()
{
    QTest::addColumn<QString>("edit1");
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<QString>("datalogger");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QStringList>("boxes");
    // Whether the dialog was still visible when each error box appeared.
    QTest::addColumn<bool>("openAtBox"); // the dialog is still open when its box shows

    const QString none = QStringLiteral("NONE");
    // The error returns the dialog to the selection panel; nothing is selected, so the datalogger
    // stays NONE.
    QTest::newRow("not a datalogger: type error, start over")
        << "NET1.PLC_Boiler" << Nothing << true << none << 0
        << QStringList {"Select Datalogger - Selection is not a valid datalogger - type error."} << true;
    QTest::newRow("NONE closes") << none << Nothing << false << none << 0 << QStringList {} << false;
    // With no configurations on Aux, OK selects it at once with its 8 channels and closes the
    // dialog.
    QTest::newRow("no configurations: selected at once")
        << Aux << EmptyAux << false << Aux << 8 << QStringList {} << false;
    // Finding configurations on Main sets the capacity to 100, but the datalogger stays NONE until
    // the upload panel's OK.
    QTest::newRow("configurations found: upload panel")
        << Main << Nothing << true << none << 100 << QStringList {} << false;
    // Closed before the message; the capacity stays that of the datalogger
    // still selected.
    QTest::newRow("device error closes")
        << Main << FailSearch << false << none << 0
        << QStringList {"Select Datalogger - Error - NET1.HRV_Main.Channel_0.CollectConfig.CollectVariable.PhysId"
                        " - Bus timeout"}
        << false;
}

void TestSelectionDialog::okOnSelectionPanel()
{
    QFETCH(QString, edit1);
    QFETCH(Prepare, prepare);
    QFETCH(bool, stillOpen);
    QFETCH(QString, datalogger);
    MainWindowFixture f;
    // The cleared PhysId leaves Aux with no configuration to find.
    if (prepare == EmptyAux)
        QVERIFY(f.network.setVariable(Aux + ".Channel_0.CollectConfig.CollectVariable.PhysId", QString()));
    if (prepare == FailSearch)
        f.network.failPath(Main + ".Channel_0.CollectConfig.CollectVariable.PhysId", QStringLiteral("Bus timeout"),
                           QStringLiteral("Value"));
    const QString titleBefore = shownTitle(*f.form1);
    TForm4 &d = *f.form4;
    QList<bool> openAtBoxes;
    // Records, for every box, whether the dialog was still visible at that moment.
    f.platform.onBox = [&](const ScriptedPlatformServices::Box &) { openAtBoxes << d.isVisible(); };
    openSelection(f);
    typeAndOk(f, edit1);

    QCOMPARE(d.isVisible(), stillOpen);
    QCOMPARE(f.form1->isEnabled(), !stillOpen);
    QCOMPARE(f.doc.datalogger(), datalogger);
    QTEST(f.doc.capacity(), "capacity");
    QTEST(f.platform.texts("error"), "boxes");
    // Every box shown is an error box.
    QCOMPARE(f.platform.boxes.size(), f.platform.texts("error").size());
    // The main window title changes only when a datalogger was actually selected.
    QCOMPARE(shownTitle(*f.form1), datalogger == Aux ? title(Aux) : titleBefore);
    QFETCH(bool, openAtBox);
    // All boxes of a row share the same expected dialog state.
    QCOMPARE(openAtBoxes, QList<bool>(f.platform.boxes.size(), openAtBox));

    // The type-error row: the dialog is back at its show step.
    if (QByteArray(QTest::currentDataTag()).startsWith("not a datalogger")) {
        // The show step again: the selection panel with the selected datalogger.
        QCOMPARE(d.windowTitle(), QStringLiteral("Select datalogger"));
        QCOMPARE(d.size(), QSize(450, 150));
        QVERIFY(d.Panel2->isVisible() && d.Panel1->isHidden());
        QCOMPARE(d.Edit1->text(), QStringLiteral("NONE"));
    } else if (stillOpen) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Configurations found"));
        QCOMPARE(d.height(), 200);
        QVERIFY(d.Panel1->isVisible() && d.Panel2->isHidden());
        QVERIFY(d.RadioButton4->isChecked());
        QVERIFY(d.Button4->isEnabled());
        QCOMPARE(d.focusWidget(), d.Button3);
    }
}

void TestSelectionDialog::okOnUploadPanel_data()
{
    // One-based index into RadioButton1 to RadioButton4.
    QTest::addColumn<int>("radio");
    QTest::addColumn<QStringList>("channelNumbers");
    QTest::addColumn<bool>("saved");
    // Upload NONE keeps the two rows from fillPhysIds, whose channel numbers are empty, and the
    // saved flag stays true.
    QTest::newRow("Upload NONE keeps the tables") << 4 << QStringList {"", ""} << true;
    // Upload All Configurations replaces the table with Main's channels 0, 1, 2, 3 and 5 and
    // leaves the document unsaved.
    QTest::newRow("Upload All Configurations") << 2 << QStringList {"0", "1", "2", "3", "5"} << false;
}

void TestSelectionDialog::okOnUploadPanel()
{
    QFETCH(int, radio);
    QFETCH(QStringList, channelNumbers);
    QFETCH(bool, saved);
    MainWindowFixture f;
    f.fillPhysIds(2);
    openSelection(f);
    typeAndOk(f, Main);
    TForm4 &d = *f.form4;
    QVERIFY(d.Panel1->isVisible());
    // While the upload panel is open, the document still has no datalogger.
    QCOMPARE(f.doc.datalogger(), QStringLiteral("NONE"));

    QRadioButton *radios[] = {d.RadioButton1, d.RadioButton2, d.RadioButton3, d.RadioButton4};
    // Clicked six pixels in, at half height, which is on the indicator rather than on the label
    // text.
    QTest::mouseClick(radios[radio - 1], Qt::LeftButton, {}, QPoint(6, radios[radio - 1]->height() / 2));
    QVERIFY(radios[radio - 1]->isChecked());
    QTest::mouseClick(d.Button3, Qt::LeftButton);

    QVERIFY(!d.isVisible());
    QVERIFY(f.form1->isEnabled());
    QCOMPARE(f.doc.datalogger(), Main);
    QCOMPARE(titleText(*f.form1), title(Main));
    QCOMPARE(f.column(ChCol::ChannelNo), channelNumbers);
    QCOMPARE(f.doc.saved(), saved);
    QVERIFY(f.platform.boxes.isEmpty());
    QVERIFY(d.Panel4->isHidden());
    if (radio != 4) {
        QCOMPARE(f.column(ChCol::PhysId).first(), QStringLiteral("NET1.PLC_Boiler.Temperature"));
        QCOMPARE(d.Label6->text(), QStringLiteral("Configurations found.....loading data"));
        QCOMPARE(d.Label6->x(), 30);
        // The progress bar of the load is gone once the load has finished.
        QVERIFY(!d.Panel4->findChild<QProgressBar *>()); // freed after the load
    }
}

void TestSelectionDialog::uploadPanelHasNoOtherWayOut()
{
    MainWindowFixture f;
    f.doc.setDatalogger(Main);
    f.doc.setCapacity(100);
    TForm4 &d = *f.form4;

    // Load mode: the window system's close and Escape leave the panel open.
    f.form1->Loadconfigurationsfromdatalogger1->trigger();
    QVERIFY(d.Panel1->isVisible());
    QVERIFY(!d.Button4->isEnabled());
    // close() returns false: the load-mode upload panel refuses the window system's close.
    QVERIFY(!d.close());
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(d.isVisible() && d.Panel1->isVisible());
    QTest::mouseClick(d.Button3, Qt::LeftButton);
    QVERIFY(!d.isVisible());

    // Selection mode: Escape, or the window system's close, is the hidden
    // Cancel: back to the show step, nothing selected.
    for (bool escape : {true, false}) {
        openSelection(f);
        typeAndOk(f, Aux);
        QVERIFY(d.Panel1->isVisible());
        if (escape)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            QVERIFY(!d.close());
        QVERIFY(d.isVisible());
        QVERIFY(d.Panel2->isVisible() && d.Panel1->isHidden());
        // Back at the show step, the field holds the datalogger still selected, not the Aux just
        // typed.
        QCOMPARE(d.Edit1->text(), Main);
        QCOMPARE(d.size(), QSize(450, 150));
        QCOMPARE(f.doc.datalogger(), Main);
        QCOMPARE(f.doc.capacity(), 100); // not the 8 channels of the datalogger left
        // On the selection panel Escape is Cancel.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(f.doc.capacity(), 100);
    }
    QVERIFY(f.platform.boxes.isEmpty());
}

// Enter on a radio button of the upload panel is its OK, as Enter in the
// datalogger field is the OK of the selection panel.
void TestSelectionDialog::enterIsOkOnBothPanels()
{
    MainWindowFixture f;
    f.fillPhysIds(2);
    TForm4 &d = *f.form4;
    for (int round = 0; round < 2; ++round) {
        openSelection(f);
        d.Edit1->selectAll();
        QTest::keyClicks(d.Edit1, Main);
        QTest::keyClick(d.Edit1, Qt::Key_Return);
        QVERIFY(d.Panel1->isVisible());
        // The first round also leaves the upload panel with Escape and comes back with Enter.
        if (round == 0) {
            // Escape goes back to the selection panel, where Enter is OK again.
            QTest::keyClick(&d, Qt::Key_Escape);
            QVERIFY(d.Panel2->isVisible());
            d.Edit1->setText(Main);
            QTest::keyClick(d.Edit1, Qt::Key_Return);
            QVERIFY(d.Panel1->isVisible());
        }
        d.RadioButton2->setFocus();
        d.RadioButton2->setChecked(true);
        QTest::keyClick(d.RadioButton2, Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(f.doc.datalogger(), Main);
        QCOMPARE(f.column(ChCol::ChannelNo), (QStringList {"0", "1", "2", "3", "5"}));
        // An empty table marked saved lets the second round load without the save question.
        f.channels().replaceAll({ConfigDocument::channelTitles(), {}});
        f.doc.setSaved(true);
    }
    QVERIFY(f.platform.boxes.isEmpty());
}

void TestSelectionDialog::uploadAsksSaveQuestion_data()
{
    QTest::addColumn<bool>("loadMode");
    QTest::addColumn<int>("radio");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("loaded");
    // The queued answer goes to the save question. In load mode the dialog starts on the upload
    // panel with the selected datalogger.
    QTest::newRow("Cancel: nothing changes") << false << 2 << QList<Answer> {Answer::Cancel} << true << false;
    QTest::newRow("No: loads") << false << 2 << QList<Answer> {Answer::No} << true << true;
    QTest::newRow("Yes: saves, then loads") << false << 2 << QList<Answer> {Answer::Yes} << true << true;
    QTest::newRow("load mode, Cancel") << true << 1 << QList<Answer> {Answer::Cancel} << true << false;
    QTest::newRow("load mode, No") << true << 1 << QList<Answer> {Answer::No} << true << true;
    // Upload NONE loads nothing, so no question is asked and no answer is queued.
    QTest::newRow("Upload NONE replaces nothing: no question") << false << 4 << QList<Answer> {} << false << false;
}

// A load replaces the channel table: unsaved changes are offered for saving
// first, as before New and Open.
void TestSelectionDialog::uploadAsksSaveQuestion()
{
    QFETCH(bool, loadMode);
    QFETCH(int, radio);
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, asked);
    QFETCH(bool, loaded);
    MainWindowFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.configuration"));
    f.doc.setFileName(path);
    f.fillPhysIds(2);
    // Unsaved changes in a named file are what trigger the question.
    f.doc.markChanged();
    if (loadMode) {
        f.doc.setDatalogger(Main);
        f.doc.setCapacity(100);
        f.form1->Loadconfigurationsfromdatalogger1->trigger();
    } else {
        openSelection(f);
        typeAndOk(f, Main);
    }
    const QString dataloggerBefore = f.doc.datalogger();
    // On Cancel, the capacity must return to its value before the dialog: 100 in load mode, where
    // Main was set, and 0 in selection mode.
    const int capacityBefore = loadMode ? 100 : 0;
    TForm4 &d = *f.form4;
    QVERIFY(d.Panel1->isVisible());
    for (Answer a : answers)
        f.platform.answers.enqueue(a);
    QRadioButton *radios[] = {d.RadioButton1, d.RadioButton2, d.RadioButton3, d.RadioButton4};
    radios[radio - 1]->setChecked(true);
    QTest::mouseClick(d.Button3, Qt::LeftButton);

    QCOMPARE(f.platform.texts("warningYesNoCancel"),
             asked ? QStringList {"The config-file has changed, do you want to save the changes?"} : QStringList {});
    QCOMPARE(f.platform.boxes.size(), asked ? 1 : 0);
    QVERIFY(!d.isVisible());
    QVERIFY(f.form1->isEnabled());
    const bool cancelled = answers == QList<Answer> {Answer::Cancel};
    QCOMPARE(f.doc.datalogger(), cancelled ? dataloggerBefore : Main);
    QCOMPARE(f.doc.capacity(), cancelled ? capacityBefore : 100);
    // A load replaces the rows and makes the document untitled; otherwise the two fillPhysIds rows
    // and the file name stay.
    if (loaded) {
        QVERIFY(f.column(ChCol::PhysId).contains(QStringLiteral("NET1.PLC_Boiler.Temperature")));
        QCOMPARE(f.doc.fileName(), QStringLiteral("Untitled"));
    } else {
        QCOMPARE(f.column(ChCol::PhysId), (QStringList {"r1", "r2"}));
        QCOMPARE(f.doc.fileName(), path);
    }
    // The document stays unsaved in every row: a load gives a changed untitled table, and Cancel
    // or NONE keeps the earlier change.
    QVERIFY(!f.doc.saved());
    // Yes wrote the table as it was before the load.
    const bool saved = answers == QList<Answer> {Answer::Yes};
    // The file exists only when Yes saved it, since the test never writes it otherwise.
    QCOMPARE(QFileInfo::exists(path), saved);
    if (saved) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("r1") && text.contains("r2"));
        QVERIFY(!text.contains("NET1.PLC_Boiler.Temperature"));
    }
}

// A failing load closes the dialog, then reports; the rows read stay.
void TestSelectionDialog::uploadErrorClosesDialogFirst()
{
    MainWindowFixture f;
    TForm4 &d = *f.form4;
    // Reading Channel_2's CollectConfig fails, so the load stops partway.
    f.network.failPath(Main + ".Channel_2.CollectConfig", QStringLiteral("Bus timeout"), QStringLiteral("DoRead"));
    QList<bool> openAtBoxes;
    f.platform.onBox = [&](const ScriptedPlatformServices::Box &) {
        openAtBoxes << d.isVisible();
        // By the time the box shows, the main window is enabled again.
        QVERIFY(f.form1->isEnabled());
    };
    openSelection(f);
    typeAndOk(f, Main);
    d.RadioButton2->setChecked(true);
    QTest::mouseClick(d.Button3, Qt::LeftButton);

    QCOMPARE(f.platform.texts("error"),
             QStringList {"Select Datalogger - Error on Upload - NET1.HRV_Main.Channel_2.CollectConfig - Bus timeout"});
    QCOMPARE(openAtBoxes, QList<bool> {false});
    QVERIFY(!d.isVisible() && d.Panel4->isHidden());
    QCOMPARE(f.doc.datalogger(), Main);
    QCOMPARE(f.doc.capacity(), 100);
    // Channels 0 and 1, read before the failure, stay in the table, and Main stays selected with
    // its capacity.
    QCOMPARE(f.column(ChCol::ChannelNo), (QStringList {"0", "1"}));
    QVERIFY(!f.doc.saved());
}

void TestSelectionDialog::loadModeWithoutDatalogger()
{
    MainWindowFixture f;
    TForm4 &d = *f.form4;
    // A text typed and then cancelled stays in Edit1 ...
    openSelection(f);
    // A text that is not a datalogger is typed, then cancelled.
    d.Edit1->setText(QStringLiteral("NET1.PLC_Boiler"));
    QTest::mouseClick(d.Button2, Qt::LeftButton);

    f.form1->Loadconfigurationsfromdatalogger1->trigger();
    QVERIFY(d.isVisible());
    QVERIFY(f.form1->isEnabled());
    // The error box comes first, then the dialog opens anyway in load mode without disabling the
    // main window.
    QCOMPARE(f.platform.texts("error"), QStringList {"No datalogger selected."});
    QCOMPARE(d.windowTitle(), QStringLiteral("Load configurations"));
    QCOMPARE(d.height(), 200);
    QVERIFY(d.minimumWidth() == 398);
    QVERIFY(d.Panel1->isVisible() && d.Panel2->isHidden());
    // Without a datalogger only Upload NONE can be chosen, and loadMode() is already false.
    for (QRadioButton *r : {d.RadioButton1, d.RadioButton2, d.RadioButton3})
        QVERIFY(!r->isEnabled());
    QVERIFY(d.RadioButton4->isEnabled() && d.RadioButton4->isChecked());
    QVERIFY(!d.Button4->isEnabled());
    QVERIFY(!d.loadMode());

    // ... but OK with "Upload NONE" does not select it unchecked.
    QTest::mouseClick(d.Button3, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(f.doc.datalogger(), QStringLiteral("NONE"));
    // The only box is the "No datalogger selected." error from the start.
    QCOMPARE(f.platform.boxes.size(), 1);
}

void TestSelectionDialog::loadModeLoadsSelectedDatalogger()
{
    MainWindowFixture f;
    f.doc.setDatalogger(Main);
    f.doc.setCapacity(100);
    TForm4 &d = *f.form4;
    f.form1->Loadconfigurationsfromdatalogger1->trigger();
    QVERIFY(f.form1->isEnabled());
    QVERIFY(f.platform.boxes.isEmpty());
    QCOMPARE(d.Edit1->text(), Main);
    for (QRadioButton *r : {d.RadioButton1, d.RadioButton2, d.RadioButton3, d.RadioButton4})
        QVERIFY(r->isEnabled());
    QVERIFY(d.RadioButton4->isChecked());

    // Upload Enabled Configurations loads only the channels that are enabled.
    d.RadioButton3->setChecked(true);
    QTest::mouseClick(d.Button3, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    // Channel 3 samples with function 0: not enabled.
    QCOMPARE(f.column(ChCol::ChannelNo), (QStringList {"0", "1", "2", "5"}));
    QCOMPARE(f.doc.fileName(), QStringLiteral("Untitled"));
    QVERIFY(!f.doc.saved());

    // The mode flag was used up: Select Datalogger opens the selection panel.
    openSelection(f);
    QVERIFY(d.Panel2->isVisible() && d.Panel1->isHidden());
    QCOMPARE(d.windowTitle(), QStringLiteral("Select datalogger"));
}

void TestSelectionDialog::browserPicks()
{
    MainWindowFixture f;
    openSelection(f);
    TForm4 &d = *f.form4;
    // The browser's tree, whose items and keys the test drives directly.
    QTreeWidget *tree = d.Travox1->tree();

    QTest::mouseClick(d.Button5, Qt::LeftButton);
    QVERIFY(d.Panel3->isVisible());
    // The browser makes the dialog 300 high and lets it grow to 600.
    QCOMPARE(d.height(), 300);
    QCOMPARE(d.minimumHeight(), 300);
    QCOMPARE(d.maximumHeight(), 600);
    QCOMPARE(d.Panel3->geometry(), QRect(128, 69, 217, 195));
    QCOMPARE(d.focusWidget(), tree);

    // A click copies the entry's path.
    d.Travox1->setPhysId(Aux);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->currentItem()).center());
    QCOMPARE(d.Edit1->text(), Aux);
    QVERIFY(d.Panel3->isVisible());

    // Keys other than Enter do nothing; Enter copies and closes the browser,
    // and does not go on to OK.
    d.Travox1->setPhysId(Main);
    QTest::keyClick(tree, Qt::Key_Right);
    QCOMPARE(d.Edit1->text(), Aux);
    // Cleared so the check below can show that Enter made no network call, that is, it did not go
    // on to OK.
    f.network.clearCallLog();
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(d.Edit1->text(), Main);
    QVERIFY(d.Panel3->isHidden());
    QCOMPARE(d.height(), 150);
    // Closing the browser brings the dialog back to 150 high with the focus on OK.
    QCOMPARE(d.focusWidget(), d.Button1);
    QVERIFY(d.isVisible() && d.Panel2->isVisible());
    QVERIFY(f.network.callLog().isEmpty());

    // "MIB" opens and closes it again.
    QTest::mouseClick(d.Button5, Qt::LeftButton);
    QVERIFY(d.Panel3->isVisible());
    // A second MIB click closes the browser without picking anything.
    QTest::mouseClick(d.Button5, Qt::LeftButton);
    QVERIFY(d.Panel3->isHidden());
    QCOMPARE(d.height(), 150);
}

QTEST_MAIN(TestSelectionDialog)
#include "tst_selectiondialog.moc"
