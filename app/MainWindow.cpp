/*
 * Builds the main window TForm1 and wires it to the configuration document. It sets up the menus,
 * two tab pages each filled by a grid over one of the document's tables, the in-cell pickers,
 * three single-shot timers, the progress panel, undo, drag and drop, and the two pick-checker
 * servers. FormCreate fixes the order, since later steps connect to widgets and menu items made by
 * earlier ones, and the keyboard setup runs last. Before a page change, a file command or a load,
 * open editors are committed and the pickers closed. Closing asks whether to save unsaved work,
 * and the selection dialog opens once, after the first paint.
 */
#include "app/MainWindow.h"

#include "document/CsvCommands.h"
#include "app/DocumentUndo.h"
#include "document/FileCommands.h"
#include "widgets/CellBrowserPopup.h"
#include "widgets/CellListPicker.h"
#include "widgets/CellPicker.h"
#include "widgets/GridView.h"
#include "widgets/WidgetProgressPanel.h"
#include "device/DeviceContext.h"
#include "device/DeviceError.h"
#include "device/DeviceObjectServer.h"
#include "widgets/TTravox.h"
#include "dialogs/AboutBox.h"
#include "dialogs/ConfigInfoDialog.h"
#include "dialogs/SelectionDialog.h"
#include "dialogs/MemoryStatusWindow.h"
#include "dialogs/MasterResetDialog.h"
#include "document/ConfigDocument.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace hx {

TForm1::TForm1(ConfigDocument &doc, PlatformServices &platform, DeviceContext &device,
               const NetworkDescription *network, QWidget *parent)
    : QMainWindow(parent), m_doc(doc), m_platform(platform), m_device(device), m_network(network),
      m_file(std::make_unique<FileCommands>(doc, platform))
{
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    setObjectName(QStringLiteral("Form1"));
    // 1. The document state starts from its start values.
    m_doc.resetToStartup();

    // 2. Caption; the window opens maximised.
    showTitle(DocText::MainCaption);
    setWindowState(Qt::WindowMaximized);
    // Every later title change of the document goes straight to the window caption.
    connect(&m_doc, &ConfigDocument::titleChanged, this, &TForm1::showTitle);
    createMenus();

    // 4. The page control fills the window; the channel grid fills its first page.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Channel overview"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Filters"));
    setCentralWidget(PageControl1);
    createChannelGrid();
    // 5. The filter grid fills the second page.
    createFilterGrid();
    // 3 and 6. The in-cell pickers, hidden, inside their grids.
    createChannelPickers();
    setupFilterTable();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // All three timers fire once per start. Timer1 waits one second by default; Timer2 and Timer3
    // wait 1 ms.
    for (QTimer *t : {Timer1, Timer2, Timer3})
        t->setSingleShot(true);
    Timer1->setInterval(1000);
    Timer2->setInterval(1);
    Timer3->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);

    // Two sizes for the panel and its bar: a narrow one, and one 800 pixels wide for long step
    // lines.
    m_progress = std::make_unique<WidgetProgressPanel>(
        this,
        WidgetProgressPanel::Options {
            .panelName = QStringLiteral("Panel2"),
            .labelName = QStringLiteral("Label1"),
            .geometry = QRect(0, 0, 225, 81),
            // Loading data says little; a store run's step lines name
            // channels and errors.
            .shortText = {.panel = QRect(450, 250, 350, 81), .bar = QRect(30, 47, 275, 16)},
            .longText = {.panel = QRect(200, 250, 800, 81), .bar = QRect(30, 47, 740, 16)},
            .labelPos = QPoint(40, 24),
            .cancelButton = true,
        });

    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // The pickers close before the new page is shown. Index 0 is the channel page, and any
        // other index is the filter page.
        PageControl1Changing();
        if (index == 0)
            TabSheet1Show();
        else
            TabSheet2Show();
    });

    // The File commands close the pickers first and fill the info dialog.
    m_file->closeAllPickers = [this] { closeAllPickers(); };
    // Puts the path of a file just read into the info dialog, once setDialogs has given one.
    m_file->fileRead = [this](const QString &path) {
        if (m_form3)
            m_form3->setFileNameField(path);
    };
    createUndo();

    setAcceptDrops(true);

    // 7. The two pick checkers.
    createPickCheckers();

    // The refresh of Load data and the status colours (MainWindowDatalogger.cpp).
    createDataloggerCommands();
    // The status bar and "Operation log" (MainWindowStatus.cpp).
    createStatusBar();
    createCsvCommands();
    createProblemsPanel();
    // Last, when every menu item exists.
    createKeyboard();
}

