#pragma once
// The design request and the value windows, read once for the windows and zemplo-calc, and
// the words each of them uses for what is wrong: one table keyed by error, a column for the
// windows' Japanese and one for the command line's English.

#include <array>
#include <optional>
#include <string>

#include "Design.h"
#include "Messages.h"

namespace zemplo {

enum class RequestValue { Frequency, Q, Gain, Part, Gbw, ResistorMin, ResistorMax, CapacitorMin, CapacitorMax };
enum class RequestError { None, NoFrequency, Unreadable, NotPositive, ReversedWindow, EmptyWindow };

// What is wrong with a request: the error, the value it is about and what was typed for it.
struct RequestFault {
    RequestError error = RequestError::None;
    RequestValue value = RequestValue::Frequency;
    Field part = Field::R1;  // for RequestValue::Part
    std::u16string text;
    explicit operator bool() const { return error != RequestError::None; }
};

// A typed number that must be positive and finite; nothing, and `fault` set, otherwise.
std::optional<double> ReadPositive(std::u16string_view text, RequestValue value, RequestFault& fault,
                                   Field part = Field::R1);

// The value windows as typed: a pair of bounds absent keeps the window's own.
struct WindowTexts {
    ESeries resistorSeries = ESeries::E24, capacitorSeries = ESeries::E12;
    std::optional<std::u16string> resistorMin, resistorMax, capacitorMin, capacitorMax;
};
// The windows take the series and the bounds; the fault says what is wrong (then the windows
// are partly set).
RequestFault ReadPartWindows(const WindowTexts& texts, PartWindow& resistors, PartWindow& capacitors);

// A design request as typed. Which texts are there is the front end's to say (the window
// gives no text for a blank field, a part only where it is fixed; an optional load left out
// is no text); a text that is there must read as a positive number.
struct DesignTexts {
    Circuit circuit = Circuit::LowPass1;
    std::optional<std::u16string> frequency;                        // absent: missing
    std::optional<std::u16string> q, gain;                          // absent: no target
    std::array<std::optional<std::u16string>, FieldCount> fixed{};  // by Field: the fixed parts
    WindowTexts windows;  // absent bounds: the request's own (E24 100 … 1M, E12 100p … 10u)
    int top = 5;
};

// The request, or the first fault in the order frequency, Q, H, the windows, k, the parts.
struct DesignRequestReading {
    std::optional<DesignRequest> request;
    RequestFault fault;
};
DesignRequestReading ReadDesignRequest(const DesignTexts& texts);

// The fault in the audience's words; the circuit names the target frequency, the windows'
// texts are quoted for a bound. `show` quotes a typed text as the audience does (the
// windows: trimmed, inside 「」 from the table; the command line: in quotes).
std::string RequestMessage(const RequestFault& fault, Circuit circuit, const WindowTexts& windows,
                           MessageAudience audience, std::string (*show)(std::u16string_view));

}  // namespace zemplo
