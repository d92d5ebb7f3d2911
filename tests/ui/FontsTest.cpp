// Every text the windows show is drawn with real glyphs: no missing-glyph boxes, and the
// fonts the window's layout names have every character of their texts themselves.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRawFont>
#include <QTextLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "CalculatorTesting.h"
#include "Application.h"
#include "ProgramWindowsTest.h"
#include "DataIn.h"
#include "Edit.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Main.h"
#include "PlotImage.h"
#include "PlotMath.h"
#include "Presentation.h"

namespace zemplo::ui {
namespace {

struct ShownText {
    QString text;
    QFont font;
    std::string where;
};

// The glyphs `text` is drawn with in `font`, as QPainter lays them out.
QList<QGlyphRun> GlyphRuns(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

// The fonts the window's layout names, each mapped to an installed CJK font at start-up.
bool NamedByTheLayout(const QFont& font)
{
    const QString family = font.family();
    return family == QStringLiteral("Tahoma") || family == QString::fromUtf8("メイリオ") ||
           family == QString::fromUtf8("ＭＳ ゴシック");
}

// What is wrong with how `text` is drawn in `font`: characters drawn as the missing-glyph box
// (glyph 0) and, for the fonts the layout names, characters that the font they resolve to
// lacks (Qt would find them in some other font, if one is installed). Empty when nothing is.
std::string MissingGlyphs(const QString& text, const QFont& font)
{
    std::string missing;
    const QRawFont resolved = QRawFont::fromFont(font);
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        const std::string shown = QString(c).toStdString();
        for (const QGlyphRun& run : GlyphRuns(QString(c), font))
            for (const quint32 glyph : run.glyphIndexes())
                if (glyph == 0)
                    missing += " '" + shown + "' is a box";
        if (NamedByTheLayout(font) && !resolved.supportsCharacter(c))
            missing += " '" + shown + "' not in " + resolved.familyName().toStdString();
    }
    return missing;
}

void CollectWidgetTexts(QWidget* root, std::vector<ShownText>& texts)
{
    const auto add = [&](const QString& text, const QFont& font, const QObject* object) {
        if (!text.trimmed().isEmpty())
            texts.push_back({text, font, object->objectName().toStdString()});
    };
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(label->text(), label->font(), label);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(button->text(), button->font(), button);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(group->title(), group->font(), group);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            add(edit->text(), edit->font(), edit);
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                add(combo->itemText(i), combo->font(), combo);
        if (auto* menu = qobject_cast<QMenu*>(widget))
            for (const QAction* action : menu->actions())
                add(action->text(), menu->font(), menu);
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel& model = *view->model();
            for (int c = 0; c < model.columnCount(); ++c)
                add(model.headerData(c, Qt::Horizontal).toString(), view->font(), view);
            for (int r = 0; r < model.rowCount(); ++r) {
                add(model.headerData(r, Qt::Vertical).toString(), view->font(), view);
                for (int c = 0; c < model.columnCount(); ++c)
                    add(model.index(r, c).data().toString(), view->font(), view);
            }
        }
    }
}

class FontsTest : public zemplo::testing::CalculatorStateTest, protected testing::ProgramWindowsHolder {
protected:
    void SetUp() override
    {
        CalculatorStateTest::SetUp();
        PrepareApplication();
    }
};

TEST_F(FontsTest, EveryTextTheWindowsShowHasItsGlyphs)
{
    CreateWindows();
    std::vector<ShownText> texts;
    for (QWidget* window : {static_cast<QWidget*>(FormMain), static_cast<QWidget*>(FormEdit),
                            static_cast<QWidget*>(FormDataIn)})
        CollectWidgetTexts(window, texts);
    // Each circuit's texts, as the circuit list shows them in turn.
    for (int i = 0; i < FormMain->ComboBox1->count(); ++i) {
        FormMain->ComboBox1->setCurrentIndex(i);
        FormMain->ComboBox1Change();
        CollectWidgetTexts(FormMain, texts);
    }
    // The message of a calculation that cannot be made, in the application's font.
    texts.push_back({QString::fromUtf8(InvalidInputMessage.data(), qsizetype(InvalidInputMessage.size())),
                     QApplication::font(), "invalid input message"});
    // The plot's labels and the diagrams' names, in the window font on the image.
    texts.push_back({QStringLiteral("-0123456789.pnumkMGT INOUTR1C2"), render::WindowFont(), "plot labels"});
    DestroyWindows();

    int japanese = 0;
    for (const ShownText& shown : texts) {
        for (const QChar c : shown.text)
            japanese += c.script() == QChar::Script_Han || c.script() == QChar::Script_Hiragana ||
                        c.script() == QChar::Script_Katakana;
        EXPECT_EQ(MissingGlyphs(shown.text, shown.font), "")
            << shown.where << ": \"" << shown.text.toStdString() << "\"";
    }
    EXPECT_GT(japanese, 50) << "the windows' Japanese texts were not found";
}

// The check tells a box from a glyph: a character that no font of the program has.
TEST_F(FontsTest, ACharacterWithoutGlyphIsFound)
{
    EXPECT_NE(MissingGlyphs(QString(QChar(0x1F9FF)), render::WindowFont()), "");  // U+1F9FF NAZAR AMULET
}

}  // namespace
}  // namespace zemplo::ui
