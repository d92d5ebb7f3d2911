#include "Fonts.h"

#include <QFont>
#include <QStringList>
#include <QtGlobal>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef ZEMPLO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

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
<!-- Zemplo's own: the two fonts it draws with, rendered as Debian renders text by
     default (antialiased, slight hinting, no subpixel order). -->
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

}  // namespace

void UseOwnFontConfiguration()
{
#ifdef ZEMPLO_HAVE_FONTCONFIG
    if (!qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        return;
    std::error_code error;
    if (!fs::is_regular_file(ProportionalFont, error) || !fs::is_regular_file(MonospacedFont, error))
        return;
    // Made current before Qt's first FcInit, which then keeps it: fontconfig's own start
    // parses every template of the system's configuration (some 90 XML files) even when
    // FONTCONFIG_FILE names another, and that parse was a sixth of the window's start.
    FcConfig* config = FcConfigCreate();
    if (!config)
        return;
    const std::string text = FontConfiguration();
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue) &&
        FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);  // takes its own reference
    FcConfigDestroy(config);
#endif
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
