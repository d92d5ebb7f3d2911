/*
 * Checks how typed synthesis requests become numeric requirements and how refusals are worded.
 * Texts builds the raw input, ReadSynthesisRequest turns it into a reading that either holds
 * requirements or describes one error, and SynthesisRequestMessage words that error for the window
 * or the command line. The refusal table drives one reading through both wordings; the acceptance
 * test looks at the parsed numbers and at values that were left out.
 */
#include "SynthesisRequest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zemplo;

// The two texts are what the unknown-type and unknown-characteristic messages quote, so they
// matter when the matching number is 0. A value left out of the list stays as SynthesisTexts
// initialises it.
SynthesisTexts Texts(int type, int approximation,
                     std::initializer_list<std::pair<SynthesisValue, std::u16string>> values)
{
    SynthesisTexts texts;
    texts.filterType = type;
    texts.approximation = approximation;
    texts.filterTypeText = u"lowpass";
    texts.approximationText = u"cauer";
    for (const auto& [value, text] : values)
        texts.values[static_cast<int>(value)] = text;
    return texts;
}

// One error, both audiences: the window's words and the command line's come from one row.
TEST(SynthesisRequestTest, EachErrorHasTheWindowsAndTheCommandLinesWords)
{
    using V = SynthesisValue;
    struct Row {
        SynthesisTexts texts;
        const char* shown;  // the typed text as the audience quotes it
        const char* window;
        const char* commandLine;
    };
    // The rows also pin which fault is reported: the band-stop row has an unreadable frequency and
    // no bandwidth, and the frequency is named. An As present but empty is missing, yet the next
    // test reads a request with no As at all.
    const Row rows[] = {
        {Texts(0, 1, {}), "\"lowpass\"", "フィルタ形式を選んでください（LPF, HPF, BPF, BEF, Normalized LPF）。",
         "unknown filter type \"lowpass\" (lpf hpf bpf bef normalized-lpf)"},
        {Texts(2, 0, {}), "\"cauer\"", "振幅特性を選んでください（W-W, T-W, W-T, T-T, Bessel）。",
         "unknown characteristic \"cauer\" (butterworth chebyshev inverse-chebyshev elliptic bessel)"},
        {Texts(2, 1, {}), "", "fc（遮断周波数）を入力してください。", "f is missing (the corner frequency)"},
        {Texts(3, 1, {{V::Frequency, u"1k"}}), "", "fb（通過域の帯域幅）を入力してください。",
         "bw is missing (the bandwidth between the Ap frequencies)"},
        {Texts(1, 1, {{V::As, u""}, {V::Frequency, u"1k"}}), "", "As（阻止域の減衰量）を入力してください。",
         "As is missing (dB in the stopband)"},
        {Texts(4, 2, {{V::Frequency, u"x"}}), "x", "fo の値「x」を数値として読めません。", "f = x is not a number"},
        {Texts(1, 1, {{V::Frequency, u"1k"}, {V::Order, u"2.5"}}), "2.5", "n の値「2.5」は 1 以上の整数にしてください。",
         "n = 2.5 is not a whole number from 1 up"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.commandLine);
        const SynthesisRequestReading reading = ReadSynthesisRequest(row.texts);
        ASSERT_FALSE(reading.requirements);
        EXPECT_EQ(SynthesisRequestMessage(reading, MessageAudience::Window, row.shown), row.window);
        EXPECT_EQ(SynthesisRequestMessage(reading, MessageAudience::CommandLine, row.shown), row.commandLine);
    }
}

TEST(SynthesisRequestTest, ValuesNotGivenTakeTheirDefaults)
{
    using V = SynthesisValue;
    // Spaces around a number are dropped and k multiplies by 1000, so " 1.5k " reads as 1500. Ap
    // and Ws are left out and come back as 3.0103 and 2.
    const SynthesisRequestReading band = ReadSynthesisRequest(
        Texts(3, 4, {{V::As, u"60"}, {V::Frequency, u" 1.5k "}, {V::Bandwidth, u"200"}, {V::Order, u"4"}}));
    ASSERT_TRUE(band.requirements);
    EXPECT_EQ(band.requirements->type, FilterType::BandPass);
    EXPECT_EQ(band.requirements->approximation, Approximation::Elliptic);
    EXPECT_EQ(band.requirements->ap, 3.0103);
    EXPECT_EQ(band.requirements->as, 60.0);
    EXPECT_EQ(band.requirements->ws, 2.0);
    EXPECT_EQ(band.requirements->frequency, 1500.0);
    EXPECT_EQ(band.requirements->bandwidth, 200.0);
    EXPECT_EQ(band.requirements->order, 4);

    // Normalized LPF has no frequency to give; Equalizer reads nothing (the synthesis refuses it).
    EXPECT_TRUE(ReadSynthesisRequest(Texts(6, 5, {})).requirements);
    // The unreadable Ap would be an error for a type whose values are read.
    EXPECT_TRUE(ReadSynthesisRequest(Texts(5, 1, {{V::Ap, u"x"}})).requirements);
}

}  // namespace
