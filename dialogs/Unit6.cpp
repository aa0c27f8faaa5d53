/*
 * Runs the master-reset dialog in two stages on panels of the same size that lie on top of each
 * other. Panel1 asks for the password; Panel2 names the datalogger, and its OK starts
 * MasterResetRun. Each run gets a new ResetStatusPanel: a ProgressPanel drawn as a raised frame
 * over Panel2, with a label, an optional progress bar and a Cancel button. The Cancel button asks
 * the device's waiter to cancel. An optional input hook is given the status frame for the run and
 * null afterwards, and m_running stops a second OK from starting a run inside the first.
 */
#include "dialogs/Unit6.h"

#include "app/Unit1.h"
#include "datalogger/core/MasterReset.h"
#include "device/TTravox.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace hx {

namespace {
// Client size of the dialog and of both of its panels.
constexpr int kClientWidth = 249;
constexpr int kClientHeight = 161;
} // namespace

// ResetStatusPanel ------------------------------------------------------------

ResetStatusPanel::ResetStatusPanel(QWidget *parent, std::function<void()> cancel)
    : m_panel(new QFrame(parent))
    , m_label(new QLabel(m_panel))
    , m_cancelButton(new QPushButton(QStringLiteral("Cancel"), m_panel))
{
    m_panel->setObjectName(QStringLiteral("StatusPanel"));
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Raised);
    // The background is filled so the frame covers Panel2's own widgets beneath it.
    m_panel->setAutoFillBackground(true);
    // Stays hidden until showPanel.
    m_panel->hide();
    m_label->setObjectName(QStringLiteral("StatusLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Disabled until the run calls setCancelEnabled; hidePanel disables it again.
    m_cancelButton->setEnabled(false);
    // Keyboard focus never lands on it, so it is pressed only by the mouse.
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    // The connection uses m_panel as its context, so it lasts only as long as the frame. An empty
    // cancel function makes a click do nothing.
    QObject::connect(m_cancelButton, &QPushButton::clicked, m_panel, [cancel = std::move(cancel)] {
        if (cancel)
            cancel();
    });
    place();
}

ResetStatusPanel::~ResetStatusPanel()
{
    // Qt parents also own the frame. Through the QPointer, this deletes nothing if the parent has
    // already destroyed it, and deleting the frame deletes the label, button and bar with it.
    delete m_panel.data();
}

void ResetStatusPanel::place()
{
    // Fills the parent when there is one, then lays out the children against the frame's width:
    // label at y 24, bar at 80, and the button centred at 112, level with the dialog's own
    // buttons.
    if (QWidget *parent = m_panel->parentWidget())
        m_panel->setGeometry(parent->rect());
    // The dialog is narrow: the text takes the panel's width, centred.
    m_label->setGeometry(8, 24, m_panel->width() - 16, 48);
    m_cancelButton->resize(75, 25);
    m_cancelButton->move((m_panel->width() - m_cancelButton->width()) / 2, 112);
    // Any existing bar is given the standard place, which replaces the geometry passed to
    // createBar.
    if (m_bar)
        m_bar->setGeometry(16, 80, m_panel->width() - 32, 16);
}

void ResetStatusPanel::showPanel(const QRect &geometry)
{
    place();
    // An empty geometry keeps the frame filling the parent; a non-empty one replaces that.
    if (!geometry.isEmpty())
        m_panel->setGeometry(geometry);
    m_panel->show();
    // Raised above Panel2's labels and buttons.
    m_panel->raise();
}

void ResetStatusPanel::hidePanel()
{
    m_cancelButton->setEnabled(false);
    m_panel->hide();
}

bool ResetStatusPanel::panelVisible() const
{
    // Uses isHidden rather than isVisible, so this is true once shown even while the dialog itself
    // is not visible.
    return !m_panel->isHidden();
}

// The left offset is ignored; the label always spans the panel, centred.
void ResetStatusPanel::setLabel(const QString &text, int)
{
    m_label->setText(text);
}

QString ResetStatusPanel::label() const
{
    return m_label->text();
}

void ResetStatusPanel::createBar(const QRect &geometry, int minimum, int maximum, int step)
{
    // Any earlier bar is replaced, so each createBar starts from the minimum.
    delete m_bar;
    m_bar = new QProgressBar(m_panel);
    m_bar->setGeometry(geometry);
    m_bar->setRange(minimum, maximum);
    m_bar->setValue(minimum);
    m_bar->setTextVisible(false);
    m_step = step;
    m_bar->show();
}

void ResetStatusPanel::stepBar()
{
    if (m_bar)
        m_bar->setValue(m_bar->value() + m_step > m_bar->maximum() ? m_bar->minimum() : m_bar->value() + m_step);
}

void ResetStatusPanel::setBarToMaximum()
{
    if (m_bar)
        m_bar->setValue(m_bar->maximum());
}

void ResetStatusPanel::freeBar()
{
    delete m_bar;
    // Nulled so that a later stepBar or setBarToMaximum does nothing and a later delete is
    // harmless.
    m_bar = nullptr;
}

void ResetStatusPanel::repaint()
{
    // Paints at once, without waiting for the event loop.
    m_panel->repaint();
}

void ResetStatusPanel::setCancelEnabled(bool enabled)
{
    m_cancelButton->setEnabled(enabled);
}

// TForm6 ----------------------------------------------------------------------

TForm6::TForm6(TForm1 *mainWindow)
    : MainWindowDialog(mainWindow)
    , m_main(mainWindow)
{
    FormCreate();
}

TForm6::~TForm6() = default;

void TForm6::FormCreate()
{
    // The entered text must equal this string exactly.
    m_password = MasterResetText::Password;
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("MasterReset"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    auto panel = [this](const char *name) {
        auto *p = new QFrame(this);
        p->setObjectName(QString::fromLatin1(name));
        p->setFrameShape(QFrame::NoFrame); // no outer bevel
        p->setGeometry(0, 0, kClientWidth, kClientHeight);
        return p;
    };
    auto label = [](QWidget *parent, const char *name, const QString &text, const QRect &geometry) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(geometry);
        return l;
    };
    auto button = [](QWidget *parent, const char *name, const QString &text, int left) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        // Every button is 75 by 25 and sits in the row at y 112.
        b->setGeometry(left, 112, 75, 25);
        return b;
    };

    Panel1 = panel("Panel1");
    Label1 = label(Panel1, "Label1", QStringLiteral("Please enter password: "), QRect(16, 24, 217, 20));
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setGeometry(16, 50, 217, 24);
    Edit1->clear();
    // Key presses in the field pass through eventFilter so that Enter acts as OK.
    Edit1->installEventFilter(this);
    Button1 = button(Panel1, "Button1", QStringLiteral("OK"), 40);
    Button2 = button(Panel1, "Button2", QStringLiteral("Cancel"), 134);

    Panel2 = panel("Panel2");
    Label2 = label(Panel2, "Label2", QStringLiteral("Confirm master-reset of datalogger: "), QRect(8, 24, 233, 20));
    Label3 = label(Panel2, "Label3", QString(), QRect(8, 50, 233, 20));
    Label3->setAlignment(Qt::AlignCenter);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Button3 = button(Panel2, "Button3", QStringLiteral("OK"), 40);
    Button4 = button(Panel2, "Button4", QStringLiteral("Cancel"), 134);
    // The confirmation panel stays hidden until the password is accepted.
    Panel2->hide();

    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm6::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm6::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm6::Button4Click);
}

