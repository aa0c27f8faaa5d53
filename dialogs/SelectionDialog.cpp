#include "dialogs/SelectionDialog.h"

#include "datalogger/core/OperationLog.h"
#include "datalogger/core/ReadBack.h"
#include "datalogger/core/Selection.h"
#include "device/DeviceError.h"
#include "device/DeviceObjectServer.h"
#include "widgets/TTravox.h"
#include "editing/KeyCodes.h"
#include "widgets/WidgetProgressPanel.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hx {

namespace {
constexpr int kWidth = 450;
constexpr int kSelectHeight = 150;
constexpr int kUploadHeight = 200;
constexpr int kUploadMinWidth = 398;
constexpr int kBrowserHeight = 300;
constexpr int kBrowserMaxHeight = 600;
constexpr int kBrowserMargin = 105; // the dialog height less this is the browser's
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
} // namespace

TForm4::TForm4(const DialogContext &context, QWidget *mainWindow)
    : MainWindowDialog(mainWindow), m_env {context.document, context.device, context.platform, context.progress},
      m_network(context.network)
{
    FormCreate();
}

TForm4::~TForm4() = default;

void TForm4::FormCreate()
{
    setObjectName(QStringLiteral("Form4"));
    // A title bar without close box: the panels' buttons close the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(SelectionText::SelectCaption);
    setFixedSize(kWidth, kSelectHeight);

    createUploadPanel();
    createSelectionPanel();
    createBrowserPanel();
    createLoadingNotice();

    // 1. The panels have no caption of their own. 3. Panel1 and Panel2 fill
    // the client area (resizeEvent keeps them so).
    Panel1->setGeometry(rect());
    Panel2->setGeometry(rect());
    placeButtons();
    Panel1->hide();

    // 6. The shared server instance, for the whole run.
    try {
        m_server = m_env.newServer();
    } catch (const DeviceError &e) {
        m_env.ui.error(e.message());
    }
    // 7.
    Edit1->setText(m_env.doc.datalogger());
}

void TForm4::createSelectionPanel()
{
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));

    auto *label1 = new QLabel(QStringLiteral("Configuration file:"), Panel2);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->move(16, 18);
    Label2 = new QLabel(Panel2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(128, 18, 300, 16);

    auto *label3 = new QLabel(QStringLiteral("Datalogger:"), Panel2);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->move(16, 51);
    // 2. Edit1, with "MIB" inside its right end.
    Edit1 = new QLineEdit(Panel2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(128, 48, 217, 21);
    Edit1->setTextMargins(0, 0, 34, 0);
    Button5 = new QPushButton(QStringLiteral("MIB"), Panel2);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setGeometry(Edit1->x() + Edit1->width() - 4 - 30, 51, 30, 15);
    Button5->setAutoDefault(false);
    Button5->setFocusPolicy(Qt::NoFocus);
    QFont small = Button5->font();
    small.setPointSizeF(small.pointSizeF() * 0.75);
    Button5->setFont(small);
    Button5->raise();

    Button1 = new QPushButton(QStringLiteral("OK"), Panel2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), Panel2);
    Button2->setObjectName(QStringLiteral("Button2"));
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
    connect(Button5, &QPushButton::clicked, this, &TForm4::Button5Click);
}

void TForm4::createBrowserPanel()
{
    // 5. Directly below Edit1 and as wide; above the selection panel.
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::Box);
    Panel3->setGeometry(Edit1->x(), Edit1->y() + Edit1->height(), Edit1->width(), 105);
    auto *layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(0, 0, 0, 0);
    Travox1 = new TTravox(m_network, Panel3);
    Travox1->setObjectName(QStringLiteral("Travox1"));
    layout->addWidget(Travox1);
    Panel3->hide();
    // Enter in the browser picks; it must not go on to the dialog's OK.
    Panel3->installEventFilter(this);

    connect(Travox1, &TTravox::OnClick, this, &TForm4::Travox1Click);
    connect(Travox1, &TTravox::OnKeyDown, this, &TForm4::Travox1KeyDown);
}

void TForm4::createUploadPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));

    Label4 = new QLabel(ReadBackText::Found, Panel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Label4->move(30, 16);
    Label4->adjustSize();

    // 4.
    const QString captions[] = {ReadBackText::AllChannels, ReadBackText::AllConfigurations,
                                ReadBackText::EnabledConfigurations, ReadBackText::None};
    QRadioButton **radios[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4};
    for (int i = 0; i < 4; ++i) {
        auto *r = new QRadioButton(captions[i], Panel1);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        r->move(48, 44 + 24 * i);
        r->adjustSize();
        *radios[i] = r;
    }

    Button3 = new QPushButton(QStringLiteral("OK"), Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("Cancel"), Panel1);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->hide();
    connect(Button3, &QPushButton::clicked, this, &TForm4::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm4::Button4Click);
}

