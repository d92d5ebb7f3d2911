/*
 * These tests fill a DesignTexts with the strings a user would type, pass it to ReadDesignRequest
 * and check the outcome. A reading holds either a request, whose numbers are compared exactly, or
 * a fault, which RequestMessage turns into words for the window or the command line. The message
 * calls get the same circuit and windows as the reading, because the wording draws on them as well
 * as on the fault.
 */
#include "RequestReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TextFile.h"

namespace {

using namespace zemplo;

// Plain and Quoted are passed to RequestMessage to render typed text. The window's wording brings
// its own brackets, so it takes Plain.
std::string Plain(std::u16string_view text) { return Utf16ToUtf8(text); }
std::string Quoted(std::u16string_view text) { return "\"" + Utf16ToUtf8(text) + "\""; }

// A null frequency leaves the field as DesignTexts builds it, which is how the missing-target row
// is made.
DesignTexts Texts(Circuit circuit, const char16_t* frequency)
{
    DesignTexts texts;
    texts.circuit = circuit;
    if (frequency)
        texts.frequency = frequency;
    return texts;
}

// One fault, both audiences: the design window's words and the command line's come from one
// row, whichever value the fault is about.
TEST(RequestReaderTest, EachFaultHasTheWindowsAndTheCommandLinesWords)
{
    struct Row {
        DesignTexts texts;
        RequestValue value;
        const char* window;
        const char* commandLine;
    };
    DesignTexts q = Texts(Circuit::LowPass2, u"1k");
    q.q = u"-0.5";
    DesignTexts part = Texts(Circuit::LowPass1, u"1k");
    part.fixed[static_cast<int>(Field::R2)] = u"x";
    DesignTexts k = Texts(Circuit::TwinTNotch, u"50");
    k.fixed[static_cast<int>(Field::K)] = u"0";
    DesignTexts reversed = Texts(Circuit::LowPass1, u"1k");
    // The order is resistor series, capacitor series, resistor min and max, capacitor min and max.
    // Here the capacitor minimum 1u lies above the maximum 1n.
    reversed.windows = {ESeries::E24, ESeries::E12, std::nullopt, std::nullopt, u"1u", u"1n"};
    DesignTexts empty = Texts(Circuit::LowPass1, u"1k");
    // E6 steps from 4.7 to 6.8, so a window of 5.7n to 6.7n is in order yet holds no value.
    empty.windows = {ESeries::E24, ESeries::E6, std::nullopt, std::nullopt, u"5.7n", u"6.7n"};
    DesignTexts bound = Texts(Circuit::LowPass1, u"1k");
    // Only the upper bound is unreadable: the window names that bound alone, while the command
    // line shows the whole pair.
    bound.windows = {ESeries::E24, ESeries::E12, u"100", u"abc", std::nullopt, std::nullopt};
    const Row rows[] = {
        {Texts(Circuit::BandPass2, nullptr), RequestValue::Frequency, "目標の fo（Hz）を入力してください。",
         "2nd-bpf needs the target fo="},
        {Texts(Circuit::TwinTNotch, u"abc"), RequestValue::Frequency, "fn の値「abc」を数値として読めません。",
         "fn = \"abc\" is not a number"},
        {q, RequestValue::Q, "Q は正の数にしてください（「-0.5」）。", "Q = \"-0.5\" must be a positive number"},
        {part, RequestValue::Part, "主ウィンドウの R2 の値「x」を数値として読めません。", "R2 = \"x\" is not a number"},
        {k, RequestValue::Part, "k は正の数にしてください（「0」）。", "k = \"0\" must be a positive number"},
        {reversed, RequestValue::CapacitorMin, "C の範囲 1u ～ 1n に E12 の値がありません。",
         "--c-range \"1u,1n\" is not MIN,MAX with 0 < MIN <= MAX"},
        {empty, RequestValue::CapacitorMin, "C の範囲 5.7n ～ 6.7n に E6 の値がありません。",
         "--c-range \"5.7n,6.7n\" holds no E6 value"},
        {bound, RequestValue::ResistorMax, "R の上限 の値「abc」を数値として読めません。",
         "--r-range \"100,abc\" is not MIN,MAX with 0 < MIN <= MAX"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.commandLine);
        const DesignRequestReading reading = ReadDesignRequest(row.texts);
        // The fault is looked at only once there is no request; a failure here ends the test, so
        // later rows do not run.
        ASSERT_FALSE(reading.request);
        EXPECT_EQ(reading.fault.value, row.value);
        const Circuit circuit = row.texts.circuit;
        EXPECT_EQ(RequestMessage(reading.fault, circuit, row.texts.windows, MessageAudience::Window, Plain), row.window);
        EXPECT_EQ(RequestMessage(reading.fault, circuit, row.texts.windows, MessageAudience::CommandLine, Quoted),
                  row.commandLine);
    }
}

// A text the user typed is never read as one of the message's keys.
TEST(RequestReaderTest, TypedTextIsQuotedAsItStands)
{
    // The text is not a number, so it ends up in the message, where a second round of key
    // replacement would alter it.
    DesignTexts texts = Texts(Circuit::LowPass1, u"{name}{kind}");
    const DesignRequestReading reading = ReadDesignRequest(texts);
    EXPECT_EQ(RequestMessage(reading.fault, texts.circuit, texts.windows, MessageAudience::CommandLine, Quoted),
              "fa = \"{name}{kind}\" is not a number");
}

TEST(RequestReaderTest, ReadsTheRequestAndKeepsTheDefaultWindowsBitForBit)
{
    DesignTexts texts = Texts(Circuit::BandPass2, u"1.5k");
    texts.q = u"2";
    texts.gain = u"0.5";
    texts.fixed[static_cast<int>(Field::R1)] = u"10k";
    texts.windows.resistorSeries = ESeries::E96;
    texts.top = 7;
    const DesignRequestReading reading = ReadDesignRequest(texts);
    ASSERT_TRUE(reading.request) << int(reading.fault.error);
    const DesignRequest& r = *reading.request;
    // A default-built request supplies the expected limits, so the test need not repeat their
    // values.
    const DesignRequest defaults;
    EXPECT_EQ(r.frequency, 1500.0);
    EXPECT_EQ(r.q, 2.0);
    EXPECT_EQ(r.gain, 0.5);
    EXPECT_EQ(r.fixed[static_cast<int>(Field::R1)], 10e3);
    // A part left blank reads as NaN, which compares unequal even to itself, hence isnan rather
    // than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(r.fixed[static_cast<int>(Field::R2)]));
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.resistors.series, ESeries::E96);
    // Only the resistor series was changed above, so both windows must keep their limits exactly.
    EXPECT_EQ(r.resistors.min, defaults.resistors.min);
    EXPECT_EQ(r.resistors.max, defaults.resistors.max);
    EXPECT_EQ(r.capacitors.min, defaults.capacitors.min);
    EXPECT_EQ(r.capacitors.max, defaults.capacitors.max);

    // A first-order circuit has no Q to aim at: a Q text is not read.
    DesignTexts first = Texts(Circuit::LowPass1, u"1k");
    // "x" would be a fault if it were read, so getting a request shows it was passed over.
    first.q = u"x";
    EXPECT_TRUE(ReadDesignRequest(first).request);
}

}  // namespace
