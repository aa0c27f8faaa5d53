#pragma once

#include "dialogs/MainWindowDialog.h"

class QPushButton;

namespace hx {

// The master-reset dialog. For now it shows and closes (enabling the main window
// again); its own content is still to come.
class TForm6 : public MainWindowDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget *mainWindow = nullptr);

    QPushButton *closeButton() const { return m_close; }

private:
    QPushButton *m_close;
};

} // namespace hx
