/*
 * Dialog that shows a configuration document's base file name and last-edited date read-only, with
 * its comment lines editable and kept live in the document. Typing in the comment box writes its
 * lines into the document and marks it changed, and a commentsChanged from the document reloads
 * the box. m_syncing counts the writes in progress, so neither direction echoes the other. Each
 * non-spontaneous show backs up the comments, and reject writes that backup back if the box was
 * entered.
 */
#include "dialogs/ConfigInfoDialog.h"

#include "document/ConfigDocument.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace hx {

TForm3::TForm3(ConfigDocument &doc, QWidget *mainWindow) : MainWindowDialog(mainWindow), m_doc(doc)
{
    setObjectName(QStringLiteral("Form3"));
    // Fixed border, no system menu and no close button: OK or Cancel close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Config-file info"));
    setFixedSize(392, 305);

    auto label = [this](const QString &text, int x, int y) {
        auto *l = new QLabel(text, this);
        l->move(x, y);
        return l;
    };
    label(QStringLiteral("Config-file name: "), 16, 18);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(120, 14, 256, 22);

    label(QStringLiteral("Comments: "), 16, 48);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(16, 66, 360, 150);
    Memo1->installEventFilter(this);
    // Tab goes on to OK: Enter makes new lines here, and Escape cancels.
    Memo1->setTabChangesFocus(true);

    label(QStringLiteral("Last edited: "), 16, 230);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(120, 226, 120, 22);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(216, 264, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(301, 264, 75, 25);
    // Tab order runs OK, Cancel, then the comment box.
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Memo1);

    Edit1->clear();
    Edit2->clear();
    Memo1->clear();
    // Both fields are display-only; FormShow fills them on each showing.
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    m_touched = false;

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    // The comment box holds the document's comments while the user types.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        // Skipped while showComments is loading the box, or the reload would be written straight
        // back into the document.
        if (m_syncing)
            return;
        ++m_syncing;
        m_doc.setComments(memoLines());
        m_doc.markChanged();
        --m_syncing;
    });
    connect(&m_doc, &ConfigDocument::commentsChanged, this, [this] {
        if (!m_syncing)
            showComments();
    });
    showComments();
}

void TForm3::setFileNameField(const QString &text)
{
    Edit1->setText(text);
}

// Empty text gives no lines rather than one empty line. A trailing empty line is dropped only when
// there is more than one line, so "a\nb\n" gives a and b, and "\n" gives one empty line.
QStringList TForm3::memoLines() const
{
    const QString text = Memo1->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // the line the caret sits on after a last Enter
    return lines;
}

void TForm3::showComments()
{
    ++m_syncing;
    Memo1->setPlainText(m_doc.comments().join(QLatin1Char('\n')));
    --m_syncing;
}

void TForm3::FormShow()
{
    Edit1->setText(ConfigDocument::baseName(m_doc.fileName()));
    Edit2->setText(m_doc.lastEdited());
    showComments();
    // The backup is taken after the box is reloaded, so it holds the comments as they stand when
    // the dialog opens.
    m_backup = m_doc.comments();
    m_touched = false;
    Button1->setFocus();
}

// Runs on focus-in from eventFilter, so entering the box alone marks the document changed and arms
// the restore in reject.
void TForm3::Memo1Enter()
{
    m_touched = true;
    m_doc.markChanged();
}

void TForm3::Button1Click()
{
    accept();
}

void TForm3::Button2Click()
{
    reject();
}

void TForm3::reject()
{
    // Cancel, Escape and closing by the window system all undo the edits.
    if (m_touched)
        m_doc.setComments(m_backup);
    QDialog::reject();
}

void TForm3::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    MainWindowDialog::showEvent(event);
}

void TForm3::hideEvent(QHideEvent *event)
{
    // A spontaneous hide, such as minimising, keeps the backup, so a later Cancel still restores
    // it.
    if (!event->spontaneous())
        m_backup.clear();
    MainWindowDialog::hideEvent(event);
}

bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo1 && event->type() == QEvent::FocusIn)
        Memo1Enter();
    return MainWindowDialog::eventFilter(watched, event);
}

} // namespace hx
