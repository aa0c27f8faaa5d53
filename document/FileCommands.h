#pragma once

#include <QString>
#include <functional>

namespace hx {

class ConfigDocument;
class PlatformServices;

// The File menu: New, Open, Save, Save As and the save question, moving the
// configuration document to and from ".configuration" files. Every question
// and file dialog goes through the platform services; the window supplies
// the hooks that close the in-cell pickers and fill the information dialog.
class FileCommands {
public:
    FileCommands(ConfigDocument &doc, PlatformServices &platform);

    static inline const QString Filter =
        QStringLiteral("Config files (*.configuration)|*.CONFIGURATION|All files (*.*)|*.*");
    static inline const QString OpenTitle = QStringLiteral("Open Config-file");
    static inline const QString SaveAsTitle = QStringLiteral("Save Config-file As");
    static inline const QString Extension = QStringLiteral(".configuration");
    static inline const QString SaveQuestion =
        QStringLiteral("The config-file has changed, do you want to save the changes?");
    static inline const QString ReplaceQuestion = QStringLiteral("File already exist! Replace?");
    static inline const QString NotExist = QStringLiteral("The file does not exist! - ");

    // Run first by every command: closes the pickers of both tables.
    std::function<void()> closeAllPickers;
    // After a file was read: the full path for the information dialog.
    std::function<void(const QString &path)> fileRead;
    // After New, and after Open replaced the document (in full or in part).
    std::function<void()> documentReplaced;

    // ".configuration" is appended unless the fourteenth character from the
    // end is a full stop (a path ending in any fourteen-character tail that
    // starts with a full stop is kept as it is).
    static QString withDefaultExtension(const QString &path);

    // Asked only while the saved flag is false. Yes saves (going on only if
    // that worked), No goes on, Cancel stops. Returns whether to go on.
    bool saveQuestion();

    void newFile();
    void open();
    // Opens a known path (a file dropped on the window): the Open command
    // after its dialog, save question included.
    void openPath(const QString &path);
    void save();
    void saveAs();

private:
    void readFile(const QString &chosenPath);
    bool writeTo(const QString &path);

    ConfigDocument &m_doc;
    PlatformServices &m_platform;
};

} // namespace hx
