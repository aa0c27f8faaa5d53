// The keyboard of the menus: a mnemonic on every menu and item (Alt+letter,
// and the letter inside an open menu), F10 for the menu bar, and the
// shortcuts of the datalogger commands.
#include "app/MainWindow.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>

namespace hx {

namespace {

// Captions with their mnemonic, by object name. The visible text stays the
// caption; a caption that has changed since is given a letter of its own.
// Within one menu no letter is used twice.
const QHash<QString, QString> &mnemonicCaptions()
{
    static const QHash<QString, QString> captions {
        {QStringLiteral("File1"), QStringLiteral("&File")},
        {QStringLiteral("New1"), QStringLiteral("&New")},
        {QStringLiteral("Open1"), QStringLiteral("&Open")},
        {QStringLiteral("Save1"), QStringLiteral("&Save")},
        {QStringLiteral("SaveAs1"), QStringLiteral("Save &As")},
        {QStringLiteral("ConfigfileInfo1"), QStringLiteral("Config-file &Info")},
        {QStringLiteral("ExportchannelsasCSV1"), QStringLiteral("Export &channels as CSV")},
        {QStringLiteral("ExportfiltersasCSV1"), QStringLiteral("Export &filters as CSV")},
        {QStringLiteral("ImportchannelsfromCSV1"), QStringLiteral("Import c&hannels from CSV")},
        {QStringLiteral("ImportfiltersfromCSV1"), QStringLiteral("Import fi&lters from CSV")},
        {QStringLiteral("Edit1"), QStringLiteral("&Edit")},
        {QStringLiteral("Deletechannel1"), QStringLiteral("&Delete channel-row (delete)")},
        {QStringLiteral("Addchannel1"), QStringLiteral("&Add channel-row (insert)")},
        {QStringLiteral("Deletefilter1"), QStringLiteral("Delete &filter-row (delete)")},
        {QStringLiteral("Addfilter1"), QStringLiteral("Add fil&ter-row (insert)")},
        {QStringLiteral("Datalogger1"), QStringLiteral("&Datalogger")},
        {QStringLiteral("Selectcontroller1"), QStringLiteral("&Select Datalogger")},
        {QStringLiteral("Comparewithdatalogger1"), QStringLiteral("C&ompare with datalogger")},
        {QStringLiteral("Storedatatodatalogger1"), QStringLiteral("S&tore configurations to datalogger")},
        {QStringLiteral("Checkconfiguration1"), QStringLiteral("&Check configuration")},
        {QStringLiteral("Loadconfigurationsfromdatalogger1"), QStringLiteral("&Load configurations from datalogger")},
        {QStringLiteral("Loaddatafromdatalogger1"), QStringLiteral("Load &data from datalogger")},
        {QStringLiteral("Refreshdataevery1"), QStringLiteral("&Refresh data every")},
        {QStringLiteral("Refreshoff1"), QStringLiteral("&Off")},
        {QStringLiteral("Refresh1s1"), QStringLiteral("&1 s")},
        {QStringLiteral("Refresh5s1"), QStringLiteral("&5 s")},
        {QStringLiteral("Refresh10s1"), QStringLiteral("1&0 s")},
        {QStringLiteral("MasterReset1"), QStringLiteral("&MasterReset")},
        {QStringLiteral("Memory1"), QStringLiteral("&Memory")},
        {QStringLiteral("Memorystatus1"), QStringLiteral("&Memory status")},
        {QStringLiteral("Help1"), QStringLiteral("&Help")},
        {QStringLiteral("About1"), QStringLiteral("&About")},
        {QStringLiteral("Help2"), QStringLiteral("&Help")},
    };
    return captions;
}

// Shortcuts of the commands engineers run over and over. F8 is kept for
// "Compare with datalogger", between Check (F7) and Store (F9).
const QHash<QString, QKeySequence> &commandShortcuts()
{
    static const QHash<QString, QKeySequence> keys {
        {QStringLiteral("Loaddatafromdatalogger1"), QKeySequence(Qt::Key_F5)},
        {QStringLiteral("Checkconfiguration1"), QKeySequence(Qt::Key_F7)},
        {QStringLiteral("Comparewithdatalogger1"), QKeySequence(Qt::Key_F8)},
        {QStringLiteral("Storedatatodatalogger1"), QKeySequence(Qt::Key_F9)},
        {QStringLiteral("Memorystatus1"), QKeySequence(Qt::CTRL | Qt::Key_M)},
    };
    return keys;
}

QString withoutMnemonic(QString text)
{
    // "&&" is a literal ampersand; a single '&' marks the letter.
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The letter after a single '&', lower case; a null QChar when there is none.
QChar mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return QChar();
}

// The item (the menu's own action for a submenu) a mnemonic: its letter from
// the table, or else the first free one, word starts before other letters.
void giveMnemonic(QAction *action, QSet<QChar> &used)
{
    const QString text = action->text();
    if (text.isEmpty() || action->isSeparator())
        return;
    const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
    QChar letter = mnemonicOf(text);
    if (letter.isNull()) {
        const QString preferred = mnemonicCaptions().value(name);
        const QChar wanted = mnemonicOf(preferred);
        if (!preferred.isEmpty() && withoutMnemonic(preferred) == text && !used.contains(wanted)) {
            action->setText(preferred);
            letter = wanted;
        }
    }
    if (letter.isNull()) {
        QList<qsizetype> candidates;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text.at(i).isLetterOrNumber() && (i == 0 || !text.at(i - 1).isLetterOrNumber()))
                candidates << i;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text.at(i).isLetterOrNumber() && !candidates.contains(i))
                candidates << i;
        for (qsizetype i : candidates) {
            if (used.contains(text.at(i).toLower()))
                continue;
            QString marked = text;
            marked.replace(QLatin1String("&"), QLatin1String("&&"));
            // Ampersands before i were doubled: find the same letter again.
            const qsizetype shift = text.left(i).count(QLatin1Char('&'));
            marked.insert(i + shift, QLatin1Char('&'));
            action->setText(marked);
            letter = text.at(i).toLower();
            break;
        }
    }
    if (!letter.isNull())
        used.insert(letter);
}

void giveMnemonics(const QList<QAction *> &actions)
{
    QSet<QChar> used;
    // Letters already marked are kept: take them first.
    for (QAction *a : actions)
        if (const QChar c = mnemonicOf(a->text()); !c.isNull() && !a->isSeparator())
            used.insert(c);
    for (QAction *a : actions) {
        giveMnemonic(a, used);
        if (QMenu *sub = a->menu())
            giveMnemonics(sub->actions());
    }
}

} // namespace

void TForm1::createKeyboard()
{
    const QList<QAction *> menus = menuBar()->actions();
    giveMnemonics(menus);

    const auto &keys = commandShortcuts();
    for (QAction *a : findChildren<QAction *>())
        if (const auto k = keys.constFind(a->objectName()); k != keys.cend())
            a->setShortcut(*k);

    // F10 opens the first menu, as on other desktops.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menuKey->setObjectName(QStringLiteral("MenuKey1"));
    connect(menuKey, &QShortcut::activated, this, [this] {
        const QList<QAction *> top = menuBar()->actions();
        if (!top.isEmpty())
            menuBar()->setActiveAction(top.first());
    });
}

} // namespace hx
