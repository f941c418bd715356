#include "CxFontSubstitutes.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <mutex>

const std::vector<CxFontSubstitute>& FontSubstitutes(CxFontPlatform platform)
{
    // Windows: the fixed-pitch and proportional Japanese faces of recent
    // Windows first, then Meiryo; for Century a serif with lining figures.
    // Last the Debian fonts, where they are installed (and under wine).
    static const std::vector<CxFontSubstitute> windows = {
        {"ＭＳ ゴシック", {"MS Gothic", "BIZ UDGothic", "Yu Gothic", "Meiryo", "IPAGothic"}},
        {"ＭＳ Ｐゴシック", {"MS PGothic", "BIZ UDPGothic", "Yu Gothic UI", "Meiryo UI", "IPAPGothic"}},
        {"Century", {"Century Schoolbook", "Cambria", "Times New Roman", "C059"}},
    };
    static const std::vector<CxFontSubstitute> other = {
        {"ＭＳ ゴシック", {"IPAGothic"}},
        {"ＭＳ Ｐゴシック", {"IPAPGothic"}},
        {"Century", {"C059"}},
    };
    return platform == CxFontPlatform::windows ? windows : other;
}

void RegisterFontSubstitutes()
{
#ifdef Q_OS_WIN
    constexpr CxFontPlatform kPlatform = CxFontPlatform::windows;
#else
    constexpr CxFontPlatform kPlatform = CxFontPlatform::other;
#endif
    static std::once_flag once;
    std::call_once(once, [] {
        for (const CxFontSubstitute& s : FontSubstitutes(kPlatform)) {
            QStringList fallbacks;
            for (const char* family : s.fallbacks)
                fallbacks << QString::fromUtf8(family);
            QFont::insertSubstitutions(QString::fromUtf8(s.face), fallbacks);
        }
    });
}
