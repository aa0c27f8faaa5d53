#include "dialogs/Unit5.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace hx {

TForm5::TForm5(QWidget *mainWindow)
    : MainWindowDialog(mainWindow)
    , m_close(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Memory status"));
    m_close->setObjectName(QStringLiteral("CloseButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_close, 0, Qt::AlignRight);
    resize(320, 200);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace hx