void TForm4::createLoadingNotice()
{
    // Panel4 with Label6 and the progress bar the loaders make in it; reading
    // back has no waits, so no Cancel button.
    m_notice = std::make_unique<WidgetProgressPanel>(
        this,
        WidgetProgressPanel::Options {
            .panelName = QStringLiteral("Panel4"),
            .labelName = QStringLiteral("Label6"),
            .shortText = {.panel = QRect(55, 50, 350, 81), .bar = QRect(30, 47, 275, 16)},
            .labelPos = QPoint(30, 20),
        });
    Panel4 = m_notice->panel();
    Label6 = m_notice->labelWidget();
}

void TForm4::placeButtons()
{
    const int y = height() - 35;
    Button1->setGeometry(Edit1->x() + Edit1->width() - 2 * kButtonWidth - 6, y, kButtonWidth, kButtonHeight);
    Button2->setGeometry(Edit1->x() + Edit1->width() - kButtonWidth, y, kButtonWidth, kButtonHeight);
    Button3->setGeometry(Panel1->width() - kButtonWidth - 30, Panel1->height() - 35, kButtonWidth, kButtonHeight);
    Button4->setGeometry(Button3->x() - kButtonWidth - 6, Button3->y(), kButtonWidth, kButtonHeight);
}

void TForm4::resizeEvent(QResizeEvent *event)
{
    MainWindowDialog::resizeEvent(event);
    Panel1->setGeometry(rect());
    Panel2->setGeometry(rect());
    placeButtons();
    // The browser is anchored left, top and bottom.
    if (!Panel3->isHidden())
        Panel3->resize(Panel3->width(), height() - kBrowserMargin);
}

bool TForm4::ensureServer(const QString &errorTag)
{
    if (m_server)
        return true;
    // Created again when the create step could not.
    try {
        m_server = m_env.newServer();
        return true;
    } catch (const DeviceError &e) {
        done(QDialog::Rejected);
        m_env.ui.error(Caption::SelectDatalogger + errorTag + e.message());
        return false;
    }
}

void TForm4::setHeight(int h)
{
    setMinimumHeight(h);
    setMaximumHeight(h);
    resize(width(), h);
}

void TForm4::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    repaint();
}

void TForm4::showEvent(QShowEvent *event)
{
    MainWindowDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm4::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous()) {
        Panel3->hide();
        Panel4->hide();
        dropPendingSelection();
    }
    MainWindowDialog::hideEvent(event);
}

void TForm4::dropPendingSelection()
{
    if (m_capacityOfSelected) {
        m_env.doc.setCapacity(*m_capacityOfSelected);
        m_capacityOfSelected.reset();
    }
}

void TForm4::closeBeforeMessage()
{
    // A failure is reported with the dialog closed and the main window
    // enabled again.
    done(QDialog::Accepted);
}

void TForm4::FormShow()
{
    // Started over (the hidden Cancel, Escape, Select Datalogger): the
    // datalogger offered on the upload panel is not selected.
    dropPendingSelection();
    // 1.
    setCaption(SelectionText::SelectCaption);
    setFixedSize(kWidth, kSelectHeight);
    Panel3->hide();
    Panel4->hide();
    const QString datalogger = m_env.doc.datalogger();

    if (!m_loadMode) {
        // 2. Selection mode.
        Label2->setText(ConfigDocument::baseName(m_env.doc.fileName()));
        Edit1->setText(datalogger);
        Panel2->show();
        Panel1->hide();
        Button1->setDefault(true); // Enter is the OK of the panel shown
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }

    // 3. Load mode.
    m_loadMode = false;
    m_uploadSelects = false;
    setCaption(SelectionText::LoadCaption);
    setMinimumSize(kUploadMinWidth, kUploadHeight);
    setMaximumSize(QWIDGETSIZE_MAX, kUploadHeight);
    resize(width(), kUploadHeight);
    // Button3 stores Edit1 as the selected datalogger: with none selected it
    // must hold "NONE" too, not a text typed and cancelled before.
    Edit1->setText(datalogger);
    const bool none = datalogger == DocText::NoDatalogger;
    if (none)
        m_env.ui.error(SelectionText::NoDatalogger);
    Panel1->show();
    Panel2->hide();
    Button4->setEnabled(false);
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        r->setEnabled(!none);
    RadioButton4->setEnabled(true);
    RadioButton4->setChecked(true);
    Button3->setDefault(true);
    Button3->setFocus();
}

// ---- Selection panel ---------------------------------------------------------

