#pragma once

#include "dialogs/DialogContext.h"
#include "dialogs/MainWindowDialog.h"

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hx {

class WidgetProgressPanel;

// The master-reset dialog: the password panel, then the confirmation panel
// from which OK resets the selected datalogger.
class TForm6 : public MainWindowDialog {
    Q_OBJECT
public:
    TForm6(const DialogContext &context, QWidget *mainWindow = nullptr);
    ~TForm6() override;

    // Told the widget that may take user input while a run sleeps (the status
    // panel, so that its Cancel button works), and null again afterwards.
    void setInputDuringWaitHook(std::function<void(QWidget *)> hook) { m_inputHook = std::move(hook); }

    QFrame *Panel1; // password
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *Button1;
    QPushButton *Button2;
    QFrame *Panel2; // confirmation
    QLabel *Label2;
    QLabel *Label3;
    QPushButton *Button3;
    QPushButton *Button4;

    // The status panel of the latest run (null before the first): made inside
    // the confirmation panel, hidden at first; an empty geometry makes it fill
    // that panel. Its Cancel button is enabled while the run waits.
    WidgetProgressPanel *statusPanel() const { return m_status.get(); }

    void FormShow();
    void Button1Click();
    bool Edit1KeyDown(int key);
    void Button2Click();
    void Button3Click();
    void Button4Click();

signals:
    // A master reset of datalogger ran to its end, complete or not.
    void masterResetEnded(const QString &datalogger, bool complete);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();

    DialogContext m_context;
    QString m_password;
    std::unique_ptr<WidgetProgressPanel> m_status;
    std::function<void(QWidget *)> m_inputHook;
    bool m_running = false;
};

} // namespace hx