void TForm1::createMenus()
{
    // Each menu item gets its object name and calls one TForm1 handler when triggered.
    auto action = [this](QMenu *menu, const char *name, const QString &caption, void (TForm1::*handler)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto menu = [this](const char *name, const QString &caption) {
        QMenu *m = menuBar()->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));

    File1 = menu("File1", QStringLiteral("File"));
    New1 = action(File1, "New1", QStringLiteral("New"), &TForm1::New1Click);
    Open1 = action(File1, "Open1", QStringLiteral("Open"), &TForm1::Open1Click);
    Save1 = action(File1, "Save1", QStringLiteral("Save"), &TForm1::Save1Click);
    SaveAs1 = action(File1, "SaveAs1", QStringLiteral("Save As"), &TForm1::SaveAs1Click);
    File1->addSeparator();
    ConfigfileInfo1 =
        action(File1, "ConfigfileInfo1", QStringLiteral("Config-file Info"), &TForm1::ConfigfileInfo1Click);
    New1->setShortcut(QKeySequence::New);
    Open1->setShortcut(QKeySequence::Open);
    Save1->setShortcut(QKeySequence::Save);
    // Not every desktop has a key for Save As.
    SaveAs1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    Edit1 = menu("Edit1", QStringLiteral("Edit"));
    Deletechannel1 =
        action(Edit1, "Deletechannel1", QStringLiteral("Delete channel-row (delete)"), &TForm1::Deletechannel1Click);
    Addchannel1 = action(Edit1, "Addchannel1", QStringLiteral("Add channel-row (insert)"), &TForm1::Addchannel1Click);
    Deletefilter1 =
        action(Edit1, "Deletefilter1", QStringLiteral("Delete filter-row (delete)"), &TForm1::Deletefilter1Click);
    Addfilter1 = action(Edit1, "Addfilter1", QStringLiteral("Add filter-row (insert)"), &TForm1::Addfilter1Click);

    Datalogger1 = menu("Datalogger1", QStringLiteral("Datalogger"));
    Selectcontroller1 =
        action(Datalogger1, "Selectcontroller1", QStringLiteral("Select Datalogger"), &TForm1::Selectcontroller1Click);
    Comparewithdatalogger1 = action(Datalogger1, "Comparewithdatalogger1", QStringLiteral("Compare with datalogger"),
                                    &TForm1::Comparewithdatalogger1Click);
    Storedatatodatalogger1 =
        action(Datalogger1, "Storedatatodatalogger1", QStringLiteral("Store configurations to datalogger"),
               &TForm1::Storedatatodatalogger1Click);
    Checkconfiguration1 = action(Datalogger1, "Checkconfiguration1", QStringLiteral("Check configuration"),
                                 &TForm1::Checkconfiguration1Click);
    Loadconfigurationsfromdatalogger1 =
        action(Datalogger1, "Loadconfigurationsfromdatalogger1", QStringLiteral("Load configurations from datalogger"),
               &TForm1::Loadconfigurationsfromdatalogger1Click);
    Loaddatafromdatalogger1 =
        action(Datalogger1, "Loaddatafromdatalogger1", QStringLiteral("Load data from datalogger"),
               &TForm1::Loaddatafromdatalogger1Click);
    MasterReset1 = action(Datalogger1, "MasterReset1", QStringLiteral("MasterReset"), &TForm1::MasterReset1Click);

    Memory1 = menu("Memory1", QStringLiteral("Memory"));
    Memorystatus1 = action(Memory1, "Memorystatus1", QStringLiteral("Memory status"), &TForm1::Memorystatus1Click);

    Help1 = menu("Help1", QStringLiteral("Help"));
    About1 = action(Help1, "About1", QStringLiteral("About"), &TForm1::About1Click);
    Help2 = action(Help1, "Help2", QStringLiteral("Help"), &TForm1::Help2Click);
    createHelpCommands();
}

