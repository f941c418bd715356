#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

#ifdef _WIN32
#include "tests/common/HostRelay.h"
#endif

// What poppler-utils read from a PDF file: pdfinfo's fields and the text of
// each page as pdftotext -layout lays it out. On Windows (under wine) the
// host runs them, through the host relay.
namespace PdfText {

#ifdef _WIN32
inline QString Run(const QString& program, const QStringList& args)
{
    std::string request;
    for (const QString& part : QStringList{program} + args)
        request += part.toStdString() + '\0';
    const std::string answer = HostRelay().Ask('R', request);
    if (answer.empty() || answer[0] != '0')
        return QString();
    return QString::fromUtf8(answer.substr(1));
}
#else
inline QString Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
#endif

inline QString Info(const QString& pdf, const QString& field)
{
    for (const QString& line : Run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'))) {
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    }
    return QString();
}

inline int Pages(const QString& pdf)
{
    return Info(pdf, QStringLiteral("Pages")).toInt();
}

// Text of page p (1-based).
inline QString Page(const QString& pdf, int p)
{
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                QString::number(p), pdf, QStringLiteral("-")});
}

} // namespace PdfText
