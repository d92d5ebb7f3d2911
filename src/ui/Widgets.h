#pragma once
// Small controls the windows are built from: an edit with its caption label on the left,
// a picture control that shows (and owns) an image, and a glyph button that takes no focus.

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <string_view>

namespace zemplo::ui {

// The core's UTF-16 texts as Qt strings.
inline QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}
inline QString ToQString(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// A window of the program: what every one of its windows does the same way.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // The window this one opens over, and is centred on when shown; none by default.
    void SetOpener(QWidget* opener) { opener_ = opener; }
    QWidget* Opener() const { return opener_; }

protected:
    // A fixed single border with the system menu (and a minimise box where asked), in the
    // program's window font.
    void SetFixedWindowStyle(bool minimiseBox);
    // Enter and arrow-down move the focus to the next control in tab order, arrow-up to the
    // previous one, wrapping at both ends. True when the key was one of them (and is used up).
    bool MoveFocus(int key);
    // Sets the tab order to the given chain of controls.
    static void SetTabChain(std::initializer_list<QWidget*> chain);
    // Moves the window so that the centre of its frame is on the centre of `owner`'s frame.
    void CentreOn(const QWidget& owner);
    // The size of the window with its frame (title bar and border). Before the platform has
    // framed the window, the frame is taken to be the opener's (the program's windows are
    // decorated alike).
    QSize FrameSize() const;
    // Places the window from a stored top-left of its frame, kept on a monitor's work area
    // with the size of its frame.
    void PlaceFrom(int top, int left);
    // Runs once after the first show, when the platform reports the window's frame (never
    // where windows have none): a window placed by its frame size places itself again. By
    // default a window centred on its opener is centred again.
    virtual void FrameKnown();
    // Runs (guarded) each time the program shows the window.
    virtual void FormShow() {}
    void showEvent(QShowEvent* event) override;
    // Enter on a focused push button presses it, as Space does (fields handle their own Enter).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void WatchForFrame();

    QPointer<QWidget> opener_;
    QPointer<const QWidget> centredOn_;
    bool frameWatched_ = false;
};

// What a single-line field accepts as typed or pasted: no control characters (a pasted line
// break, a tab, a NUL are dropped), as a single-line field of the platform does.
class TSingleLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// An edit box with its caption label on its left (or above it). The label follows the edit's
// visibility and place; it belongs to the edit's parent.
class TLabeledEdit : public QLineEdit {
    Q_OBJECT
public:
    TLabeledEdit(QWidget* parent, const QString& objectName, const QString& caption, QRect place);

    QLabel* EditLabel() const { return label_; }
    void setVisible(bool visible) override;

    // Puts the caption above the edit instead, starting at its left edge.
    void PlaceLabelAbove();

private:
    QLabel* label_;
};

// A labelled edit with its caption above it, as the element windows place theirs.
TLabeledEdit* MakeLabeledEdit(QWidget* parent, const char* name, const char* caption, QRect place);

// A push button with its object name, text and tooltip (UTF-8); at `place`, or left to a layout.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, const char* hint);
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, const char* hint, QRect place);

// A picture control: paints its image at its top-left corner, nothing else.
class TImage : public QWidget {
    Q_OBJECT
public:
    TImage(QWidget* parent, const QString& objectName, QRect place);

    QImage& Picture() { return Drawn(); }
    const QImage& Picture() const { return Drawn(); }
    void SetPicture(QImage picture);
    // The picture drawn when it is first wanted (painted or asked for): of the window's seven
    // circuit diagrams one is shown, and drawing all seven was a tenth of the start-up.
    void SetPictureSource(std::function<QImage()> source);

signals:
    void MouseEnter();
    void MouseLeave();
    void MouseMove(QPoint position);
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage& Drawn() const;

    mutable QImage picture_;
    mutable std::function<QImage()> source_;
};

// A button showing a glyph; reached by the mouse only, told apart by its Tag (1-4).
class TBitBtn : public QToolButton {
    Q_OBJECT
public:
    TBitBtn(QWidget* parent, const QString& objectName, QRect place, const QImage& glyph, int tag);
    int Tag() const { return tag_; }

private:
    int tag_;
};

}  // namespace zemplo::ui
