// The filter table (StringGrid3): its grid events, its row commands and
// Timer3. Filter table editing builds on these: it wires the remaining
// StringGrid3 hooks (onSelectCell, onKeyDown, onMouseDown, onMouseMove,
// onTopLeftChanged) in setupFilterTable() and extends the picker closer
// registered there with its own pickers (Panel3 with Travox2, ListBox2).
#include "app/Unit1.h"

#include "app/GridView.h"
#include "device/TTravox.h"
#include "document/ConfigDocument.h"

#include <QAction>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace hx {

void TForm1::setupFilterTable()
{
    auto button = [this](const char *name, const QString &caption, int w, int h) {
        auto *b = new QPushButton(caption, StringGrid3);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(w, h);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        return b;
    };
    Button11 = button("Button11", QStringLiteral("MIB"), 28, 16);
    Button9 = button("Button9", QStringLiteral("+"), 16, 16);
    Button10 = button("Button10", QStringLiteral("-"), 16, 16);
    ListBox2 = new QListWidget(StringGrid3);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->hide();
    Panel3 = new QFrame(StringGrid3);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::Box);
    Panel3->hide();
    Travox2 = new TTravox(m_network, Panel3);
    Travox2->setObjectName(QStringLiteral("Travox2"));

    // Close all pickers, the filter table's part: its pickers are closed
    // here once they exist; its "MIB" and "+" are hidden.
    addPickerCloser([this] {
        Button11->hide();
        Button9->hide();
    });
}

void TForm1::StringGrid3Enter()
{
    m_doc.copyBuffer.clear();
    Deletechannel1->setEnabled(false);
    Addchannel1->setEnabled(false);
    Deletefilter1->setEnabled(true);
    Addfilter1->setEnabled(true);
}

void TForm1::TabSheet2Show()
{
    StringGrid3->setFocus();
}

void TForm1::Timer3Timer()
{
    Timer3->stop();
    StringGrid3->setCell(m_doc.pickerAnchor.x(), m_doc.pickerAnchor.y());
}

void TForm1::Addfilter1Click()
{
    // Filter table editing.
}

void TForm1::Deletefilter1Click()
{
    // Filter table editing.
}

} // namespace hx
