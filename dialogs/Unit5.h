#pragma once

#include "dialogs/MainWindowDialog.h"

class QPushButton;

namespace hx {

// The memory status dialog. For now it shows and closes (enabling the main window
// again); its own content is still to come.
class TForm5 : public MainWindowDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget *mainWindow = nullptr);

    QPushButton *closeButton() const { return m_close; }

private:
    QPushButton *m_close;
};

} // namespace hx