void TForm4::Button1Click()
{
    // 1.
    Panel2->hide();
    Panel3->hide();
    setMinimumSize(kUploadMinWidth, kUploadHeight);
    setMaximumSize(QWIDGETSIZE_MAX, kUploadHeight);
    resize(width(), kUploadHeight);
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        r->setEnabled(true);
    Button4->setEnabled(true);

    const QString edit1 = Edit1->text();
    if (edit1 != DocText::NoDatalogger && !ensureServer(SelectionText::ErrorTag))
        return;

    const int capacityOfSelected = m_env.doc.capacity();
    const auto ended = [&](const QString &outcome) { emit operationEnded(Caption::SelectDatalogger, edit1, outcome); };
    switch (SelectionCore::confirm(
        m_env, *m_server, edit1, [this](const QString &c) { setCaption(c); }, [this] { closeBeforeMessage(); })) {
    case SelectionCore::Outcome::TypeError:
        ended(LogOutcome::NotADatalogger);
        FormShow();
        break;
    case SelectionCore::Outcome::ConfigurationsFound:
        m_capacityOfSelected = capacityOfSelected;
        m_uploadSelects = true;
        Panel1->show();
        RadioButton4->setChecked(true);
        Button3->setDefault(true); // Enter on a choice is OK
        Button3->setFocus();
        break;
    case SelectionCore::Outcome::Selected:
        done(QDialog::Accepted);
        ended(LogOutcome::Complete);
        break;
    case SelectionCore::Outcome::Failed:
        done(QDialog::Accepted);
        ended(LogOutcome::NotComplete);
        break;
    case SelectionCore::Outcome::Closed: done(QDialog::Accepted); break;
    }
}

void TForm4::Button2Click()
{
    QDialog::reject();
}

void TForm4::reject()
{
    // Escape and the window system's close: Cancel on the selection panel,
    // the hidden Cancel on the upload panel (when enabled); nothing while
    // OK is at work.
    if (!Panel1->isHidden()) {
        if (Button4->isEnabled())
            Button4Click();
        return;
    }
    if (!Panel2->isHidden())
        Button2Click();
}

// ---- Object browser -----------------------------------------------------------

void TForm4::Button5Click()
{
    if (!Panel3->isHidden()) {
        closeBrowser();
        return;
    }
    setMinimumHeight(kBrowserHeight);
    setMaximumHeight(kBrowserMaxHeight);
    resize(width(), kBrowserHeight);
    Panel3->setGeometry(Edit1->x(), Edit1->y() + Edit1->height(), Edit1->width(), kBrowserHeight - kBrowserMargin);
    Panel3->show();
    Panel3->raise();
    Travox1->tree()->setFocus();
}

void TForm4::closeBrowser()
{
    Panel3->hide();
    setHeight(kSelectHeight);
    Button1->setFocus();
}

void TForm4::Travox1Click()
{
    Edit1->setText(Travox1->PhysId());
}

void TForm4::Travox1KeyDown(int key)
{
    if (key != Key::Enter)
        return;
    Edit1->setText(Travox1->PhysId());
    closeBrowser();
}

bool TForm4::eventFilter(QObject *watched, QEvent *event)
{
    // The tree leaves Enter to its parents; the browser has handled it.
    if (watched == Panel3 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return MainWindowDialog::eventFilter(watched, event);
}

// ---- Upload panel --------------------------------------------------------------

void TForm4::Button3Click()
{
    UploadChoice choice = UploadChoice::None;
    if (RadioButton1->isChecked())
        choice = UploadChoice::AllChannels;
    else if (RadioButton2->isChecked())
        choice = UploadChoice::AllConfigurations;
    else if (RadioButton3->isChecked())
        choice = UploadChoice::EnabledConfigurations;
    if (choice != UploadChoice::None) {
        // The main window may be in use beside the dialog (load mode): no
        // picker stays open on a row the load replaces, and the load
        // replaces the channel table, so unsaved changes are offered for
        // saving first. Cancel leaves the document and the selection as they
        // were.
        if (m_beforeLoad && !m_beforeLoad()) {
            done(QDialog::Rejected);
            emit operationEnded(m_uploadSelects ? Caption::SelectDatalogger : Caption::LoadConfigurations,
                                Edit1->text(), LogOutcome::Cancelled);
            return;
        }
    }
    if (!ensureServer(ReadBackText::ErrorTag)) {
        if (choice != UploadChoice::None && m_afterLoad)
            m_afterLoad();
        return;
    }
    // The datalogger offered here becomes the selected one, with its capacity.
    m_capacityOfSelected.reset();
    const QString datalogger = Edit1->text();
    const bool loaded = uploadConfigurations(m_env, *m_server, datalogger, choice, windowTitle(), *m_notice,
                                             [this] { closeBeforeMessage(); });
    if (choice != UploadChoice::None && m_afterLoad)
        m_afterLoad();
    Panel4->hide();
    done(QDialog::Accepted);
    if (m_uploadSelects)
        emit operationEnded(Caption::SelectDatalogger, datalogger, LogOutcome::Complete);
    if (choice != UploadChoice::None)
        emit operationEnded(Caption::LoadConfigurations, datalogger,
                            loaded ? LogOutcome::Complete : LogOutcome::NotComplete);
    else if (!m_uploadSelects)
        emit operationEnded(Caption::LoadConfigurations, datalogger, LogOutcome::NothingLoaded);
    m_uploadSelects = false;
}

void TForm4::Button4Click()
{
    FormShow();
}

} // namespace hx
