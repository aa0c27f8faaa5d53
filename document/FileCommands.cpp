/*
 * Carries out the File menu commands on a ConfigDocument. New, Open, opening a dropped path, Save
 * and Save As each run closeAllPickers first when it is set; New and both opens then ask the save
 * question before anything is replaced. readFile sets the file name, the saved flag and the title
 * around ConfigFile::load. writeTo saves through ConfigFile::save, stamped with today's date in
 * the platform's short date format, and sets the saved flag from the outcome. The fileRead and
 * documentReplaced hooks tell the window about a read and about any replacement of the document's
 * content.
 */
#include "document/FileCommands.h"

#include "document/ConfigDocument.h"
#include "document/ConfigFile.h"
#include "platform/PlatformServices.h"

#include <QFileInfo>

namespace hx {

FileCommands::FileCommands(ConfigDocument &doc, PlatformServices &platform) : m_doc(doc), m_platform(platform) {}

QString FileCommands::withDefaultExtension(const QString &path)
{
    // For example, "setup" is shorter than 14 characters and becomes "setup.configuration", while
    // "a/old.configuration" has its full stop 14 characters from the end and is kept.
    const qsizetype tail = Extension.size(); // 14
    if (path.size() >= tail && path.at(path.size() - tail) == QLatin1Char('.'))
        return path;
    return path + Extension;
}

bool FileCommands::saveQuestion()
{
    if (m_doc.saved())
        return true;
    switch (m_platform.warningYesNoCancel(SaveQuestion)) {
    // save() may fall through to Save As, which the user can cancel; the saved flag then stays
    // false and the command stops.
    case Answer::Yes: save(); return m_doc.saved();
    case Answer::No: return true;
    default: return false;
    }
}

void FileCommands::newFile()
{
    if (closeAllPickers)
        closeAllPickers();
    if (!saveQuestion())
        return;
    m_doc.newConfiguration();
    if (documentReplaced)
        documentReplaced();
}

void FileCommands::open()
{
    if (closeAllPickers)
        closeAllPickers();
    if (!saveQuestion())
        return;
    const QString chosen = m_platform.openFileName(OpenTitle, Filter);
    if (chosen.isEmpty())
        return;
    readFile(chosen);
}

void FileCommands::openPath(const QString &path)
{
    if (closeAllPickers)
        closeAllPickers();
    if (!saveQuestion())
        return;
    readFile(path);
}

void FileCommands::readFile(const QString &chosenPath)
{
    // The extension is added on open too, so choosing "setup" opens "setup.configuration", and the
    // existence check applies to that path.
    const QString path = withDefaultExtension(chosenPath);
    if (!QFileInfo::exists(path)) {
        m_platform.error(NotExist + path);
        return;
    }
    if (const QString kind = ConfigFile::otherKindOfFile(path); !kind.isEmpty()) {
        m_platform.error(QStringLiteral("\"%1\" is %2, not a configuration file.").arg(path, kind));
        return;
    }
    // The name, the saved flag and the title are set before loading; after a failed load only the
    // name and the flag are undone below.
    m_doc.setFileName(path);
    m_doc.setSaved(true);
    m_doc.rebuildTitle();
    QString error;
    QString incomplete;
    // The load can fail after part of the document was already replaced, and it can succeed with a
    // non-empty incomplete note about what the file lacked.
    const bool ok = ConfigFile::load(m_doc, path, &error, &incomplete);
    if (!ok) {
        m_platform.error(error);
        m_doc.setFileName(DocText::Untitled); // the title keeps the opened path
        // Part of the document was replaced: it is no longer what any file holds.
        m_doc.setSaved(false);
        if (documentReplaced)
            documentReplaced();
        return;
    }
    // fileRead runs only after a successful load, and before the incomplete warning is shown.
    if (fileRead)
        fileRead(path);
    if (!incomplete.isEmpty()) {
        // What the file lacked is gone from the document too: a Save must not pass over it.
        m_doc.setSaved(false);
        m_platform.error(QStringLiteral("\"%1\": %2").arg(path, incomplete));
    }
    if (documentReplaced)
        documentReplaced();
}

bool FileCommands::writeTo(const QString &path)
{
    QString error;
    const QString date = ConfigFile::dateText(m_platform.today(), m_platform.shortDateFormat());
    if (!ConfigFile::save(m_doc, path, date, &error)) {
        m_platform.error(error);
        // A failed write clears the saved flag even when it was set before, so the save question
        // is asked again later.
        m_doc.setSaved(false);
        return false;
    }
    m_doc.setSaved(true);
    return true;
}

void FileCommands::save()
{
    if (closeAllPickers)
        closeAllPickers();
    const QString name = m_doc.fileName();
    // After a failed load the name is Untitled, so Save asks for a new name instead of overwriting
    // the file that failed to load.
    if (name.isEmpty() || name == DocText::Untitled) {
        saveAs();
        return;
    }
    writeTo(name);
}

void FileCommands::saveAs()
{
    // Answering No to the replace question starts over with a new dialog.
    for (;;) {
        if (closeAllPickers)
            closeAllPickers();
        const QString chosen = m_platform.saveFileName(SaveAsTitle, Filter);
        if (chosen.isEmpty())
            return;
        const QString path = withDefaultExtension(chosen);
        if (QFileInfo::exists(path) && m_platform.warningYesNo(ReplaceQuestion) != Answer::Yes)
            continue;
        // On a failed write the old name and title stay as they were, so a later Save still goes
        // to the old file.
        if (!writeTo(path))
            return;
        m_doc.setFileName(path);
        m_doc.rebuildTitle();
        return;
    }
}

} // namespace hx
