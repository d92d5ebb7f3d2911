/*
 * Turns the texts a user typed into a design request, or into the first fault found, and turns a
 * fault into a sentence for its audience. ReadDesignRequest goes through the frequency, the
 * targets, the value windows and the fixed parts, and stops at the first text that fails; each
 * number passes through ReadPositive, the window bounds by way of ReadPartWindows. A fault carries
 * no words, just the error, the value concerned and the text. RequestMessage later picks a
 * template by error and by whether the value is a window bound, so it needs the same window texts
 * that were read.
 */
#include "RequestReader.h"

#include <cmath>
#include <tuple>
#include <utility>

#include "Notation.h"
#include "TextFile.h"

namespace zemplo {

namespace {

// Relies on the order of RequestValue: the four bounds come last. An enumerator added after
// ResistorMin would count as a bound and look up the table's rows keyed true.
bool IsBound(RequestValue value) { return value >= RequestValue::ResistorMin; }
bool IsResistorBound(RequestValue value)
{
    return value == RequestValue::ResistorMin || value == RequestValue::ResistorMax;
}

// Each error's words, for a value or (true) a window bound. In the templates {name} is the
// value's name, {text} what was typed as the audience shows it, {circuit} the circuit's
// command name; for a window bound {kind} (R or C), {min} and {max} the bounds as typed,
// {range} both as the command line takes them, {option} its option and {series} the series.
constexpr MessageRow<std::pair<RequestError, bool>> Messages[] = {
    {{RequestError::NoFrequency, false}, "目標の {name}（Hz）を入力してください。", "{circuit} needs the target {name}="},
    {{RequestError::Unreadable, false}, "{name} の値「{text}」を数値として読めません。", "{name} = {text} is not a number"},
    {{RequestError::NotPositive, false}, "{name} は正の数にしてください（「{text}」）。",
     "{name} = {text} must be a positive number"},
    {{RequestError::Unreadable, true}, "{name} の値「{text}」を数値として読めません。",
     "{option} {range} is not MIN,MAX with 0 < MIN <= MAX"},
    {{RequestError::NotPositive, true}, "{name} は正の数にしてください（「{text}」）。",
     "{option} {range} is not MIN,MAX with 0 < MIN <= MAX"},
    {{RequestError::ReversedWindow, true}, "{kind} の範囲 {min} ～ {max} に {series} の値がありません。",
     "{option} {range} is not MIN,MAX with 0 < MIN <= MAX"},
    {{RequestError::EmptyWindow, true}, "{kind} の範囲 {min} ～ {max} に {series} の値がありません。",
     "{option} {range} holds no {series} value"},
};

// The value's name for the audience.
std::string NameOf(const RequestFault& fault, Circuit circuit, bool window)
{
    switch (fault.value) {
    case RequestValue::Frequency: return std::string(CircuitOf(circuit).DesignTargetLabel());
    case RequestValue::Q: return "Q";
    case RequestValue::Gain: return "H";
    case RequestValue::Part: {
        const std::string label = Utf16ToUtf8(FieldLabel(fault.part));
        // The design window types k itself; the other parts it takes from the main window.
        return window && fault.part != Field::K ? "主ウィンドウの " + label : label;
    }
    case RequestValue::Gbw: return "GBW";
    case RequestValue::ResistorMin: return "R の下限";
    case RequestValue::ResistorMax: return "R の上限";
    case RequestValue::CapacitorMin: return "C の下限";
    case RequestValue::CapacitorMax: return "C の上限";
    }
    // Reached only by a value outside the enumerators, since each of them has a case above.
    return "?";
}

RequestFault Fault(RequestError error, RequestValue value, std::u16string_view text = {}, Field part = Field::R1)
{
    return {error, value, part, std::u16string(text)};
}

}  // namespace

// On success the fault is left untouched, so a caller can pass one fault through several reads and
// return it still empty at the end.
std::optional<double> ReadPositive(std::u16string_view text, RequestValue value, RequestFault& fault, Field part)
{
    const double number = ParseValue(text);
    // NaN is tested first because it fails number > 0 as well and would be reported as
    // NotPositive. Zero, negative numbers and infinity take the second branch.
    if (std::isnan(number))
        fault = Fault(RequestError::Unreadable, value, text, part);
    else if (!(number > 0.0) || !std::isfinite(number))
        fault = Fault(RequestError::NotPositive, value, text, part);
    else
        return number;
    return std::nullopt;
}

RequestFault ReadPartWindows(const WindowTexts& texts, PartWindow& resistors, PartWindow& capacitors)
{
    RequestFault fault;
    // The tuples hold pointers, so the loop writes the caller's windows although the list itself
    // is copied. Resistors come first: a fault there returns before the capacitor window has been
    // given even its series.
    for (const auto& [window, series, minText, maxText, minValue, maxValue] :
         {std::tuple{&resistors, texts.resistorSeries, &texts.resistorMin, &texts.resistorMax,
                     RequestValue::ResistorMin, RequestValue::ResistorMax},
          std::tuple{&capacitors, texts.capacitorSeries, &texts.capacitorMin, &texts.capacitorMax,
                     RequestValue::CapacitorMin, RequestValue::CapacitorMax}}) {
        window->series = series;
        // Only a pair absent as a whole keeps the window's own bounds. If one is given, the other
        // is read as an empty text instead of being defaulted.
        if (!*minText && !*maxText)
            continue;
        const auto min = ReadPositive(minText->value_or(u""), minValue, fault);
        if (!min)
            return fault;
        const auto max = ReadPositive(maxText->value_or(u""), maxValue, fault);
        if (!max)
            return fault;
        // Stored before the checks because ESeriesValues works on the window itself, so a refused
        // range stays in it.
        window->min = *min;
        window->max = *max;
        // Equal bounds pass: 10k to 10k is a window for one value, if the series has it. The fault
        // carries no text, as the message quotes both bounds from the WindowTexts.
        if (!(*min <= *max))
            return Fault(RequestError::ReversedWindow, minValue);
        if (ESeriesValues(*window).empty())
            return Fault(RequestError::EmptyWindow, minValue);
    }
    return fault;
}

DesignRequestReading ReadDesignRequest(const DesignTexts& texts)
{
    DesignRequestReading reading;
    // Filled on the side and copied into the reading only at the end, so a reading never holds
    // both a request and a fault.
    DesignRequest r;
    r.circuit = texts.circuit;
    r.top = texts.top;
    RequestFault& fault = reading.fault;
    if (!texts.frequency) {
        fault = Fault(RequestError::NoFrequency, RequestValue::Frequency);
        return reading;
    }
    const auto frequency = ReadPositive(*texts.frequency, RequestValue::Frequency, fault);
    if (!frequency)
        return reading;
    r.frequency = *frequency;
    const CircuitInfo& info = CircuitOf(texts.circuit);
    for (const auto& [text, target, value, takes] :
         {std::tuple{&texts.q, &r.q, RequestValue::Q, info.designsQ},
          std::tuple{&texts.gain, &r.gain, RequestValue::Gain, info.designsGain}}) {
        // A target the circuit is not designed for is skipped before it is read, so even an
        // unreadable text for it raises no fault.
        if (!takes || !*text)
            continue;
        const auto number = ReadPositive(**text, value, fault);
        if (!number)
            return reading;
        *target = *number;
    }
    // Assigns and tests in one step: the fault converts to true when it holds an error, and a
    // successful read assigns an empty one.
    if ((fault = ReadPartWindows(texts.windows, r.resistors, r.capacitors)))
        return reading;
    // k first: the window types it beside the targets; the parts follow in field order.
    std::vector<Field> parts{Field::K};
    parts.insert(parts.end(), info.designParts.begin(), info.designParts.begin() + info.designPartCount);
    for (const Field field : parts) {
        // Texts and results share the index by Field. A text for a part outside k and the
        // circuit's design parts is never looked at.
        const std::optional<std::u16string>& text = texts.fixed[static_cast<int>(field)];
        if (!text)
            continue;
        const auto value = ReadPositive(*text, RequestValue::Part, fault, field);
        if (!value)
            return reading;
        r.fixed[static_cast<int>(field)] = *value;
    }
    reading.request = r;
    return reading;
}

std::string RequestMessage(const RequestFault& fault, Circuit circuit, const WindowTexts& windows,
                           MessageAudience audience, std::string (*show)(std::u16string_view))
{
    const char* pattern = Words(Messages, std::pair{fault.error, IsBound(fault.value)}, audience);
    if (!pattern)
        return {};
    const bool window = audience == MessageAudience::Window;
    // False for values that are not bounds too, so the capacitor texts are filled in for them;
    // their templates use none of those placeholders.
    const bool resistor = IsResistorBound(fault.value);
    const std::u16string min = (resistor ? windows.resistorMin : windows.capacitorMin).value_or(u"");
    const std::u16string max = (resistor ? windows.resistorMax : windows.capacitorMax).value_or(u"");
    // The range is joined before it is shown, so bounds typed as 10k and 1k are quoted together as
    // one text, 10k,1k, after --r-range.
    return Fill(pattern, {{"{name}", NameOf(fault, circuit, window)},
                          {"{circuit}", CircuitOf(circuit).commandName},
                          {"{text}", show(fault.text)},
                          {"{kind}", resistor ? "R" : "C"},
                          {"{min}", show(min)},
                          {"{max}", show(max)},
                          {"{range}", show(min + u"," + max)},
                          {"{option}", resistor ? "--r-range" : "--c-range"},
                          {"{series}", ESeriesName(resistor ? windows.resistorSeries : windows.capacitorSeries)}});
}

}  // namespace zemplo
