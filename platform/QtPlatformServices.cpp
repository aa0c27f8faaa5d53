#include "platform/QtPlatformServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QStorageInfo>
#include <QThread>
#include <QUrl>
#include <QWidget>

namespace hx {

QtPlatformServices::QtPlatformServices(QObject *parent) : QObject(parent)
{
    m_clock.start();
}

static QString appTitle()
{
    return QStringLiteral("HarvexConfig 1.0");
}

QWidget *QtPlatformServices::boxParent() const
{
    // A box over a box, or a dialog that takes input: its box goes on top of
    // it. A window hidden or disabled meanwhile (a dialog closed before its
    // failure is shown, the main window under a dialog) owns none.
    for (QWidget *w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w && w->isVisible() && w->isEnabled())
            return w;
    return m_parent;
}

Answer QtPlatformServices::warningYesNo(const QString &text)
{
    auto r = QMessageBox::warning(boxParent(), appTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer QtPlatformServices::warningYesNoDetails(const QString &text, const QString &details)
{
    QMessageBox box(QMessageBox::Warning, appTitle(), text, QMessageBox::Yes | QMessageBox::No, boxParent());
    box.setDefaultButton(QMessageBox::Yes);
    box.setDetailedText(details);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer QtPlatformServices::warningYesNoCancel(const QString &text)
{
    auto r = QMessageBox::warning(boxParent(), appTitle(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (r == QMessageBox::Yes)
        return Answer::Yes;
    if (r == QMessageBox::No)
        return Answer::No;
    return Answer::Cancel;
}

void QtPlatformServices::error(const QString &text)
{
    QMessageBox::critical(boxParent(), appTitle(), text, QMessageBox::Ok);
}

void QtPlatformServices::information(const QString &text)
{
    QMessageBox::information(boxParent(), appTitle(), text, QMessageBox::Ok);
}

void QtPlatformServices::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, appTitle(), text, QMessageBox::Ok, boxParent());
    box.exec();
}

QString QtPlatformServices::toQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const int paren = desc.lastIndexOf(QLatin1Char('('));
        if (paren > 0)
            desc = desc.left(paren).trimmed();
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (p == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            for (const QString &v : {p, p.toLower(), p.toUpper()})
                if (!patterns.contains(v))
                    patterns << v;
        }
        out << desc + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QString QtPlatformServices::openFileName(const QString &title, const QString &filter)
{
    // The dialog hands over the name as typed, whether a file of that name
    // exists or not: the program adds its default extension and reports a
    // missing file itself. Open dialogs of the desktop refuse such names.
    QFileDialog dialog(boxParent(), title, QString(), toQtFilter(filter));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString QtPlatformServices::saveFileName(const QString &title, const QString &filter)
{
    // The program asks its own overwrite question after the default extension.
    return QFileDialog::getSaveFileName(boxParent(), title, QString(), toQtFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

bool QtPlatformServices::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_sleeping)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride: {
        // Input reaches the top-level window object first, which hands it on
        // to a widget: the widget's event is the one to judge.
        if (!watched->isWidgetType())
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (m_allowed && w && (w == m_allowed || m_allowed->isAncestorOf(w)))
            return false;
        return true;
    }
    case QEvent::Close: return true; // no window closes in the middle of a device operation
    default: return false;
    }
}

void QtPlatformServices::sleepMs(int ms)
{
    QElapsedTimer t;
    t.start();
    const bool nested = m_sleeping;
    if (!nested) {
        m_sleeping = true;
        qApp->installEventFilter(this);
    }
    do {
        // Keep the windows painted; user input only reaches the allowed widget.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 left = ms - t.elapsed();
        if (left > 0)
            QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 5)));
    } while (t.elapsed() < ms);
    if (!nested) {
        qApp->removeEventFilter(this);
        m_sleeping = false;
    }
}

qint64 QtPlatformServices::nowMs() const
{
    return m_clock.elapsed();
}

QDate QtPlatformServices::today() const
{
    return QDate::currentDate();
}

QString QtPlatformServices::shortDateFormat() const
{
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

DiskSpace QtPlatformServices::diskSpace() const
{
    QStorageInfo info(QDir::currentPath());
    DiskSpace d;
    d.valid = info.isValid() && info.isReady();
    d.freeBytes = info.bytesAvailable();
    d.totalBytes = info.bytesTotal();
    return d;
}

bool QtPlatformServices::openUrl(const QString &url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

} // namespace hx
