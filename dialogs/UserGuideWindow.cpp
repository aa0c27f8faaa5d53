/*
 * Shows the embedded Markdown user guide in a text browser that fills its own top-level window. If
 * the resource cannot be opened, the browser stays empty. Links open outside the program, and
 * closeWithKeyboard is applied to the window.
 */
#include "dialogs/UserGuideWindow.h"

#include "widgets/CloseKeys.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace hx {

const QString UserGuideWindow::GuideResource = QStringLiteral(":/docs/USER-GUIDE.md");

UserGuideWindow::UserGuideWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("UserGuideWindow"));
    setWindowTitle(QStringLiteral("HarvexConfig user guide"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("UserGuideBrowser"));
    m_browser->setOpenExternalLinks(true);
    QFile file(GuideResource);
    if (file.open(QIODevice::ReadOnly))
        m_browser->setMarkdown(QString::fromUtf8(file.readAll()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(760, 640);
    closeWithKeyboard(this);
}

} // namespace hx
