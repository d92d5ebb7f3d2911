#include "Fonts.h"

#include <QFont>
#include <QStringList>
#include <clocale>

namespace zemplo::render {

void InstallFontSubstitutes()
{
    const QStringList proportional = {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAexGothic"),
                                      QStringLiteral("IPAPGothic")};
    const QStringList monospaced = {QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic")};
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
