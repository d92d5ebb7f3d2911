#pragma once
// The synthesis request, read once for the element list window and zemplo-calc `synth`, and
// the words each of them uses for what is wrong: one table keyed by error, a column for the
// window's Japanese and one for the command line's English.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Messages.h"
#include "Synthesis.h"

namespace zemplo {

// The values a request states, in the order of SynthesisTexts::values.
enum class SynthesisValue { Ap, As, Ws, Frequency, Bandwidth, Order };
inline constexpr int SynthesisValueCount = 6;

// A request as typed: the filter type and characteristic as codes (0: none named) beside the
// words that named them, and each value's text, nothing for a value not given.
struct SynthesisTexts {
    int filterType = 0, approximation = 0;
    std::u16string filterTypeText, approximationText;
    std::array<std::optional<std::u16string>, SynthesisValueCount> values;
};

enum class SynthesisRequestError { None, NoFilterType, NoCharacteristic, Missing, Unreadable, OrderNotWhole };

// The requirements, or the error and the value it is about. A value not given takes its
// default (Ap 3.0103 dB, As 40 dB, Ws 2); the frequency (and for BPF and BEF the bandwidth)
// has none and must be given; a value given blank is missing. A type or characteristic that is
// not synthesised (Equalizer, Other) reads no values: the synthesis refuses it by name.
struct SynthesisRequestReading {
    std::optional<SynthesisRequirements> requirements;
    SynthesisRequestError error = SynthesisRequestError::None;
    SynthesisValue value = SynthesisValue::Ap;
    FilterType type = FilterType::LowPass;  // which names the frequency and bandwidth take
    std::u16string text{};                  // what was typed for the value, type or characteristic
};
SynthesisRequestReading ReadSynthesisRequest(const SynthesisTexts& texts);

// The reading's error in the audience's words; `shown` is the typed text as the audience
// quotes it (the window: trimmed, inside 「」 from the table; the command line: in quotes).
std::string SynthesisRequestMessage(const SynthesisRequestReading& reading, MessageAudience audience,
                                    std::string_view shown);

}  // namespace zemplo
