#include "widgets/WidgetProgressPanel.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace hx {

WidgetProgressPanel::WidgetProgressPanel(QWidget *parent, Options options)
    : m_panel(new QFrame(parent))
    , m_label(new QLabel(m_panel))
    , m_fillParent(options.fillParent)
    , m_ownsPanel(options.ownsPanel)
    , m_cancel(std::move(options.cancel))
{
    m_panel->setObjectName(options.panelName);
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Raised);
    m_panel->setLineWidth(options.lineWidth);
    m_panel->setAutoFillBackground(true);
    if (!m_fillParent)
        m_panel->setGeometry(options.geometry);
    m_panel->hide();
    m_label->setObjectName(options.labelName);
    if (m_fillParent) {
        // A narrow parent: the text takes the panel's width, centred.
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
    } else {
        m_label->move(options.labelPos);
    }
    if (options.cancelButton) {
        m_cancelButton = new QPushButton(QStringLiteral("Cancel"), m_panel);
        m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
        m_cancelButton->setEnabled(false);
        m_cancelButton->setFocusPolicy(Qt::NoFocus);
        QObject::connect(m_cancelButton, &QPushButton::clicked, m_panel, [this] {
            if (m_cancel)
                m_cancel();
        });
    }
    place();
}

WidgetProgressPanel::~WidgetProgressPanel()
{
    if (m_ownsPanel)
        delete m_panel.data();
}

void WidgetProgressPanel::place()
{
    if (!m_fillParent) {
        // Top right, above the label's line and the bar, so that it covers neither.
        if (m_cancelButton) {
            m_cancelButton->adjustSize();
            m_cancelButton->setFixedHeight(20);
            m_cancelButton->move(m_panel->width() - m_cancelButton->width() - 4, 3);
        }
        return;
    }
    if (QWidget *parent = m_panel->parentWidget())
        m_panel->setGeometry(parent->rect());
    m_label->setGeometry(8, 24, m_panel->width() - 16, 48);
    if (m_cancelButton) {
        m_cancelButton->resize(75, 25);
        m_cancelButton->move((m_panel->width() - m_cancelButton->width()) / 2, 112);
    }
    if (m_bar)
        m_bar->setGeometry(16, 80, m_panel->width() - 32, 16);
}

void WidgetProgressPanel::showPanel(const QRect &geometry)
{
    if (m_fillParent) {
        place();
        if (!geometry.isEmpty())
            m_panel->setGeometry(geometry);
    } else {
        m_panel->setGeometry(geometry);
        place();
    }
    m_panel->show();
    m_panel->raise();
}

void WidgetProgressPanel::hidePanel()
{
    if (m_cancelButton)
        m_cancelButton->setEnabled(false);
    m_panel->hide();
}

bool WidgetProgressPanel::panelVisible() const
{
    return !m_panel->isHidden();
}

void WidgetProgressPanel::setLabel(const QString &text, int left)
{
    m_label->setText(text);
    if (m_fillParent)
        return; // laid out across the panel
    m_label->adjustSize();
    m_label->move(left, m_label->y());
}

QString WidgetProgressPanel::label() const
{
    return m_label->text();
}

void WidgetProgressPanel::createBar(const QRect &geometry, int minimum, int maximum, int step)
{
    delete m_bar;
    m_bar = new QProgressBar(m_panel);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setGeometry(geometry);
    m_bar->setRange(minimum, maximum);
    m_bar->setValue(minimum);
    m_bar->setTextVisible(false);
    m_step = step;
    m_bar->show();
}

void WidgetProgressPanel::stepBar()
{
    if (!m_bar)
        return;
    int v = m_bar->value() + m_step;
    if (v > m_bar->maximum())
        v = m_bar->minimum() + (v - m_bar->maximum()); // wraps as a stepping bar does
    m_bar->setValue(v);
}

void WidgetProgressPanel::setBarToMaximum()
{
    if (m_bar)
        m_bar->setValue(m_bar->maximum());
}

void WidgetProgressPanel::freeBar()
{
    delete m_bar;
    m_bar = nullptr;
}

void WidgetProgressPanel::repaint()
{
    m_panel->repaint();
}

void WidgetProgressPanel::setCancelEnabled(bool enabled)
{
    if (m_cancelButton)
        m_cancelButton->setEnabled(enabled);
}

} // namespace hx
