#pragma once

#include "datalogger/core/MemoryStatus.h"
#include "dialogs/DialogContext.h"
#include "dialogs/MainWindowDialog.h"

class QLabel;

namespace hx {
class DiskBar;
class RateChart;
} // namespace hx

namespace hx {

// Memory status: the disk the program runs on, how long the configured
// sampling takes to fill it, how long the datalogger runs without the PC and
// how many channels are used. Worked out again each time it is shown.
class TForm5 : public MainWindowDialog {
    Q_OBJECT
public:
    TForm5(const DialogContext &context, QWidget *mainWindow = nullptr);

    // Fixed labels Label1, Label3, Label5, Label7, Label9; their values in
    // Label2, Label4, Label6, Label8, Label10.
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10;
    DiskBar *diskBar;
    RateChart *rateChart;

    // "" or "PresetStrError" after the last showing.
    QString errorText() const { return m_errorText; }

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();

    ConfigDocument &m_doc;
    PlatformServices &m_platform;
    QString m_errorText;
};

} // namespace hx
