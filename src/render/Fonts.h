#pragma once
// The fonts the window's layout names, mapped to installed fonts that hold Japanese glyphs.

namespace zemplo::render {

// Gives fontconfig a configuration of the program's own when the two fonts it draws with
// are installed (IPAex Gothic, proportional; IPA Gothic, monospaced): just them, rendered
// as the system renders text. Reading every installed font and every rule of the system's
// configuration was the larger part of the window's start-up, and a full CJK collection
// most of its memory. Call before the application object; a FONTCONFIG_FILE already set
// is left as it is, and without the fonts the system's configuration stays.
void UseOwnFontConfiguration();

// Maps "Tahoma", "メイリオ" and "ＭＳ ゴシック" to installed CJK fonts.
void InstallFontSubstitutes();

// Prepares a Qt GUI application the way the program draws (number locale, fonts).
void PrepareGuiApplication();

}  // namespace zemplo::render
