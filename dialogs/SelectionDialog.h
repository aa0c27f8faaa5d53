#pragma once

#include "datalogger/DataloggerEnv.h"
#include "dialogs/DialogContext.h"
#include "dialogs/MainWindowDialog.h"

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hx {

class DeviceObjectServer;
class TTravox;
class WidgetProgressPanel;

// The datalogger selection dialog. In selection mode (Select Datalogger, and
// the main window's first paint) the user names a datalogger in Edit1, typed
// or picked in the object browser under "MIB"; OK checks that it is one,
// probes its channels and searches it for configurations. When it holds
// any, the upload panel offers to load them; its OK selects the datalogger
// whatever the choice. In load mode (Load configurations from datalogger)
// the dialog opens on the upload panel for the datalogger already selected.
//
// The dialog owns the shared device object server instance that the search
// and the loaders use, for the whole run. It has no close box: OK or Cancel
// of its panels close it.
class TForm4 : public MainWindowDialog {
    Q_OBJECT
public:
    TForm4(const DialogContext &context, QWidget *mainWindow = nullptr);
    ~TForm4() override;

    // The mode flag: the next show step opens the upload panel (load mode)
    // instead of the selection panel. The show step clears it.
    void setLoadMode(bool on) { m_loadMode = on; }
    bool loadMode() const { return m_loadMode; }

    // Run before the upload panel's OK loads configurations into the tables:
    // the main window closes its pickers and asks the save question there.
    // False (Cancel) leaves the document and the selection as they were.
    void setBeforeLoad(std::function<bool()> hook) { m_beforeLoad = std::move(hook); }
    // Runs after a load of configurations, whether or not it completed.
    void setAfterLoad(std::function<void()> hook) { m_afterLoad = std::move(hook); }

    // The shared server instance (null if it could not be created).
    DeviceObjectServer *server() const { return m_server.get(); }

    // The show step: runs whenever the dialog is shown, and again after a
    // type error or the upload panel's hidden Cancel.
    void FormShow();

    // Components ------------------------------------------------------------
    QFrame *Panel2;       // selection panel
    QLabel *Label2;       // file name
    QLineEdit *Edit1;     // datalogger PhysId
    QPushButton *Button5; // "MIB"
    QPushButton *Button1; // OK
    QPushButton *Button2; // Cancel
    QFrame *Panel3;       // browser panel
    TTravox *Travox1;
    QFrame *Panel1; // upload panel
    QLabel *Label4; // "Predefined configurations found!!"
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QRadioButton *RadioButton4;
    QPushButton *Button3; // OK
    QPushButton *Button4; // hidden Cancel: back to the show step
    QFrame *Panel4;       // loading notice
    QLabel *Label6;

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Travox1Click();
    void Travox1KeyDown(int key);
    void reject() override;

signals:
    // A selection or a load of configurations ended (not for "NONE" and not
    // for Cancel, which change nothing): for the operation log and the
    // status bar.
    void operationEnded(const QString &operation, const QString &datalogger, const QString &outcome);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void createSelectionPanel();
    void createBrowserPanel();
    void createUploadPanel();
    void createLoadingNotice();
    void setHeight(int height);
    void closeBrowser();
    void placeButtons();
    void setCaption(const QString &caption);
    bool ensureServer(const QString &errorTag);
    void closeBeforeMessage();
    void dropPendingSelection();

    DataloggerEnv m_env;
    const NetworkDescription *m_network;
    std::function<bool()> m_beforeLoad;
    std::function<void()> m_afterLoad;
    std::unique_ptr<DeviceObjectServer> m_server;
    std::unique_ptr<WidgetProgressPanel> m_notice;
    bool m_loadMode = false;
    // The upload panel shows after OK on the selection panel (not in load
    // mode): its OK completes a selection.
    bool m_uploadSelects = false;
    // While the upload panel offers the configurations of a datalogger not
    // yet selected, the capacity is that datalogger's: this is the capacity
    // of the datalogger still selected, restored unless its OK selects the
    // new one.
    std::optional<int> m_capacityOfSelected;
};

} // namespace hx
