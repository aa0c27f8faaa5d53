/*
 * Builds the About dialog, 320 by 200 at first, with an OK button alone at the bottom right below
 * a stretch; clicking it accepts and closes the dialog.
 */
#include "dialogs/Unit2.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace hx {

TForm2::TForm2(QWidget *mainWindow)
    : MainWindowDialog(mainWindow)
    , m_close(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About"));
    m_close->setObjectName(QStringLiteral("CloseButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_close, 0, Qt::AlignRight);
    resize(320, 200);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace hx
