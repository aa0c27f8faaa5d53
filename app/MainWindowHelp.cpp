// Help > User guide, and the guide offered when Help > Help finds no web
// browser to open the online page in.
#include "app/MainWindow.h"

#include "dialogs/AboutBox.h"
#include "dialogs/UserGuideWindow.h"
#include "platform/PlatformServices.h"

#include <QMenu>

namespace hx {

namespace HelpText {
inline const QString NoBrowser = QStringLiteral(
    "Help - No web browser could be started to open %1.\n\nShow the user guide that comes with the program instead?");
}

void TForm1::createHelpCommands()
{
    UserGuide1 = new QAction(QStringLiteral("User guide"), this);
    UserGuide1->setObjectName(QStringLiteral("UserGuide1"));
    UserGuide1->setShortcut(QKeySequence::HelpContents);
    Help1->insertAction(About1, UserGuide1);
    connect(UserGuide1, &QAction::triggered, this, &TForm1::UserGuide1Click);
}

void TForm1::UserGuide1Click()
{
    if (!m_guide)
        m_guide = new UserGuideWindow(this);
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
}

void TForm1::Help2Click()
{
    if (m_platform.openUrl(AboutText::HelpAddress))
        return;
    if (m_platform.warningYesNo(HelpText::NoBrowser.arg(AboutText::HelpAddress)) == Answer::Yes)
        UserGuide1Click();
}

} // namespace hx
