#include "program_options.h"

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
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption shownVersion = parser.addVersionOption();
    // Qt's own options, such as -platform, are not ours to refuse: the window's application
    // object takes them.
    (void)parser.parse(QCoreApplication::arguments());
    QString answer;
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        answer = parser.helpText();
    else if (parser.isSet(shownVersion))
        answer = QCoreApplication::applicationName() + ' ' + QString::fromLatin1(version) + '\n';
    else
        return std::nullopt;
    std::fputs(answer.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace stampwright
