/*
 * Parses the window program's command line into the CommandLine fields: the network file, the
 * device-server mode, an optional configuration file, and the help and version flags. A fresh
 * QCommandLineParser is built on every parse() call. The help text is captured before parsing so
 * it is available even when parsing fails. Because parse() may run before QApplication has removed
 * Qt's own options, an unknown option is checked against a fixed list of Qt option names, and
 * mayBeQtOption tells the caller to parse again later instead of failing at once.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>

namespace hx {

namespace {

// The options that QApplication (and its display plugin) take out of the
// command line.
const QStringList &qtOptionNames()
{
    // A function-local static built on first use and shared by every call. Names are stored
    // without dashes, matching what holdsQtOption strips off.
    static const QStringList names {
        QStringLiteral("platform"),
        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),
        QStringLiteral("session"),
        QStringLiteral("qmljsdebugger"),
        QStringLiteral("style"),
        QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),
        QStringLiteral("display"),
        QStringLiteral("geometry"),
        QStringLiteral("title"),
        QStringLiteral("icon"),
        QStringLiteral("name"),
        QStringLiteral("visual"),
        QStringLiteral("ncols"),
        QStringLiteral("cmap"),
        QStringLiteral("nograb"),
        QStringLiteral("dograb"),
        QStringLiteral("testability"),
    };
    return names;
}

// Scans the arguments after the program name, up to a bare --, for a dash argument naming one of
// those options. For example, -platform=xcb and --style both match, while a file name or the value
// xcb in "-platform xcb" is skipped because it does not start with a dash.
bool holdsQtOption(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--"))
            break;
        if (!a.startsWith(QLatin1Char('-')))
            continue;
        // Strips one or two leading dashes and cuts at the first '=', so --style=fusion gives
        // style and -reverse gives reverse.
        const QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
        if (qtOptionNames().contains(name))
            return true;
    }
    return false;
}

// Appended to the help text only for --help-all, because the parser itself does not list the
// options QApplication takes.
const char kQtOptionsHelp[] = "\nQt's own options (also with two dashes):\n"
                              "  -platform <name[:options]>   The platform plugin (xcb, wayland, offscreen, ...).\n"
                              "  -platformpluginpath <path>   Where the platform plugins are.\n"
                              "  -platformtheme <theme>       The platform theme.\n"
                              "  -plugin <plugin>             An additional plugin to load (may be repeated).\n"
                              "  -display <display>           The X display (xcb).\n"
                              "  -qwindowgeometry <geometry>  The main window's geometry, e.g. 1200x800+50+50.\n"
                              "  -qwindowicon <icon>          The default window icon.\n"
                              "  -qwindowtitle <title>        The title of the first window.\n"
                              "  -style <style>               The widget style (e.g. fusion).\n"
                              "  -stylesheet <file>           A style sheet for the widgets.\n"
                              "  -reverse                     Lays the windows out right to left.\n"
                              "  -session <session>           Restores the program from an earlier session.\n";

} // namespace

bool CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Configures the dataloggers of a controller network.\n"
                       "HarvexConfig --check [--json] FILE... checks configuration files without a window\n"
                       "(exit status 0 valid, 1 a problem found, 2 a file not read)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QString helpAll = QStringLiteral("help-all"); // added with --help
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption network(QStringLiteral("network"),
                                     QStringLiteral("The network description (JSON) for the embedded simulator."),
                                     QStringLiteral("file"));
    const QCommandLineOption server(
        QStringLiteral("device-server"),
        QStringLiteral("The device object server: dbus (the service \"ORVA.PRO\" on the session bus), embedded "
                       "(the simulator in the program) or auto (the service if it runs, else embedded; the default)."),
        QStringLiteral("dbus|embedded|auto"), QStringLiteral("auto"));
    parser.addOption(network);
    parser.addOption(server);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A .configuration file to open."),
                                 QStringLiteral("[file]"));
    // Taken before parse() so that helpText() is filled even when the command line fails.
    m_helpText = parser.helpText();

    // Reset on every call, so a second parse after QApplication took its options out starts
    // without the first failure.
    m_error.clear();
    m_mayBeQtOption = false;
    if (!parser.parse(arguments)) {
        m_error = parser.errorText();
        // Set only when the parser found unknown options and the raw arguments also hold a Qt
        // option name. An unknown --foo on its own stays a plain error.
        m_mayBeQtOption = !parser.unknownOptionNames().isEmpty() && holdsQtOption(arguments);
        return false;
    }
    m_help = parser.isSet(help) || parser.isSet(helpAll);
    if (parser.isSet(helpAll))
        m_helpText += QLatin1String(kQtOptionsHelp);
    m_version = parser.isSet(version);
    m_network = parser.value(network);
    // Compared without case, so DBus or EMBEDDED also work, while the error message quotes the
    // value as typed.
    const QString mode = parser.value(server).toLower();
    if (mode == QLatin1String("dbus")) {
        m_deviceServer = DeviceServer::DBus;
    } else if (mode == QLatin1String("embedded")) {
        m_deviceServer = DeviceServer::Embedded;
    } else if (mode == QLatin1String("auto")) {
        m_deviceServer = DeviceServer::Auto;
    } else {
        m_error = QStringLiteral("Unknown device server '%1': use dbus, embedded or auto.").arg(parser.value(server));
        return false;
    }
    // --network with an empty value, as in --network=, is refused. Without the option at all,
    // m_network stays empty.
    if (parser.isSet(network) && m_network.isEmpty()) {
        m_error = QStringLiteral("--network needs a file.");
        return false;
    }
    const QStringList files = parser.positionalArguments();
    // At most one positional file is allowed. With two or more, the error lists all of them.
    if (files.size() > 1) {
        m_error = QStringLiteral("One configuration file at most: %1").arg(files.join(QLatin1Char(' ')));
        return false;
    }
    // value(0) gives an empty string when no file was named, which means nothing is opened at
    // start.
    m_configuration = files.value(0);
    return true;
}

} // namespace hx
