/*
 * Handles the program's command line in two parts. AnswerProgramOptions prints help or version
 * text and gives an exit status, all before the windowed application starts. OpenedFiles turns the
 * arguments into absolute paths for the list.
 */
#include "program_options.h"

#include "path_parts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace stampwright {

std::optional<int> AnswerProgramOptions(int argc, char** argv, const char* version) {
    // The parser's texts need an application object; the window's own comes later.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renames photo and video files to names built from their times, corrected by a\n"
        "camera's clock offset, in a window. stampwright-cli does the same from a terminal."));
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Photos and movies to put in the list, sorted as "
                                                "dropped files are."),
                                 QStringLiteral("[FILE...]"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption shownVersion = parser.addVersionOption();
    // Qt's own options, such as -platform, are not ours to refuse: the window's application
    // object takes them.
    (void)parser.parse(QCoreApplication::arguments());
    QString answer;
    // addHelpOption also registers help-all, so either option prints the same help text.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        answer = parser.helpText();
    else if (parser.isSet(shownVersion))
        answer = QCoreApplication::applicationName() + ' ' + QString::fromLatin1(version) + '\n';
    else
        return std::nullopt;
    std::fputs(answer.toLocal8Bit().constData(), stdout);
    // Exit status 1 when standard output could not be flushed.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

std::vector<std::string> OpenedFiles(int argc, char** argv, const std::string& folder) {
    std::vector<std::string> paths;
    // Starts at 1 to skip the program name; every later argument becomes one path, with no check
    // that it names a file.
    for (int i = 1; i < argc; ++i) {
        paths.emplace_back();
        AppendAbsolute(paths.back(), folder, argv[i]);
    }
    return paths;
}

} // namespace stampwright
