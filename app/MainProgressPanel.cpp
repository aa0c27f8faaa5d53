/*
 * Builds and drives the main window's progress panel: a raised frame holding a label, a Cancel
 * button in its top-right corner and a progress bar created anew for each operation. The panel
 * stays hidden until showPanel gives it a geometry. createBar replaces any earlier bar, stepBar
 * advances it by the step given there and wraps past the maximum, and freeBar deletes it. The
 * Cancel button only calls the stored handler, and hidePanel disables it again.
 */
#include "app/MainProgressPanel.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace hx {

MainProgressPanel::MainProgressPanel(QWidget *window)
    : m_panel(new QFrame(window))
    , m_label(new QLabel(m_panel))
    , m_cancelButton(new QPushButton(QStringLiteral("Cancel"), m_panel))
{
    m_panel->setObjectName(QStringLiteral("Panel2"));
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Raised);
    m_panel->setLineWidth(2);
    m_panel->setAutoFillBackground(true);
    m_panel->resize(225, 81);
    m_panel->hide();
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->move(40, 24);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setEnabled(false);
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    // The panel is the connection's context, so the connection ends with the panel. An empty
    // handler makes a click do nothing.
    QObject::connect(m_cancelButton, &QPushButton::clicked, m_panel, [this] {
        if (m_cancel)
            m_cancel();
    });
    placeCancel();
}

void MainProgressPanel::placeCancel()
{
    // Top right, above the label's line and the bar, so that it covers neither.
    m_cancelButton->adjustSize();
    m_cancelButton->setFixedHeight(20);
    // Sits 4 pixels from the right edge and 3 from the top at a fixed 20-pixel height. It is
    // placed again in showPanel because its position depends on the panel's width.
    m_cancelButton->move(m_panel->width() - m_cancelButton->width() - 4, 3);
}

void MainProgressPanel::showPanel(const QRect &geometry)
{
    m_panel->setGeometry(geometry);
    placeCancel();
    m_panel->show();
    m_panel->raise();
}

void MainProgressPanel::hidePanel()
{
    // Cancel is disabled on every hide, so a panel shown again starts with it off until
    // setCancelEnabled turns it on.
    m_cancelButton->setEnabled(false);
    m_panel->hide();
}

bool MainProgressPanel::panelVisible() const
{
    return !m_panel->isHidden();
}

void MainProgressPanel::setLabel(const QString &text, int left)
{
    m_label->setText(text);
    m_label->adjustSize();
    m_label->move(left, m_label->y());
}

QString MainProgressPanel::label() const
{
    return m_label->text();
}

void MainProgressPanel::createBar(const QRect &geometry, int minimum, int maximum, int step)
{
    // Any bar from an earlier operation is deleted first, so the panel holds at most one bar.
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

void MainProgressPanel::stepBar()
{
    if (!m_bar)
        return;
    int v = m_bar->value() + m_step;
    if (v > m_bar->maximum())
        v = m_bar->minimum() + (v - m_bar->maximum()); // wraps as a stepping bar does
    m_bar->setValue(v);
}

void MainProgressPanel::setBarToMaximum()
{
    if (m_bar)
        m_bar->setValue(m_bar->maximum());
}

void MainProgressPanel::freeBar()
{
    delete m_bar;
    m_bar = nullptr;
}

void MainProgressPanel::repaint()
{
    m_panel->repaint();
}

void MainProgressPanel::setCancelEnabled(bool enabled)
{
    m_cancelButton->setEnabled(enabled);
}

} // namespace hx
