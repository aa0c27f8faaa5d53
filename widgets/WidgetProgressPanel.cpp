/*
 * Manages a raised QFrame over the parent that holds a label, an optional Cancel button and an
 * optional progress bar. The panel has a fixed geometry, switched between a short and a long
 * placement by showPanel, or it fills the parent with a centred, wrapped label, laid out by
 * place(). A bar is created per task with createBar, stepped with wrap-around by stepBar and
 * removed with freeBar. The panel starts hidden, and is deleted here only with ownsPanel.
 */
#include "widgets/WidgetProgressPanel.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace hx {

// The long placement falls back to the short one when its panel rect is empty.
WidgetProgressPanel::WidgetProgressPanel(QWidget *parent, Options options)
    : m_panel(new QFrame(parent)), m_label(new QLabel(m_panel)), m_shortText(options.shortText),
      m_longText(options.longText.panel.isEmpty() ? options.shortText : options.longText),
      m_labelLeft(options.labelLeft), m_fillParent(options.fillParent), m_ownsPanel(options.ownsPanel),
      m_cancel(std::move(options.cancel))
{
    m_panel->setObjectName(options.panelName);
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Raised);
    m_panel->setLineWidth(options.lineWidth);
    m_panel->setAutoFillBackground(true);
    if (!m_fillParent)
        m_panel->setGeometry(options.geometry.isEmpty() ? m_shortText.panel : options.geometry);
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
        // The button stays disabled until setCancelEnabled(true); hidePanel disables it again.
        m_cancelButton->setEnabled(false);
        m_cancelButton->setFocusPolicy(Qt::NoFocus);
        // The connection's context is m_panel, so it ends when the panel is destroyed; clicks
        // without a cancel callback do nothing.
        QObject::connect(m_cancelButton, &QPushButton::clicked, m_panel, [this] {
            if (m_cancel)
                m_cancel();
        });
    }
    place();
}

WidgetProgressPanel::~WidgetProgressPanel()
{
    // Without ownsPanel the panel is left to its parent widget.
    if (m_ownsPanel)
        delete m_panel.data();
}

const WidgetProgressPanel::Placement &WidgetProgressPanel::placement() const
{
    return m_text == PanelText::Long ? m_longText : m_shortText;
}

// Places the panel and its bar for the lines it shows (fixed layout).
void WidgetProgressPanel::applyPlacement()
{
    if (m_fillParent)
        return;
    m_panel->setGeometry(placement().panel);
    if (m_bar)
        m_bar->setGeometry(placement().bar);
}

void WidgetProgressPanel::place()
{
    if (!m_fillParent) {
        // Top right, above the label's line and the bar, so that it covers neither.
        if (m_cancelButton) {
            m_cancelButton->adjustSize();
            m_cancelButton->setFixedHeight(20);
            // The button's right edge sits 4 px from the panel's right edge, 3 px from the top:
            // for a 300 px panel and a 75 px button, x is 221.
            m_cancelButton->move(m_panel->width() - m_cancelButton->width() - 4, 3);
        }
        return;
    }
    if (QWidget *parent = m_panel->parentWidget())
        m_panel->setGeometry(parent->rect());
    m_label->setGeometry(8, 24, m_panel->width() - 16, 48);
    if (m_cancelButton) {
        m_cancelButton->resize(75, 25);
        // Centred: for a 300 px panel, (300 - 75) / 2 = 112.
        m_cancelButton->move((m_panel->width() - m_cancelButton->width()) / 2, 112);
    }
    if (m_bar)
        m_bar->setGeometry(16, 80, m_panel->width() - 32, 16);
}

void WidgetProgressPanel::showPanel(PanelText text)
{
    m_text = text;
    applyPlacement();
    // applyPlacement runs first because place() puts the Cancel button against the panel width it
    // sets.
    place();
    m_panel->show();
    // Raising keeps the panel above sibling widgets that were created after it.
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
    // isHidden is false once the panel is shown, even while its parent is hidden.
    return !m_panel->isHidden();
}

void WidgetProgressPanel::setLabel(const QString &text)
{
    m_label->setText(text);
    if (m_fillParent)
        return; // laid out across the panel
    m_label->adjustSize();
    // The label keeps its y position and is sized to its text, with its left edge at m_labelLeft.
    m_label->move(m_labelLeft, m_label->y());
}

QString WidgetProgressPanel::label() const
{
    return m_label->text();
}

void WidgetProgressPanel::createBar(int steps)
{
    constexpr int kFull = 100;
    // Any earlier bar is replaced.
    delete m_bar;
    m_bar = new QProgressBar(m_panel);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, kFull);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    // Integer division: 3 steps give 33 per step, and 0 or fewer steps give 100. More than 100
    // steps give 0, so the bar never moves.
    m_step = kFull / qMax(1, steps);
    if (m_fillParent)
        place();
    else
        m_bar->setGeometry(placement().bar);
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
    // A null m_bar makes stepBar and setBarToMaximum do nothing, and applyPlacement and place
    // leave the bar out.
    m_bar = nullptr;
}

void WidgetProgressPanel::repaint()
{
    // The panel repaints at once instead of waiting for the event loop.
    m_panel->repaint();
}

void WidgetProgressPanel::setCancelEnabled(bool enabled)
{
    if (m_cancelButton)
        m_cancelButton->setEnabled(enabled);
}

} // namespace hx