void TForm6::showEvent(QShowEvent *event)
{
    MainWindowDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm6::FormShow()
{
    // Every show returns to the password stage with focus in the field, whatever stage the last
    // showing ended in.
    setFixedSize(kClientWidth, kClientHeight);
    Panel1->show();
    Panel2->hide();
    Edit1->setFocus();
}

bool TForm6::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The Qt key is mapped to a Windows key code. The press is swallowed only when
        // Edit1KeyDown handles it; all other keys reach the field.
        if (Edit1KeyDown(TTravox::windowsKeyCode(key->key())))
            return true;
    }
    return MainWindowDialog::eventFilter(watched, event);
}

bool TForm6::Edit1KeyDown(int key)
{
    if (key != Key::Enter)
        return false;
    Button1Click();
    return true;
}

void TForm6::Button1Click()
{
    // The field is cleared whether or not the text matched, so each try starts empty.
    const bool match = Edit1->text() == m_password;
    Edit1->clear();
    if (!match) {
        m_main->platform().message(MasterResetText::WrongPassword);
        // Back to the field for the next try.
        activateWindow();
        Edit1->setFocus();
        return;
    }
    Panel1->hide();
    Panel2->show();
    // Label3 shows the document's datalogger, and Button3Click passes that text to the run as its
    // target.
    Label3->setText(m_main->document().datalogger());
    Button3->setFocus();
}

void TForm6::Button2Click()
{
    close();
}

void TForm6::Button4Click()
{
    close();
}

void TForm6::Button3Click()
{
    // Guards against a nested run, since a running reset may take user input while it waits.
    if (m_running)
        return;
    m_running = true;
    DeviceContext &device = m_main->device();
    // A new status panel for each run; the last run's goes.
    m_status = std::make_unique<ResetStatusPanel>(Panel2, [&device] { device.waiter().requestCancel(); });
    if (m_inputHook)
        m_inputHook(m_status->panel());
    DataloggerEnv env {m_main->document(), device, m_main->platform(), *m_status};
    // The status panel serves as the run's progress panel. A run that does not complete leaves the
    // dialog open on the confirmation panel.
    const bool complete = MasterResetRun::run(env, Label3->text(), *m_status);
    if (m_inputHook)
        m_inputHook(nullptr);
    // Cleared only after the hook is reset, so a later OK can start a new run.
    m_running = false;
    if (complete)
        close();
}

} // namespace hx
