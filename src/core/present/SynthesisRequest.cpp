/*
 * Reads the typed texts of a synthesis request into numeric requirements, and words a refusal for
 * the window or the command line. ReadSynthesisRequest checks the choices and then the values in a
 * fixed order and stops at the first failure, returning a reading that records the error, the
 * value concerned, the filter type and the text. SynthesisRequestMessage takes that reading and
 * fills the matching template from Messages with the words WordsOf picks.
 */
#include "SynthesisRequest.h"

#include <cmath>

#include "Notation.h"

namespace zemplo {

namespace {

bool IsBand(FilterType type) { return type == FilterType::BandPass || type == FilterType::BandStop; }

// A value's name and meaning for each audience; the frequency's depend on the type.
struct ValueWords {
    const char* windowName;
    const char* windowMeaning;
    const char* commandName;
    const char* commandMeaning;
};

ValueWords WordsOf(SynthesisValue value, FilterType type)
{
    // Only the frequency's words differ by type: a band filter is given by its centre, the others
    // by their corner.
    const bool band = IsBand(type);
    switch (value) {
    case SynthesisValue::Ap: return {"Ap", "通過域端の減衰量", "Ap", "dB at the passband edge"};
    case SynthesisValue::As: return {"As", "阻止域の減衰量", "As", "dB in the stopband"};
    case SynthesisValue::Ws: return {"Ws", "阻止域端と通過域端の比", "Ws", "the stopband edge over the passband edge"};
    case SynthesisValue::Frequency:
        return band ? ValueWords{"fo", "中心周波数", "f", "the centre frequency"}
                    : ValueWords{"fc", "遮断周波数", "f", "the corner frequency"};
    case SynthesisValue::Bandwidth: return {"fb", "通過域の帯域幅", "bw", "the bandwidth between the Ap frequencies"};
    case SynthesisValue::Order: return {"n", "次数", "n", "the order"};
    }
    return {"?", "", "?", ""};
}

// Each error's words. In the templates {name} and {meaning} are the value's, {text} what was
// typed as the audience shows it.
constexpr MessageRow<SynthesisRequestError> Messages[] = {
    {SynthesisRequestError::NoFilterType, "フィルタ形式を選んでください（LPF, HPF, BPF, BEF, Normalized LPF）。",
     "unknown filter type {text} (lpf hpf bpf bef normalized-lpf)"},
    {SynthesisRequestError::NoCharacteristic, "振幅特性を選んでください（W-W, T-W, W-T, T-T, Bessel）。",
     "unknown characteristic {text} (butterworth chebyshev inverse-chebyshev elliptic bessel)"},
    {SynthesisRequestError::Missing, "{name}（{meaning}）を入力してください。", "{name} is missing ({meaning})"},
    {SynthesisRequestError::Unreadable, "{name} の値「{text}」を数値として読めません。", "{name} = {text} is not a number"},
    {SynthesisRequestError::OrderNotWhole, "{name} の値「{text}」は 1 以上の整数にしてください。",
     "{name} = {text} is not a whole number from 1 up"},
};

// The type is kept in the reading because the message needs it later to name the frequency
// correctly.
SynthesisRequestReading Refused(SynthesisRequestError error, SynthesisValue value, FilterType type,
                                std::u16string text)
{
    SynthesisRequestReading reading;
    reading.error = error;
    reading.value = value;
    reading.type = type;
    reading.text = std::move(text);
    return reading;
}

}  // namespace

SynthesisRequestReading ReadSynthesisRequest(const SynthesisTexts& texts)
{
    // 0 means that no choice was recognised. Ap and LowPass only fill the fields here; neither
    // this error's templates nor NoCharacteristic's use {name} or {meaning}.
    if (texts.filterType == 0)
        return Refused(SynthesisRequestError::NoFilterType, SynthesisValue::Ap, FilterType::LowPass,
                       texts.filterTypeText);
    const FilterType type = FilterType(texts.filterType);
    if (texts.approximation == 0)
        return Refused(SynthesisRequestError::NoCharacteristic, SynthesisValue::Ap, type, texts.approximationText);
    SynthesisRequirements r;
    r.type = type;
    r.approximation = Approximation(texts.approximation);
    // These choices return before any value is read, so a blank or unreadable value is not
    // reported for them.
    if (r.type == FilterType::Equalizer || r.type == FilterType::Other || r.approximation == Approximation::Other)
        return {r};

    std::optional<SynthesisRequestReading> refused;
    // The value as typed, or its default; nothing (and `refused` set) when it does not read.
    const auto read = [&](SynthesisValue value, std::optional<double> fallback) -> std::optional<double> {
        // An absent text and a blank one differ: with no text Ap becomes 3.0103, but a text of
        // spaces is refused as Missing even though a default exists.
        const std::optional<std::u16string>& text = texts.values[static_cast<int>(value)];
        if (!text && fallback)
            return fallback;
        if (!text || Trimmed(*text).empty()) {
            refused = Refused(SynthesisRequestError::Missing, value, type, text.value_or(u""));
            return std::nullopt;
        }
        // NaN is the sign that the text did not parse. The range is not checked here, so a
        // readable zero or negative number goes on into the requirements.
        const double number = ParseValue(*text);
        if (std::isnan(number)) {
            refused = Refused(SynthesisRequestError::Unreadable, value, type, *text);
            return std::nullopt;
        }
        return number;
    };
    // 3.0103 dB is the half-power point, 10 log10(2). Each read is followed by its own return, so
    // when several values are bad the first in the order Ap, As, Ws, frequency, bandwidth, order
    // is reported.
    const auto ap = read(SynthesisValue::Ap, 3.0103);
    if (!ap)
        return *refused;
    const auto as = read(SynthesisValue::As, 40.0);
    if (!as)
        return *refused;
    const auto ws = read(SynthesisValue::Ws, 2.0);
    if (!ws)
        return *refused;
    r.ap = *ap;
    r.as = *as;
    r.ws = *ws;
    // A normalized low-pass takes no frequency, and a text given for one is ignored. For the other
    // types it has no default and must be given.
    if (r.type != FilterType::NormalizedLowPass) {
        const auto f = read(SynthesisValue::Frequency, std::nullopt);
        if (!f)
            return *refused;
        r.frequency = *f;
    }
    if (IsBand(r.type)) {
        const auto bw = read(SynthesisValue::Bandwidth, std::nullopt);
        if (!bw)
            return *refused;
        r.bandwidth = *bw;
    }
    // The order is optional: without a text r.order keeps its initial value. A blank text still
    // counts as given and is refused as Missing.
    if (texts.values[static_cast<int>(SynthesisValue::Order)]) {
        const auto n = read(SynthesisValue::Order, std::nullopt);
        if (!n)
            return *refused;
        // 0 and 2.5 are refused, 3 passes. Above 1e6 the number is replaced by 1000000 before it
        // becomes an int, since converting a double beyond int's range is undefined.
        if (!(*n >= 1.0) || *n != std::floor(*n))
            return Refused(SynthesisRequestError::OrderNotWhole, SynthesisValue::Order, type,
                           *texts.values[static_cast<int>(SynthesisValue::Order)]);
        // Any whole number too large for the table is refused by the synthesis with its limit.
        r.order = *n <= 1e6 ? int(*n) : 1000000;
    }
    return {r};
}

std::string SynthesisRequestMessage(const SynthesisRequestReading& reading, MessageAudience audience,
                                    std::string_view shown)
{
    // An error for which Words finds no pattern gives an empty message.
    const char* pattern = Words(Messages, reading.error, audience);
    if (!pattern)
        return {};
    const ValueWords words = WordsOf(reading.value, reading.type);
    const bool window = audience == MessageAudience::Window;
    // {text} is filled from `shown`, not from reading.text, so the caller decides how the typed
    // text appears and must pass it in.
    return Fill(pattern, {{"{name}", window ? words.windowName : words.commandName},
                          {"{meaning}", window ? words.windowMeaning : words.commandMeaning},
                          {"{text}", shown}});
}

}  // namespace zemplo
