/*
 * Two-step master-reset dialog: a password panel and a confirmation panel share the same full-size
 * geometry, and only one is shown at a time. A matching password switches to the confirmation
 * panel, which names the document's datalogger. Its OK runs MasterResetRun with a new status panel
 * whose Cancel asks the device waiter to stop. Each non-spontaneous show returns to the password
 * panel, and the end of every run is reported through masterResetEnded.
 */
#include "dialogs/MasterResetDialog.h"

#include "datalogger/core/MasterReset.h"
#include "widgets/TTravox.h"
#include "editing/KeyCodes.h"
#include "widgets/WidgetProgressPanel.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace hx {

namespace {
constexpr int kClientWidth = 249;
constexpr int kClientHeight = 161;
} // namespace

TForm6::TForm6(const DialogContext &context, QWidget *mainWindow) : MainWindowDialog(mainWindow), m_context(context)
{
    FormCreate();
}

TForm6::~TForm6() = default;

void TForm6::FormCreate()
{
    m_password = MasterResetText::Password;
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("MasterReset"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    // Both panels fill the whole client area, so showing one and hiding the other swaps the
    // dialog's content.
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
    Panel2->hide();

    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm6::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm6::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm6::Button4Click);
}

void TForm6::showEvent(QShowEvent *event)
{
    MainWindowDialog::showEvent(event);
    // Runs after the base show, so each opening starts again at the password panel with focus in
    // its field.
    if (!event->spontaneous())
        FormShow();
}

void TForm6::FormShow()
{
    setFixedSize(kClientWidth, kClientHeight);
    Panel1->show();
    Panel2->hide();
    Edit1->setFocus();
}

// Key presses in the password field are turned into the codes Edit1KeyDown compares against; when
// it returns true, the key is consumed here and the line edit never sees it.
bool TForm6::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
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
    // The field is cleared whether or not the text matched, so a wrong try never stays in it.
    const bool match = Edit1->text() == m_password;
    Edit1->clear();
    if (!match) {
        m_context.platform.message(MasterResetText::WrongPassword);
        // Back to the field for the next try.
        activateWindow();
        Edit1->setFocus();
        return;
    }
    Panel1->hide();
    Panel2->show();
    // Button3Click reads the datalogger to reset back from this label.
    Label3->setText(m_context.document.datalogger());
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
    // m_running blocks a second run while one is in progress, since the dialog can take user input
    // while a run waits.
    if (m_running)
        return;
    m_running = true;
    // The status panel's Cancel reaches the run only through device.waiter().requestCancel(), on
    // the same device that the run gets in env.
    DeviceContext &device = m_context.device;
    // A new status panel for each run; the last run's goes.
    m_status = std::make_unique<WidgetProgressPanel>(Panel2,
                                                     WidgetProgressPanel::Options {
                                                         .panelName = QStringLiteral("StatusPanel"),
                                                         .labelName = QStringLiteral("StatusLabel"),
                                                         .lineWidth = 1,
                                                         .cancelButton = true,
                                                         .cancel = [&device] { device.waiter().requestCancel(); },
                                                         .fillParent = true,
                                                         .ownsPanel = true,
                                                     });
    if (m_inputHook)
        m_inputHook(m_status->panel());
    DataloggerEnv env {m_context.document, device, m_context.platform, *m_status};
    const QString datalogger = Label3->text();
    // Returns when the run ends, with complete as its result; the input hook is cleared afterwards
    // in either case.
    const bool complete = MasterResetRun::run(env, datalogger, *m_status);
    if (m_inputHook)
        m_inputHook(nullptr);
    m_running = false;
    // Only a complete run closes the dialog; an incomplete one leaves the confirmation panel and
    // its status on screen. The signal follows in both cases, after any close.
    if (complete)
        close();
    emit masterResetEnded(datalogger, complete);
}

} // namespace hx
