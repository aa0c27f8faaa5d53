#include "dialogs/Unit6.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace hx {

TForm6::TForm6(QWidget *mainWindow)
    : MainWindowDialog(mainWindow)
    , m_close(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("MasterReset"));
    m_close->setObjectName(QStringLiteral("CloseButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_close, 0, Qt::AlignRight);
    resize(320, 200);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace hx
