#include "Widgets.h"

#include "Dialogs.h"
#include "PlotImage.h"
#include "Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>

namespace zemplo::ui {

namespace {
constexpr int LabelSpacing = 3;  // between the caption's right edge and the edit
constexpr int LabelHeight = 21;

// The frame the platform reports for a window: none until the window manager framed it.
QMargins KnownFrameMargins(const QWidget* widget)
{
    const QWindow* window = widget ? widget->windowHandle() : nullptr;
    return window ? window->frameMargins() : QMargins();
}
}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent)
{
    // A button with the focus always shows its focus frame, not only after keyboard
    // navigation: a user who presses Space or Enter sees what it will press.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this && qobject_cast<QAbstractButton*>(now))
            setAttribute(Qt::WA_KeyboardFocusChange, true);
    });
}

TForm::~TForm()
{
    // The controls outlive the derived window while QWidget deletes them, and some signal on
    // the way (a combo box that loses the focus reports a choice); no handler may run then.
    for (QObject* control : findChildren<QObject*>())
        QObject::disconnect(control, nullptr, this, nullptr);
}

void TForm::SetFixedWindowStyle(bool minimiseBox)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (minimiseBox)
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setFont(render::WindowFont());
}

bool TForm::MoveFocus(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        focusNextPrevChild(true);
        return true;
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return true;
    default:
        return false;
    }
}

void TForm::SetTabChain(std::initializer_list<QWidget*> chain)
{
    for (auto it = chain.begin(); it != chain.end() && it + 1 != chain.end(); ++it)
        QWidget::setTabOrder(*it, *(it + 1));
}

void TForm::showEvent(QShowEvent* event)
{
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        if (!field->validator())
            field->setValidator(new TSingleLineValidator(field));
    }
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        Guarded([this] { FormShow(); });
        if (!frameWatched_ && KnownFrameMargins(this).isNull())
            WatchForFrame();
    }
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

QValidator::State TSingleLineValidator::validate(QString& input, int& pos) const
{
    const auto control = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; };
    for (qsizetype i = input.size(); i-- > 0;) {
        if (control(input[i])) {
            input.remove(i, 1);
            if (i < pos)
                --pos;
        }
    }
    return Acceptable;
}

QSize TForm::FrameSize() const
{
    QMargins margins = KnownFrameMargins(this);
    if (margins.isNull() && opener_)
        margins = KnownFrameMargins(opener_->window());
    return size().grownBy(margins);
}

void TForm::PlaceFrom(int top, int left)
{
    const QSize size = FrameSize();
    const ScreenPoint place = ClampFormPos(top, left, size.width(), size.height(), [this](std::optional<ScreenPoint> at) {
        if (at)
            move(at->left, at->top);  // so that the monitor is the one at the stored place
        const QRect area = GetWorkArea(this);
        return ScreenRect{area.x(), area.y(), area.x() + area.width(), area.y() + area.height()};
    });
    move(place.left, place.top);
}

void TForm::CentreOn(const QWidget& owner)
{
    const QRect over = owner.frameGeometry();
    const QSize own = FrameSize();
    move(over.left() + over.width() / 2 - own.width() / 2, over.top() + over.height() / 2 - own.height() / 2);
    centredOn_ = &owner;
}

void TForm::FrameKnown()
{
    if (centredOn_)
        CentreOn(*centredOn_);
}

void TForm::WatchForFrame()
{
    // The platform learns the frame from the window manager shortly after the window is
    // mapped; ask a few times, and give up where there is none (no window manager).
    frameWatched_ = true;
    auto* timer = new QTimer(this);
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, this, [this, timer, tries] {
        if (!KnownFrameMargins(this).isNull()) {
            timer->deleteLater();
            Guarded([this] { FrameKnown(); });
        } else if (++*tries >= 200 || !isVisible()) {
            timer->deleteLater();
        }
    });
    timer->start();
}

TLabeledEdit::TLabeledEdit(QWidget* parent, const QString& objectName, const QString& caption,
                           QRect place)
    : QLineEdit(parent), label_(new QLabel(caption, parent))
{
    setObjectName(objectName);
    setGeometry(place);
    label_->setObjectName(objectName + QStringLiteral("Label"));
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption may change ("fa/fo" -> "fa"); give it room up to the group box's edge.
    const int width = std::min(place.left() - LabelSpacing, 40);
    label_->setGeometry(place.left() - LabelSpacing - width, place.top(), width, LabelHeight);
    label_->setBuddy(this);
}

void TLabeledEdit::PlaceLabelAbove()
{
    // Tall enough for the font's line, bottom edge LabelSpacing above the edit; as wide as the
    // edit so that a caption that changes later still fits.
    const int height = std::max(13, label_->fontMetrics().height());
    const int width = std::max(this->width(), label_->sizeHint().width());
    label_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label_->setGeometry(x(), y() - LabelSpacing - height, width, height);
}

void TLabeledEdit::setVisible(bool visible)
{
    QLineEdit::setVisible(visible);
    label_->setVisible(visible);
}

TImage::TImage(QWidget* parent, const QString& objectName, QRect place) : QWidget(parent)
{
    setObjectName(objectName);
    setGeometry(place);
    setMouseTracking(true);  // moves without a button held drive the plot's readout
}

void TImage::enterEvent(QEnterEvent*) { emit MouseEnter(); }
void TImage::leaveEvent(QEvent*) { emit MouseLeave(); }
void TImage::mouseMoveEvent(QMouseEvent* event) { emit MouseMove(event->position().toPoint()); }

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void TImage::SetPicture(QImage picture)
{
    source_ = nullptr;
    picture_ = std::move(picture);
    update();
}

void TImage::SetPictureSource(std::function<QImage()> source)
{
    source_ = std::move(source);
    picture_ = QImage();
    update();
}

QImage& TImage::Drawn() const
{
    if (source_) {
        const std::function<QImage()> source = std::move(source_);
        source_ = nullptr;
        picture_ = source();
    }
    return picture_;
}

void TImage::paintEvent(QPaintEvent*)
{
    const QImage& picture = Drawn();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

TBitBtn::TBitBtn(QWidget* parent, const QString& objectName, QRect place, const QImage& glyph,
                 int tag)
    : QToolButton(parent), tag_(tag)
{
    setObjectName(objectName);
    setGeometry(place);
    setFocusPolicy(Qt::NoFocus);
    setIcon(QIcon(QPixmap::fromImage(glyph)));
    setIconSize(glyph.size());
    setAutoRaise(false);
}

TLabeledEdit* MakeLabeledEdit(QWidget* parent, const char* name, const char* caption, QRect place)
{
    auto* edit = new TLabeledEdit(parent, QString::fromLatin1(name), QString::fromUtf8(caption), place);
    edit->PlaceLabelAbove();
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, const char* hint)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, const char* hint, QRect place)
{
    QPushButton* button = MakeButton(parent, name, text, hint);
    button->setGeometry(place);
    return button;
}

}  // namespace zemplo::ui
