/*
 * Implements the about dialog. The constructor builds the widgets once, and each non-spontaneous
 * show fills in the texts, fixes the size and places the button. Clicks on Label1, Label2 and
 * Label3, in that order, raise m_clicks to 3. Only then does a double-click on Label3 or Label4
 * emit its toggle signal. A double-click made earlier resets the sequence, and every showing
 * starts it again at 0.
 */
#include "dialogs/AboutBox.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>

namespace hx {

const QString AboutText::LegalNotice = QStringLiteral("Warning: this program is protected by copyright\n"
                                                      "law and international treaties. Unauthorised\n"
                                                      "reproduction or distribution of this program,\n"
                                                      "or of any part of it, may result in severe civil\n"
                                                      "and criminal penalties, and will be prosecuted\n"
                                                      "to the maximum extent possible under the law.");

namespace {

constexpr int kBoxWidth = 360;
constexpr int kBoxHeight = 410;

} // namespace

// TForm2 ---------------------------------------------------------------------

TForm2::TForm2(QWidget *mainWindow) : MainWindowDialog(mainWindow)
{
    FormCreate();
}

// Drawn at run time: a rounded tile, three grid lines and an orange polyline on a transparent
// 32×32 pixmap.
QPixmap TForm2::programIcon()
{
    // A datalogger's trace on a dark-blue tile.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x4e, 0x79));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.setPen(QPen(QColor(0xc8, 0xd8, 0xe8), 1));
    for (int y : {9, 16, 23})
        p.drawLine(QPointF(6, y), QPointF(26, y));
    QPainterPath trace;
    trace.moveTo(5, 22);
    trace.lineTo(10, 18);
    trace.lineTo(14, 21);
    trace.lineTo(19, 10);
    trace.lineTo(23, 14);
    trace.lineTo(27, 7);
    p.setPen(QPen(QColor(0xf2, 0x8e, 0x2b), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trace);
    return pm;
}

void TForm2::FormCreate()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(AboutText::Caption);
    // Single border, system menu only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 32, 32);
    Image1->setPixmap(programIcon());

    // Every clickable label is a child of Panel1, so its geometry is relative to the panel.
    auto clickLabel = [this](const char *name, const QRect &geometry) {
        auto *l = new ClickLabel(Panel1);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(geometry);
        return l;
    };
    Label1 = clickLabel("Label1", QRect(64, 14, 260, 24));
    QFont title = Label1->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.3);
    Label1->setFont(title);
    Label2 = clickLabel("Label2", QRect(64, 42, 260, 20));
    Label3 = clickLabel("Label3", QRect(64, 62, 260, 20));
    Label4 = clickLabel("Label4", QRect(16, 104, 311, 20));
    Label5 = new QLabel(Panel1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(16, 124, 311, 20);
    // Left empty here; setDeviceServerText fills it.
    m_deviceServer = new QLabel(Panel1);
    m_deviceServer->setObjectName(QStringLiteral("DeviceServerLabel"));
    m_deviceServer->setGeometry(16, 146, 311, 20);
    Label9 = new QLabel(Panel1);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setGeometry(16, 170, 311, 130);
    Label9->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Button3 = new QPushButton(QStringLiteral("OK"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // Only the size is set here; FormShow positions the button, because its place depends on the
    // panel.
    Button3->resize(75, 25);

    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(Label1, &ClickLabel::clicked, this, &TForm2::Label1Click);
    connect(Label2, &ClickLabel::clicked, this, &TForm2::Label2Click);
    connect(Label3, &ClickLabel::clicked, this, &TForm2::Label3Click);
    connect(Label3, &ClickLabel::doubleClicked, this, &TForm2::Label3DblClick);
    connect(Label4, &ClickLabel::doubleClicked, this, &TForm2::Label4DblClick);
}

void TForm2::showEvent(QShowEvent *event)
{
    MainWindowDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when restoring a minimised
    // window; they neither refill the texts nor reset the click sequence.
    if (!event->spontaneous())
        FormShow();
}

void TForm2::FormShow()
{
    m_clicks = 0;
    setFixedSize(kBoxWidth, kBoxHeight);
    // With a 360×410 box, the panel is 343×330 at (5, 10), so its bottom is 339. The button then
    // lands at y 350 and at x 180 − 37 = 143.
    Panel1->setGeometry(5, 10, kBoxWidth - 17, kBoxHeight - 80);
    Label1->setText(AboutText::Product);
    Label2->setText(AboutText::FileVersion);
    Label3->setText(AboutText::Build);
    Label4->setText(AboutText::Owner);
    Label5->setText(AboutText::WebAddress);
    Label9->setText(AboutText::LegalNotice);
    Button3->move(width() / 2 - Button3->width() / 2, Panel1->geometry().bottom() + 1 + 10);
    Button3->setFocus();
}

void TForm2::setDeviceServerText(const QString &text)
{
    // Elided in the middle to the label's width of 311, with the full text kept as the tooltip.
    m_deviceServer->setText(m_deviceServer->fontMetrics().elidedText(text, Qt::ElideMiddle, m_deviceServer->width()));
    m_deviceServer->setToolTip(text);
}

void TForm2::Button3Click()
{
    close();
}

// The service switches open after Label1, Label2 and Label3 were clicked in
// this order; a click out of turn changes nothing.
void TForm2::countClick(int expected)
{
    // Once the count reaches 3, further single clicks leave it there until a double-click.
    if (m_clicks == expected)
        m_clicks = expected + 1;
}

void TForm2::Label1Click()
{
    countClick(0);
}

void TForm2::Label2Click()
{
    countClick(1);
}

void TForm2::Label3Click()
{
    countClick(2);
}

// Hides or shows the channel table's last column ("Channel No."). Only the
// view changes: the document keeps all its columns, so saving and storing
// are unaffected.
void TForm2::Label3DblClick()
{
    // A double-click before the sequence is complete starts the sequence over.
    if (m_clicks != 3) {
        m_clicks = 0;
        return;
    }
    emit lastChannelColumnToggled();
}

// Shows the existing-configuration table over the channel page, or hides it.
void TForm2::Label4DblClick()
{
    // Same gate as Label3DblClick: an early double-click resets the count to 0.
    if (m_clicks != 3) {
        m_clicks = 0;
        return;
    }
    emit existingTableToggled();
}

} // namespace hx
