#pragma once
// The fonts the window's layout names, mapped to installed fonts that hold Japanese glyphs.

namespace zemplo::render {

// Maps "Tahoma", "メイリオ" and "ＭＳ ゴシック" to installed CJK fonts.
void InstallFontSubstitutes();

// Prepares a Qt GUI application the way the program draws (number locale, fonts).
void PrepareGuiApplication();

}  // namespace zemplo::render
