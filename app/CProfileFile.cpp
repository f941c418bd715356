#include "app/CProfileFile.h"

#include "base/OpenFileRetry.h"
#include "model/CArchive.h"
#include "model/FileBytes.h"

#include <QStringList>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include <fcntl.h>

namespace {

// How long a write waits to read a profile it cannot open: on Windows
// another program (a virus scanner, an editor saving) may hold it without
// sharing for a moment; elsewhere a refusal is the file's permissions, and
// lasts.
#ifdef Q_OS_WIN
constexpr std::chrono::milliseconds kWriteReadWait{2000};
#else
constexpr std::chrono::milliseconds kWriteReadWait{0};
#endif

struct ProfileLines {
    QStringList lines;  // without line ends
    QString eol = QStringLiteral("\n");
    bool endsWithEol = true;
};

// The lines of the profile; an absent or empty file has none. nullopt when
// the file is there but cannot be read within wait: a write must then not
// replace it with a file of its one key.
std::optional<ProfileLines> ReadLines(const QString& path, std::chrono::milliseconds wait = {})
{
    CxFileHandle file;
    const int opened = OpenFileRetry(path.toStdString(), file, O_RDONLY, ShareMode::denyWrite, wait);
    if (opened == -1 || opened == -2)
        return ProfileLines{};
    if (opened != 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    for (std::ptrdiff_t n; (n = file.Read(buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            return std::nullopt;
        bytes.append(buffer, static_cast<qsizetype>(n));
    }
    ProfileLines result;
    const QString text = QString::fromUtf8(bytes);
    if (text.isEmpty())
        return result;
    if (text.contains(QStringLiteral("\r\n")))
        result.eol = QStringLiteral("\r\n");
    result.endsWithEol = text.endsWith(QLatin1Char('\n'));
    result.lines = text.split(QLatin1Char('\n'));
    if (result.endsWithEol)
        result.lines.removeLast();
    for (QString& line : result.lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return result;
}

std::optional<QString> SectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

bool IsKeyLine(const QString& line, const QString& key)
{
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char(';')))
        return false;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index range [first, end) of the lines inside a section, header excluded.
std::optional<std::pair<qsizetype, qsizetype>> FindSection(const QStringList& lines, const QString& section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i]);
        if (!name || !SameName(*name, section))
            continue;
        qsizetype end = i + 1;
        while (end < lines.size() && !SectionName(lines[end]))
            ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

QString Unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Through the one writer of every file here: on Windows it also waits for a
// reader that has the file open (another program, or a second look of the
// user's), where a plain rename would fail and lose the setting.
bool WriteLines(const QString& path, const ProfileLines& profile)
{
    QString text = profile.lines.join(profile.eol);
    if (profile.endsWithEol && !profile.lines.isEmpty())
        text += profile.eol;
    const QByteArray bytes = text.toUtf8();
    try {
        WriteFileAtomically(path.toStdString(), [&](CArchive& ar) { ar.WriteBytes(bytes.constData(), bytes.size()); });
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

CProfileFile::CProfileFile(QString path) : m_path(std::move(path)) {}

QString CProfileFile::GetString(const QString& section, const QString& key, const QString& def) const
{
    const std::optional<ProfileLines> read = ReadLines(m_path);
    if (!read)
        return def;
    const ProfileLines& profile = *read;
    const auto range = FindSection(profile.lines, section);
    if (!range)
        return def;
    for (qsizetype i = range->first; i < range->second; ++i) {
        const QString& line = profile.lines[i];
        if (IsKeyLine(line, key))
            return Unquoted(line.mid(line.indexOf(QLatin1Char('=')) + 1));
    }
    return def;
}

int CProfileFile::GetInt(const QString& section, const QString& key, int def) const
{
    const QString text = GetString(section, key, QString());
    return text.isEmpty() ? def : LeadingInt(text);
}

int CProfileFile::LeadingInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    std::uint32_t value = 0;  // wraps on overflow as the platform's reader does
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i].unicode() - '0');
    return static_cast<int>(negative ? 0u - value : value);
}

bool CProfileFile::WriteString(const QString& section, const QString& key, const QString& value) const
{
    std::optional<ProfileLines> read = ReadLines(m_path, kWriteReadWait);
    if (!read)
        return false;
    ProfileLines& profile = *read;
    QStringList& lines = profile.lines;
    const QString entry = key + QLatin1Char('=') + value;
    const auto range = FindSection(lines, section);
    if (!range) {
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(entry);
        profile.endsWithEol = true;
        return WriteLines(m_path, profile);
    }
    for (qsizetype i = range->first; i < range->second; ++i) {
        if (IsKeyLine(lines[i], key)) {
            lines[i] = lines[i].left(lines[i].indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
            return WriteLines(m_path, profile);
        }
    }
    qsizetype insertAt = range->second;
    while (insertAt > range->first && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines.insert(insertAt, entry);
    if (insertAt == lines.size() - 1)
        profile.endsWithEol = true;
    return WriteLines(m_path, profile);
}
