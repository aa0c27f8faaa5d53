/*
 * Runs the headless check mode. A plain scan of argv decides whether to take over at all. If it
 * does, a QCoreApplication and a QCommandLineParser read the real options, and each FILE is loaded
 * with ConfigFile::load and passed to collectTableProblems. In text mode, problems go to stdout
 * and load errors and warnings to stderr. With --json, every file's result is gathered into one
 * indented document printed at the end. The returned status is the worst outcome seen, where
 * Unreadable outranks ProblemFound, which outranks Valid.
 */
#include "app/CheckCommand.h"

#include "datalogger/core/Validation.h"
#include "document/ConfigDocument.h"
#include "document/ConfigFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstring>

namespace hx {

namespace {

// Gives the table name used in both output forms. Filters and Channels have their own names, and
// every other value prints as comments.
QString tableName(ValidationIssue::Where where)
{
    switch (where) {
    case ValidationIssue::Where::Filters: return QStringLiteral("filters");
    case ValidationIssue::Where::Channels: return QStringLiteral("channels");
    default: return QStringLiteral("comments");
    }
}

// The codes are ordered so that a worse outcome has a higher number, and the file loop below never
// lowers status once it has left Valid.
enum Exit { Valid = 0, ProblemFound = 1, Unreadable = 2 };

} // namespace

std::optional<int> runCheckCommand(int argc, char **argv)
{
    // An exact strcmp on the raw argv, before any Qt object exists, so the window start pays
    // nothing for this check. Only the spelling --check triggers the mode.
    bool asked = false;
    for (int i = 1; i < argc && !asked; ++i)
        asked = std::strcmp(argv[i], "--check") == 0;
    if (!asked)
        return std::nullopt;

    // A core application only: no display is needed.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("HarvexConfig"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Checks configuration files as \"Check configuration\" does."));
    parser.addHelpOption();
    const QCommandLineOption check(QStringLiteral("check"), QStringLiteral("Check the files and exit."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print the result as JSON."));
    parser.addOption(check);
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Configuration files to check."),
                                 QStringLiteral("FILE..."));
    // A parse failure, such as an unknown option or an option missing its value, prints the reason
    // and the full help on stderr and exits with 2.
    if (!parser.parse(QCoreApplication::arguments())) {
        err << parser.errorText() << '\n' << parser.helpText();
        return Unreadable;
    }
    // help-all is checked by name because addHelpOption registers it together with help. Either
    // one prints the help and returns 0 without checking any file.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        out << parser.helpText();
        return Valid;
    }
    const QStringList files = parser.positionalArguments();
    // With --check but no file, the run ends as unreadable rather than as an empty success.
    if (files.isEmpty()) {
        err << "No file to check.\n" << parser.helpText();
        return Unreadable;
    }

    int status = Valid;
    QJsonArray results;
    for (const QString &path : files) {
        ConfigDocument doc;
        QString error, incomplete;
        // Each file gets its own result object starting with its path, so the JSON keeps the
        // command-line order and a file that failed to load still appears.
        QJsonObject result {{QStringLiteral("file"), path}};
        // A file that cannot be read sets status to Unreadable and is skipped. Its error goes into
        // the JSON result, or to stderr in text mode, and no checks run on it.
        if (!ConfigFile::load(doc, path, &error, &incomplete)) {
            status = Unreadable;
            result.insert(QStringLiteral("error"), error);
            if (!parser.isSet(json))
                err << path << ": " << error << '\n';
            results.append(result);
            continue;
        }
        // A load that succeeded but reported something incomplete still goes on to the checks. The
        // note is only a warning and does not change the exit status.
        if (!incomplete.isEmpty()) {
            result.insert(QStringLiteral("warning"), incomplete);
            if (!parser.isSet(json))
                err << path << ": warning: " << incomplete << '\n';
        }
        // No datalogger, so no capacity: the checks of "Check configuration"
        // without the channel count.
        const QList<ValidationIssue> problems = collectTableProblems(doc, false);
        // In text mode each problem is printed at once and this array stays empty. It only carries
        // content into the JSON document.
        QJsonArray list;
        for (const ValidationIssue &p : problems) {
            if (parser.isSet(json))
                list.append(QJsonObject {{QStringLiteral("table"), tableName(p.where)},
                                         {QStringLiteral("row"), p.row},
                                         {QStringLiteral("column"), p.col},
                                         {QStringLiteral("message"), p.message}});
            else
                out << path << ':' << tableName(p.where) << ':' << p.row << ':' << p.col << ": " << p.message << '\n';
        }
        // Only a Valid status is raised to ProblemFound, so an earlier unreadable file keeps the
        // exit at 2. For example, file A unreadable and file B with two problems end with status
        // 2.
        if (!problems.isEmpty() && status == Valid)
            status = ProblemFound;
        result.insert(QStringLiteral("problems"), list);
        results.append(result);
    }
    // The JSON is written once, after every file, and carries the same status the function
    // returns.
    if (parser.isSet(json))
        out << QJsonDocument(QJsonObject {{QStringLiteral("files"), results}, {QStringLiteral("status"), status}})
                   .toJson(QJsonDocument::Indented);
    return status;
}

} // namespace hx
