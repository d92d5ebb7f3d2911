#include "Fonts.h"

#include <QCoreApplication>
#include <QFont>
#include <QStringList>
#include <QtGlobal>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

namespace zemplo::render {

namespace {

namespace fs = std::filesystem;

// Where Debian's fonts-ipaexfont-gothic and fonts-ipafont-gothic put them.
constexpr const char* ProportionalFont = "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf";
constexpr const char* MonospacedFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

std::string FontConfiguration()
{
    const std::string proportionalDir = fs::path(ProportionalFont).parent_path().string();
    const std::string monospacedDir = fs::path(MonospacedFont).parent_path().string();
    return R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- Written by Zemplo for itself: the two fonts it draws with, rendered as Debian renders
     text by default (antialiased, slight hinting, no subpixel order). -->
<fontconfig>
  <dir>)" + proportionalDir + R"(</dir>
  <dir>)" + monospacedDir + R"(</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <alias><family>sans-serif</family><prefer><family>IPAexGothic</family></prefer></alias>
  <alias><family>serif</family><prefer><family>IPAexGothic</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>IPAGothic</family></prefer></alias>
  <match target="pattern">
    <edit name="antialias" mode="append"><bool>true</bool></edit>
    <edit name="hinting" mode="append"><bool>true</bool></edit>
    <edit name="hintstyle" mode="append"><const>hintslight</const></edit>
    <edit name="lcdfilter" mode="append"><const>lcddefault</const></edit>
  </match>
</fontconfig>
)";
}

// The user's cache folder for this program (XDG_CACHE_HOME, else ~/.cache); empty if none.
fs::path CacheFolder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return fs::path(cache) / "zemplo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache" / "zemplo";
    return {};
}

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the file unless it already holds `text`: beside it first, then renamed over it, so
// that programs starting at the same time never read half of it.
bool HoldsText(const fs::path& path, const std::string& text)
{
    if (FileText(path) == text)
        return true;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ostringstream name;
    name << path.filename().string() << '.' << QCoreApplication::applicationPid() << ".tmp";
    const fs::path temporary = path.parent_path() / name.str();
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return fs::remove(temporary, error), false;
    }
    fs::rename(temporary, path, error);
    if (error)
        fs::remove(temporary, error);
    return FileText(path) == text;
}

}  // namespace

void UseOwnFontConfiguration()
{
    if (!qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        return;
    std::error_code error;
    if (!fs::is_regular_file(ProportionalFont, error) || !fs::is_regular_file(MonospacedFont, error))
        return;
    const fs::path folder = CacheFolder();
    if (folder.empty())
        return;
    const fs::path file = folder / "fonts.conf";
    if (HoldsText(file, FontConfiguration()))
        qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(file.string()));
}

void InstallFontSubstitutes()
{
    const QStringList proportional = {QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP"),
                                      QStringLiteral("IPAPGothic")};
    const QStringList monospaced = {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")};
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), proportional);
    QFont::insertSubstitutions(QString::fromUtf8("メイリオ"), proportional);
    QFont::insertSubstitutions(QString::fromUtf8("ＭＳ ゴシック"), monospaced);
}

void PrepareGuiApplication()
{
    // QApplication adopts the environment's number locale; our notation never depends on it,
    // but keep the C library's conversions predictable for everything else.
    std::setlocale(LC_NUMERIC, "C");
    InstallFontSubstitutes();
}

}  // namespace zemplo::render
