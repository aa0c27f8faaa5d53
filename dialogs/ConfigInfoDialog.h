#pragma once

#include "dialogs/MainWindowDialog.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace hx {

class ConfigDocument;

// The configuration-file information dialog: the file's base name, the
// comments (editable) and the last-edited date. OK keeps the comments,
// Cancel undoes the edits made since the dialog opened. Entering the comment
// box marks the document as changed, even without typing.
class TForm3 : public MainWindowDialog {
    Q_OBJECT
public:
    explicit TForm3(ConfigDocument &doc, QWidget *mainWindow = nullptr);

    // The file-name field; Open puts the full path it read here.
    void setFileNameField(const QString &text);

    bool commentsTouched() const { return m_touched; }

    QLineEdit *Edit1;
    QPlainTextEdit *Memo1;
    QLineEdit *Edit2;
    QPushButton *Button1;
    QPushButton *Button2;

public slots:
    void Button1Click(); // OK
    void Button2Click(); // Cancel
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void Memo1Enter();
    void showComments();
    QStringList memoLines() const;

    ConfigDocument &m_doc;
    bool m_touched = false;
    QStringList m_backup;
    int m_syncing = 0;
};

} // namespace hx
