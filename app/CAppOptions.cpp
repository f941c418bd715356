/*
 * Turns the command line and one environment variable into a CAppOptions value, and holds the
 * texts that answer help, version and usage errors. Parsing neither prints nor exits: the outcome
 * is left in request, and on a usage error usageError holds one line for the caller to show. The
 * checks run in a fixed order, each returning early: parse errors, help, version, too many files.
 * The home folder and document are filled in only when none of them applies.
 */
#include "app/CAppOptions.h"

#include "app/CAppSettings.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QList>

namespace {

const char* const kHomeEnvironment = "KVZVIEW_HOME";

// The options QGuiApplication and QApplication take from the command line
// themselves; they are accepted here and left to them.
const char* const kToolkitValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                            "qwindowgeometry", "qwindowicon", "qwindowtitle", "style",
                                            "stylesheet", "session", "display", "geometry", "qmljsdebugger"};
const char* const kToolkitFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Makes an option that the parser accepts but the help leaves out. Giving it a value name is what
// makes the parser take the next argument as its value; without one, "-platform offscreen" would
// leave "offscreen" behind as a file name.
QCommandLineOption HiddenOption(const char* name, bool takesValue)
{
    QCommandLineOption option(QString::fromLatin1(name));
    if (takesValue)
        option.setValueName(QStringLiteral("VALUE"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

}  // namespace

CAppOptions CAppOptions::FromCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-platform offscreen" as the toolkit spells its own options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption home(QStringLiteral("home"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({home, help, version});
    for (const char* name : kToolkitValueOptions)
        parser.addOption(HiddenOption(name, true));
    for (const char* name : kToolkitFlagOptions)
        parser.addOption(HiddenOption(name, false));

    CAppOptions options;
    // parse() only reports failure, where process() would print a message and end the program
    // itself.
    if (!parser.parse(arguments)) {
        options.request = Request::usageError;
        QStringList unknown;
        // Puts the dashes back for the message: "x" is shown as "-x" and "foo" as "--foo".
        for (const QString& name : parser.unknownOptionNames())
            unknown << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        // A value is missing only after the last argument.
        options.usageError = unknown.isEmpty()
            ? QStringLiteral("kvzview: オプション %1 の値がありません").arg(arguments.last())
            : QStringLiteral("kvzview: 不明なオプションです: %1").arg(unknown.join(QStringLiteral(", ")));
        return options;
    }
    // Help is tested before version and before the file count, so "--help a b" still shows the
    // help.
    if (parser.isSet(help)) {
        options.request = Request::help;
        return options;
    }
    if (parser.isSet(version)) {
        options.request = Request::version;
        return options;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        options.request = Request::usageError;
        options.usageError = QStringLiteral("kvzview: ファイルは一つだけ指定できます: %1").arg(files.join(QLatin1Char(' ')));
        return options;
    }
    // Empty when --home was not given, and also for --home with an empty value; both fall back to
    // the environment variable.
    options.homeDir = parser.value(home);
    if (options.homeDir.isEmpty())
        options.homeDir = qEnvironmentVariable(kHomeEnvironment);
    // Made absolute here because the start later changes the current folder to the home folder,
    // and a running instance that is handed the name may have another current folder. Started in
    // /tmp, "a.kzv" becomes "/tmp/a.kzv".
    if (!files.isEmpty())
        options.documentFile = QFileInfo(files.front()).absoluteFilePath();
    return options;
}

QString CAppOptions::HelpText()
{
    return QStringLiteral(
        "使い方: kvzview [オプション] [ファイル]\n"
        "\n"
        "漏れ電流レコーダーの測定データを受信し、グラフとシートで表示し、印刷します。\n"
        "\n"
        "ファイル:\n"
        "  ストアファイル (*.kzv)  そのデータを今のストアに取り込みます (確認のあと)。\n"
        "  測定データファイル      データのインポートをそのファイルで開きます。\n"
        "  ビューアが既に動いているときは、そのウィンドウにファイルを渡します。\n"
        "\n"
        "オプション:\n"
        "  --home DIR     プロファイル、ログ、DATA フォルダ (ストア KVZ.DAT) を置くフォルダ。\n"
        "                 省略すると環境変数 KVZVIEW_HOME、それもなければ\n"
        "                 ~/.local/share/KVZView (インストールされていないプログラムは、\n"
        "                 書き込めるならプログラムのフォルダ)。\n"
        "  -h, --help     この説明を表示して終了します。\n"
        "  -v, --version  バージョンを表示して終了します。\n");
}

QString CAppOptions::VersionText()
{
    return QStringLiteral("kvzview %1\n").arg(QString::fromLatin1(CAppSettings::kVersionText));
}

QString CAppOptions::UsageHint()
{
    return QStringLiteral("詳しくは kvzview --help を参照してください。\n");
}
