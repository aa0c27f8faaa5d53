#pragma once

#include "dialogs/MainWindowDialog.h"

#include "widgets/ClickLabel.h"

class QFrame;
class QPushButton;

namespace hx {

namespace AboutText {
inline const QString Caption = QStringLiteral("About Harvex Config");
inline const QString Product = QStringLiteral("Harvex Config 1.0");
inline const QString FileVersion = QStringLiteral("File version: 1.10");
inline const QString Build = QStringLiteral("Build number: 05");
inline const QString Owner = QStringLiteral("Copyright \u00a9 2026 The HarvexConfig Project");
inline const QString WebAddress = QStringLiteral("https://harvexconfig.example.org");
// The product's online description, opened by Help > Help.
inline const QString HelpAddress = QStringLiteral("https://harvexconfig.example.org/help");
extern const QString LegalNotice;
} // namespace AboutText

// The about box. Besides the program's name and version it carries two
// service switches for the main window's tables: click Label1, Label2 and
// Label3 in this order, then double-click Label3 to hide or show the last
// column of the channel table, or Label4 to show or hide the existing-
// configuration table of the last store. The main window does the showing
// and hiding, told by the signals.
class TForm2 : public MainWindowDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget *mainWindow = nullptr);

    QFrame *Panel1;
    QLabel *Image1;
    ClickLabel *Label1, *Label2, *Label3, *Label4;
    QLabel *Label5, *Label9;
    QPushButton *Button3;

    int clickCounter() const { return m_clicks; }

    // The line that says which device object server the program uses.
    void setDeviceServerText(const QString &text);
    QLabel *deviceServerLabel() const { return m_deviceServer; }

    void FormShow();
    void Button3Click();
    void Label1Click();
    void Label2Click();
    void Label3Click();
    void Label3DblClick();
    void Label4DblClick();

    // The program's icon as Image1 shows it.
    static QPixmap programIcon();

signals:
    // Hide the channel table's last column ("Channel No.") if shown, else show it.
    void lastChannelColumnToggled();
    // Show the existing-configuration table over the channel page if hidden,
    // else hide it.
    void existingTableToggled();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void countClick(int expected);

    QLabel *m_deviceServer = nullptr;
    int m_clicks = 0;
};

} // namespace hx