void TForm1::createChannelGrid()
{
    StringGrid1 = new GridView(TabSheet1);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setTable(&m_doc.channels());
    auto *layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid1);

    StringGrid1->onSelectCell = [this](int c, int r) { StringGrid1SelectCell(c, r); };
    StringGrid1->onKeyDown = [this](int key, ShiftState shift) { return StringGrid1KeyDown(key, shift); };
    StringGrid1->onMouseDown = [this](int c, int r) { StringGrid1MouseDown(c, r); };
    StringGrid1->onDblClick = [this] { StringGrid1DblClick(); };
    StringGrid1->onEnter = [this] { StringGrid1Enter(); };
    StringGrid1->onMouseMove = [this] { StringGrid1MouseMove(); };
    StringGrid1->onTopLeftChanged = [this] { StringGrid1TopLeftChanged(); };
    // Typing into a cell is an edit like any other; in an open editor the
    // keys count as they do in the grid.
    StringGrid1->onEditorKeyDown = [this](int key, ShiftState) { editorKeyDown(key); };
    // Any cell edit in the channel table marks the document changed.
    connect(&m_doc.channels(), &TextTable::cellEdited, &m_doc, &ConfigDocument::markChanged);
}

void TForm1::createFilterGrid()
{
    StringGrid3 = new GridView(TabSheet2);
    StringGrid3->setObjectName(QStringLiteral("StringGrid3"));
    StringGrid3->setTable(&m_doc.filters());
    auto *layout = new QVBoxLayout(TabSheet2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid3);
    StringGrid3->onEnter = [this] { StringGrid3Enter(); };
    StringGrid3->onEditorKeyDown = [this](int key, ShiftState) { editorKeyDown(key); };
    connect(&m_doc.filters(), &TextTable::cellEdited, &m_doc, &ConfigDocument::markChanged);
}

void TForm1::editorKeyDown(int key)
{
    // Navigation keys move around inside an open editor without marking the document changed. Any
    // other key marks it.
    if (!isNavigationKey(key))
        m_doc.markChanged();
}

void TForm1::createPickCheckers()
{
    for (auto *checker : {&m_channelPickChecker, &m_filterPickChecker}) {
        // Creates one server each for channel and filter picks. A server that cannot be created is
        // left empty and its error shown, and the window still opens.
        try {
            *checker = m_device.createServer();
            (*checker)->setEnableExceptions(true);
        } catch (const DeviceError &e) {
            checker->reset();
            m_platform.error(e.message());
        }
    }
}

void TForm1::setDialogs(TForm4 *form4, TForm3 *form3, TForm5 *form5, TForm2 *form2, TForm6 *form6)
{
    m_form4 = form4;
    m_form3 = form3;
    m_form5 = form5;
    m_form2 = form2;
    m_form6 = form6;
    // Null dialogs are allowed. Each dialog given gets this window as its main window.
    for (MainWindowDialog *d : std::initializer_list<MainWindowDialog *> {form4, form3, form5, form2, form6})
        if (d)
            d->setMainWindow(this);
    if (form4) {
        // Before a load from the datalogger, the pickers close and the user may refuse to drop
        // unsaved changes. Only an accepted load opens an undo step, and setAfterLoad ends it, so
        // the whole load is one step.
        form4->setBeforeLoad([this] {
            closeAllPickers();
            if (!m_file->saveQuestion())
                return false;
            m_undo->begin(QStringLiteral("load of configurations from datalogger"));
            return true;
        });
        form4->setAfterLoad([this] { m_undo->end(); });
    }
    connectStatusSources();
    if (form3) {
        // What the comment box changed between opening and closing is one step.
        connect(form3, &QDialog::finished, this, [this] { m_undo->end(); });
    }
    if (form2) {
        connect(form2, &TForm2::lastChannelColumnToggled, this, &TForm1::toggleLastChannelColumn);
        connect(form2, &TForm2::existingTableToggled, this, &TForm1::toggleExistingTable);
    }
}

