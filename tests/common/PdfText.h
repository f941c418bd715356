#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// What poppler-utils read from a PDF file: pdfinfo's fields and the text of
// each page as pdftotext -layout lays it out.
namespace PdfText {

inline QString Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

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
