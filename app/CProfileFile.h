#pragma once
#include <QString>

// A profile (".INI") file read and written the way the Windows profile
// functions treat it: sections and keys match case-insensitively, keys are
// stored verbatim (so "ComDeb(0:Release,1:Debug)" is one key), values are the
// text after the first '=' with surrounding blanks and one pair of matching
// quotes removed, integers come from the leading digits, a write creates the
// section and the key when missing and keeps every other line as it was.
// Every call reads the file again and every write replaces it atomically, so
// a hand edit between two calls is honoured; a write that cannot read the
// file as it is refuses and leaves it alone. The file is UTF-8; a file that
// uses CR LF line ends keeps them.
class CProfileFile {
public:
    explicit CProfileFile(QString path);

    const QString& Path() const { return m_path; }

    QString GetString(const QString& section, const QString& key, const QString& def) const;
    int GetInt(const QString& section, const QString& key, int def) const;
    bool WriteString(const QString& section, const QString& key, const QString& value) const;

    // The integer the Windows profile reader makes of a value: optional
    // blanks and sign, then the leading decimal digits; no digit gives 0.
    static int LeadingInt(const QString& text);

private:
    QString m_path;
};
