#pragma once
// Message dialogs of the whole program: the work area of a window's monitor, the message
// box centred on its owner and kept inside that work area, the default error report, and
// the guard through which every event handler runs.
//
// All modal interaction goes through one hook, so tests can answer dialogs without a user.

#include <QFlags>
#include <QObject>
#include <QRect>
#include <QString>
#include <cstddef>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

class QDialog;
class QWidget;

namespace zemplo::ui {

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

enum class MsgDlgBtn {
    Yes = 0x1, No = 0x2, OK = 0x4, Cancel = 0x8, Abort = 0x10, Retry = 0x20, Ignore = 0x40,
    All = 0x80, NoToAll = 0x100, YesToAll = 0x200, Help = 0x400, Close = 0x800
};
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)

// The modal result of the button that closed a dialog.
enum ModalResult {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
    mrNo = 7, mrClose = 8, mrHelp = 9, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

// The program's main window, which owns messages given no owner. Null until it exists.
void SetApplicationMainWindow(QWidget* window);
QWidget* ApplicationMainWindow();

// The usable rectangle (monitor minus taskbars) of the monitor holding `window`
// (the main window when null), in screen pixels, right and bottom exclusive.
QRect GetWorkArea(QWidget* window);

// A modal message dialog centred on `owner` (the main window when null) and clamped into the
// work area of the owner's monitor. Returns the ModalResult of the button pressed.
int ShowMessageAt(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext,
                  QWidget* owner);

// Reports a fault that abandoned an event handler: a modal box naming it, with OK.
void ShowDefaultErrorReport(const std::exception& error);

// Runs one event handler. An exception (an arithmetic fault above all) abandons the handler
// where it arose, keeping what it had changed, and is reported once; none crosses into Qt.
template <class Handler>
void Guarded(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowDefaultErrorReport(error);
    } catch (...) {
        ShowDefaultErrorReport(std::exception());
    }
}

namespace detail {
// How many of the signal's leading arguments (Tuple) `slot` takes: the most it can be called with.
template <class Receiver, class Slot, class Tuple, std::size_t N>
constexpr std::size_t LeadingArgumentCount()
{
    constexpr bool takes = []<std::size_t... I>(std::index_sequence<I...>) {
        if constexpr (std::is_member_function_pointer_v<Slot>)
            return std::is_invocable_v<Slot, Receiver*, std::tuple_element_t<I, Tuple>...>;
        else
            return std::is_invocable_v<Slot&, std::tuple_element_t<I, Tuple>...>;
    }(std::make_index_sequence<N>());
    if constexpr (takes || N == 0)
        return N;
    else
        return LeadingArgumentCount<Receiver, Slot, Tuple, N - 1>();
}

// Calls `slot` (a member function of `receiver`, or any callable) with as many of the
// signal's leading arguments as it takes, as Qt does for a slot.
template <class Receiver, class Slot, class... Args>
void CallWithLeadingArguments(Receiver* receiver, Slot& slot, Args&... args)
{
    using Arguments = std::tuple<Args&...>;
    const Arguments arguments(args...);
    constexpr std::size_t count = LeadingArgumentCount<Receiver, Slot, Arguments, sizeof...(Args)>();
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        if constexpr (std::is_member_function_pointer_v<Slot>)
            (receiver->*slot)(std::get<I>(arguments)...);
        else
            slot(std::get<I>(arguments)...);
    }(std::make_index_sequence<count>());
}
}  // namespace detail

// Connects `signal` of `sender` to `slot` (a member function of `receiver`, or any callable)
// through the guard: the slot runs as an event handler does, a fault in it is reported once
// and never crosses into Qt. The slot takes the signal's leading arguments, as many as it
// names.
template <class Sender, class SignalClass, class... SignalArgs, class Receiver, class Slot>
QMetaObject::Connection ConnectGuarded(const Sender* sender, void (SignalClass::*signal)(SignalArgs...),
                                       Receiver* receiver, Slot slot,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, receiver,
        [receiver, slot](SignalArgs... args) mutable {
            Guarded([&] { detail::CallWithLeadingArguments(receiver, slot, args...); });
        },
        type);
}

// The seam for modal interaction. The hook receives a dialog that is fully built and placed,
// shows it (or answers it) and returns its result. The default hook runs dialog.exec().
using ModalHook = std::function<int(QDialog& dialog)>;
void SetModalHook(ModalHook hook);  // an empty hook restores the default
int RunModal(QDialog& dialog);

}  // namespace zemplo::ui