DialogContext TForm1::dialogContext() const
{
    return DialogContext {m_doc, m_platform, m_device, *m_progress, m_network};
}

void TForm1::showDialog(QDialog *dialog, bool disableMainWindow)
{
    if (!dialog)
        return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    // The window is disabled only when asked. Nothing in this method enables it again.
    if (disableMainWindow)
        setEnabled(false);
}

void TForm1::commitOpenEditors()
{
    // Editors still open in either grid are written into their tables first, so typed text is part
    // of the document before a close, page change or file command.
    StringGrid1->commitEditor();
    StringGrid3->commitEditor();
}

void TForm1::closeAllPickers()
{
    // Editors are committed before any picker closes. Then the channel pickers close, and every
    // closer in m_pickerClosers runs.
    commitOpenEditors();
    closeChannelPickers();
    for (const auto &closer : m_pickerClosers)
        closer();
}

void TForm1::PageControl1Changing()
{
    closeAllPickers();
}

void TForm1::TabSheet1Show()
{
    StringGrid1->setFocus();
}

void TForm1::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    FormPaint();
}

void TForm1::FormPaint()
{
    // Only the first paint opens the selection. Every later paint returns here.
    if (!m_firstPaintPending)
        return;
    // Cleared before scheduling, so a paint while the dialog opens does not schedule it a second
    // time.
    m_firstPaintPending = false;
    // Opened after this paint is done, without blocking. The dialog becomes
    // the active window; inside it the datalogger field keeps the focus its
    // FormShow gave it, so that what the user types goes there.
    QTimer::singleShot(0, this, [this] { openSelectionAtStart(); });
}

void TForm1::openSelectionAtStart()
{
    // A box up at start (a file named on the command line that does not
    // open) is answered first: the selection disables this window, and a
    // box of this window would be disabled with it, taking no input.
    if (QApplication::activeModalWidget()) {
        // Tries again every 50 ms until no modal box is up.
        QTimer::singleShot(50, this, [this] { openSelectionAtStart(); });
        return;
    }
    // Shows the selection dialog without disabling this window. If setDialogs gave none,
    // showDialog does nothing.
    showDialog(m_form4);
}

bool TForm1::FormCloseQuery()
{
    commitOpenEditors();
    // A saved document closes without a question. Yes runs Save As and closes only if the document
    // ended up saved, so a cancelled save keeps the window open. No closes without saving, and any
    // other answer keeps the window open.
    if (m_doc.saved())
        return true;
    switch (m_platform.warningYesNoCancel(FileCommands::SaveQuestion)) {
    case Answer::Yes: m_file->saveAs(); return m_doc.saved();
    case Answer::No: return true;
    default: return false;
    }
}

void TForm1::FormClose()
{
    // The pick-checker servers are released once the close was accepted.
    m_channelPickChecker.reset();
    m_filterPickChecker.reset();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // formClosed is emitted only after a close was accepted.
    emit formClosed();
}

QString TForm1::droppedConfigFile(const QMimeData *mime)
{
    // Accepts exactly one local file ending in the configuration extension, compared without case.
    // Several files, a remote URL or another extension give an empty path, which both drag
    // handlers treat as a refusal.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return QString();
    const QUrl url = mime->urls().first();
    if (!url.isLocalFile())
        return QString();
    const QString path = url.toLocalFile();
    return path.endsWith(FileCommands::Extension, Qt::CaseInsensitive) ? path : QString();
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedConfigFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QString path = droppedConfigFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has finished: Open may ask questions.
    QTimer::singleShot(0, this, [this, path] { m_file->openPath(path); });
}

void TForm1::armTimer(QTimer *timer)
{
    // armTimer always sets a 1 ms interval, and disarmTimer1 puts Timer1 back to 1000 ms, so its
    // one-second default holds again after it was armed.
    timer->setInterval(1);
    timer->start();
}

void TForm1::disarmTimer1()
{
    Timer1->stop();
    Timer1->setInterval(1000);
}

} // namespace hx
