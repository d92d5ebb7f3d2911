// Whatever is wrong ends with its exit status and a message, never a crash, and nothing
// on standard output.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "CalcProgram.h"
#include "FpFault.h"
#include "Presentation.h"

namespace zemplo::cli::testing {
namespace {

// Expected in every exit-2 run of InvalidInputNamesTheFieldOrLine, on top of the messages that
// name the field or line. The usage and arithmetic tests below do not ask for it.
const std::string InvalidInput = "入力データが不正または不足です";

// Each row pairs a command line with a fragment its message must contain. Many rows have a second
// defect, such as a C1 that is not given or an e.txt this test never creates, which alone would be
// an input error with status 2. Expecting 64 therefore also pins the order: the command line is
// judged before values are checked or files are opened.
TEST(CalcFailuresTest, WrongCommandLinesAreUsageErrors)
{
    // Names are matched without regard to case, so R1 and r1 count as the same value given twice.
    // "-" may stand for standard input only once, so --elements and --freqs cannot both use it.
    const std::pair<QStringList, const char*> rows[] = {
        {{}, "no circuit"},
        {{"3rd-lpf"}, "unknown circuit \"3rd-lpf\""},
        {{"1st-lpf", "R1=1k", "--foo"}, "unknown option \"--foo\""},
        {{"1st-lpf", "R3=1k"}, "1st-lpf has no value \"R3\" (its values: R1 R2 C1)"},
        {{"2nd-bef", "R1=1k", "C1=1n", "k=2", "R2=1k"}, "has no value \"R2\""},  // derived, not typed
        {{"1st-lpf", "R1=1k", "r1=2k"}, "R1 given twice"},
        {{"1st-lpf", "2nd-lpf"}, "one circuit at a time"},
        {{"1st-lpf", "R1=1k", "--freqs"}, "--freqs needs a file name"},
        {{"1st-lpf", "R1=1k", "--plot", "a.png", "--plot", "b.png"}, "--plot given twice"},
        {{"1st-lpf", "R1=1k", "C1=1u", "--lin"}, "--lin"},
        {{"1st-lpf", "R1=1k", "C1=1u", "--json", "--sweep"}, "give one"},
        {{"1st-lpf", "R1=1k", "C1=1u", "--sweep", "--freqs", "f.txt"}, "give one"},
        {{"1st-lpf", "R1=1k", "C1=1u", "--sweep", "1", "1M", "1000000"},
         "--sweep takes no bounds in circuit mode (\"1\"): it sweeps the automatic range"},
        {{"--sweep", "1", "1st-lpf"}, "--sweep takes no bounds in circuit mode"},
        {{"--elements", "e.txt"}, "either --freqs FILE or --sweep FMIN FMAX N"},
        {{"--elements", "e.txt", "--sweep", "1", "2"}, "--sweep needs FMIN FMAX N"},
        {{"--elements", "e.txt", "--sweep", "1", "2", "3", "1st-lpf"}, "not calculated with --elements"},
        {{"--elements", "e.txt", "--freqs", "f.txt", "--plot", "p.png"}, "not --elements"},
        {{"--elements", "-", "--freqs", "-"}, "standard input"},
    };
    for (const auto& [args, said] : rows) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // Both fragments are required, so a specific message without the usage line fails as well.
        ExpectFailure(RunCalc(args), 64, {said, "usage: zemplo-calc"});
    }
}

TEST(CalcFailuresTest, InvalidInputNamesTheFieldOrLine)
{
    TempFiles files;
    QByteArray binary = "\x89PNG\r\n\x1a\n";
    // Adds every byte value but the newline, so the whole tail stays on one line. The NUL among
    // them is kept, because a QByteArray counts its length and does not stop at a zero byte.
    for (int b = 0; b < 256; ++b)
        if (b != '\n')
            binary += char(b);
    // 3 << 20 is 3145728 bytes without a single newline, so the reader meets one endless line and
    // must give up on it by its length.
    const QByteArray hugeLine(3 << 20, 'x');
    // Only the path is made; nothing is written there, so opening it fails.
    const QString missing = files.Path("missing.txt");
    // On Linux a directory can be opened for reading and fails only when it is read, hence "cannot
    // read" where the missing file gives "cannot open".
    const QString folder = files.Path("");
    // A complete and valid circuit, so in the rows built on it the frequency file is the only
    // thing wrong. Those rows append to a copy, since << changes the list it is applied to.
    const QStringList lpf{"1st-lpf", "R1=1k", "C1=0.1u"};

    // %F in the arguments is a file holding `content`.
    const struct {
        // At most one argument is "%F"; the loop replaces it by the path of the written file. Rows
        // without it leave `content` empty and write nothing.
        QStringList args;
        // Content holding NULs is given with an explicit length, as a plain literal would be cut
        // at the first one. Those literals are also split after each \0, because in "\00" the
        // digit would be read as part of the octal escape.
        QByteArray content;
        // Several entries mean that one run must report them all: with R2 and C2 both absent, the
        // user learns of both at once and not one per attempt.
        std::vector<std::string> said;
    } rows[] = {
        {{"1st-lpf", "C1=0.1u"}, {}, {"R1: no value"}},
        {{"1st-lpf", "R1=abc", "C1=0.1u"}, {}, {"R1 = \"abc\": not a number"}},
        {{"1st-lpf", "R1=1k", "R2=0", "C1=0.1u"}, {}, {"R2 = \"0\": must not be 0"}},
        {{"2nd-bef", "R1=1k", "C1=1n", "k=0"}, {}, {"k = \"0\": must not be 0"}},
        {{"2nd-lpf", "R1=1k", "C1=1n"}, {}, {"R2: no value", "C2: no value"}},
        // The circuit as drawn has no negative parts, nor a negative source resistance.
        {{"1st-lpf", "R1=1k", "C1=0.1u", "--network", "Rs=-50", "--sweep"}, {}, {"Rs = \"-50\": must not be negative"}},
        {{"2nd-bef", "R1=1k", "C1=1n", "k=2", "--network", "R2=-1k", "C3=-1n", "--sweep"}, {},
         {"R2 = \"-1k\": must not be negative", "C3 = \"-1n\": must not be negative"}},
        {{"2nd-bef", "R1=1k", "C1=1n", "k=2", "--tolerance", "R=1%", "R3=-1k", "--sweep"}, {},
         {"R3 = \"-1k\": must not be negative"}},
        {QStringList(lpf) << "--freqs" << missing, {}, {"missing.txt\": cannot open"}},
        {QStringList(lpf) << "--freqs" << folder, {}, {"cannot read"}},
        {QStringList(lpf) << "--freqs" << "%F", "100\n1e999\n", {"line 2: \"1e999\" is not a frequency"}},
        {QStringList(lpf) << "--freqs" << "%F", "f_Hz\n# none\n", {"no frequency"}},
        {QStringList(lpf) << "--freqs" << "%F", binary, {"line 2: control character 0x1A"}},
        // A UTF-16 file's NULs are no separators: "100" must not read as 1.
        {QStringList(lpf) << "--freqs" << "%F", QByteArray("1\0" "0\0" "0\0" "\n\0", 8), {"line 1: control character 0x00"}},
        {QStringList(lpf) << "--freqs" << "%F", "# f\v\n100\n", {"line 1: control character 0x0B"}},
        {QStringList(lpf) << "--freqs" << "%F", hugeLine, {"line 1: longer than"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "9 1 1k\n", {"line 1: kind \"9\""}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "3rd-Ord LPF 1 1k\n", {"line 1: \"3rd-Ord\" is not"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "# c\n\n2nd-Ord LPF 1 1k\n", {"line 3: 2nd-Ord LPF needs H FO Q"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "6 1 1k 0.5\n", {"2nd-Ord TZF needs H FO Q FN"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "1 1 abc\n", {"FO = \"abc\" is not a number"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "1 1 0\n", {"FO must not be 0"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "3 1 1k 0\n", {"Q must not be 0"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "1 1 1k 1 1 1\n", {"more than H FO Q FN"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "\"2nd-Ord LPF 1 1k\n", {"quote is not closed"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "# only a comment\n", {"no element"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, binary, {"line 1:"}},
        // Control characters other than tab separate nothing; a UTF-16 file is not read as text.
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, QByteArray("1\0" "1 1k\n", 7), {"line 1: control character 0x00"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, QByteArray("1\0 \0" "1\0 \0" "1\0k\0\n\0", 14),
         {"line 1: control character 0x00"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "1 1 1k\n2\f1 1k\n", {"line 2: control character 0x0C"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "1 1\r1k\r\n", {"line 1: control character 0x0D"}},
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "1 1 1k # \x7f\n", {"line 1: control character 0x7F"}},
        {{"--elements", missing, "--sweep", "1", "10", "5"}, {}, {"missing.txt\": cannot open"}},
        {{"--elements", "%F", "--sweep", "1", "10", "1"}, "1 1 1k\n", {"--sweep N = \"1\""}},
        {{"--elements", "%F", "--sweep", "1", "10", "1e3"}, "1 1 1k\n", {"--sweep N = \"1e3\""}},
        {{"--elements", "%F", "--sweep", "0", "10", "5"}, "1 1 1k\n",
         {std::string(ZeroFrequencyMessage.substr(ZeroFrequencyMessage.find_first_not_of(' ')))}},
        {{"--elements", "%F", "--sweep", "abc", "10", "5"}, "1 1 1k\n", {"--sweep FMIN = \"abc\""}},
    };
    // Must iterate by reference: &row - rows below is the row's index only while `row` is the
    // array element itself and not a copy.
    for (const auto& row : rows) {
        QStringList args = row.args;
        // indexOf compares whole arguments and gives -1 when there is no "%F". The index in the
        // file name keeps the rows from overwriting each other's input.
        if (const qsizetype at = args.indexOf("%F"); at >= 0)
            args[at] = files.Write(QStringLiteral("in%1.txt").arg(&row - rows), row.content);
        SCOPED_TRACE(args.join(' ').left(200).toStdString());
        // The table is const, so the common message is added to a copy.
        std::vector<std::string> said = row.said;
        said.push_back(InvalidInput);
        ExpectFailure(RunCalc(args), 2, said);
    }
}

// These inputs parse correctly and fail only in the calculation, so the status is 3 and not 2. The
// expected texts are taken from ArithmeticFault itself, so rewording a fault there needs no change
// here.
TEST(CalcFailuresTest, ArithmeticFaultsAreNamed)
{
    TempFiles files;
    // Drops the blanks that may lead the shared constant, so the match begins at its first visible
    // character.
    const std::string zeroHz(ZeroFrequencyMessage.substr(ZeroFrequencyMessage.find_first_not_of(' ')));
    // The values are picked to leave the range of a double, about 1.8e308. In the last row 1e308 -
    // (-1e308) is 2e308, although each bound alone is representable.
    const struct {
        QStringList args;
        QByteArray elements;
        std::vector<std::string> said;
    } rows[] = {
        // R1 + R2 = 0 in the gain.
        {{"1st-lpf", "R1=1k", "R2=-1k", "C1=0.1u"}, {}, {ArithmeticFault(FaultKind::DivisionByZero).what()}},
        // A negative fa puts the upper bound below 0: the redraw warns, then faults.
        {{"1st-lpf", "R1=-1k", "C1=0.1u", "--sweep"}, {}, {zeroHz, ArithmeticFault(FaultKind::InvalidOperation).what()}},
        // The notch's squared ratio overflows when the derived tables are prepared.
        {{"--elements", "%F", "--sweep", "1", "10", "5"}, "6 1 1e-300 1 1e300\n",
         {ArithmeticFault(FaultKind::Overflow).what()}},
        // FMAX - FMIN overflows on the linear axis.
        {{"--elements", "%F", "--lin", "--sweep", "-1e308", "1e308", "3"}, "1 1 1k\n",
         {ArithmeticFault(FaultKind::Overflow).what()}},
    };
    for (const auto& row : rows) {
        QStringList args = row.args;
        // The same "%F" replacement as in the test above; the circuit rows have no such argument
        // and write no file.
        if (const qsizetype at = args.indexOf("%F"); at >= 0)
            args[at] = files.Write(QStringLiteral("e%1.txt").arg(&row - rows), row.elements);
        SCOPED_TRACE(args.join(' ').toStdString());
        ExpectFailure(RunCalc(args), 3, row.said);
    }
}

// The window shows the results before it frames and draws the plot: when only the plot
// faults, the results are printed, then the fault ends the run with status 3.
TEST(CalcFailuresTest, ResultsStandWhenOnlyThePlotFaults)
{
    // R2 is far below R1, so the gain is 47n / (1k + 47n), about 47e-12, and fa is about 1 / (2 pi
    // * 0.1u * 47n), or 33.863e12 Hz. Both can still be printed; only the plot range made from fa
    // cannot be handled.
    const QStringList tiny{"1st-lpf", "R1=1k", "C1=0.1u", "R2=47n"};  // fa 33.9 THz: the range overflows
    const std::string fault = ArithmeticFault(FaultKind::InvalidOperation).what();

    const Outcome text = RunCalc(tiny);
    // Status 3 although results were printed: a script must not take this output for a complete
    // run.
    EXPECT_EQ(text.exitCode, 3);
    EXPECT_EQ(text.out, "H=47.000p\nfa=33.863T\n");
    EXPECT_NE(text.err.find(fault), std::string::npos) << text.err;

    // With --json the fault is stated in the document on standard output, beside the values, so a
    // reader of the JSON alone can see that the run failed.
    const Outcome json = RunCalc(QStringList(tiny) << "--json");
    EXPECT_EQ(json.exitCode, 3);
    EXPECT_NE(json.out.find("\"fault\": \"" + fault + "\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"fa\": {\"value\": "), std::string::npos);

    // --sweep and --plot depend on the plot range entirely, so unlike the two runs above nothing
    // is left to print and ExpectFailure applies.
    for (const char* plotOutput : {"--sweep", "--plot"}) {
        QStringList args = QStringList(tiny) << plotOutput;
        if (args.last() == "--plot")
            args << "/tmp/never-written.png";
        ExpectFailure(RunCalc(args), 3, {fault});
    }
}

// A picture is written beside its file and renamed over it: when the write fails (here the
// file size limit a full disk would impose), the previous picture stays as it was.
TEST(CalcFailuresTest, AFailedPictureWriteKeepsThePreviousFile)
{
    TempFiles files;
    for (const char* option : {"--plot", "--svg"}) {
        // option + 2 skips the dashes, giving the names old-plot and old-svg.
        const QString path = files.Write(QStringLiteral("old-%1").arg(QString::fromLatin1(option + 2)),
                                         QByteArray("the previous picture"));
        QProcess limited;
        // Going over the size limit normally kills a process with SIGXFSZ. The trap ignores that
        // signal, which survives exec, so the write returns an error the program can handle. After
        // -c the first argument becomes $0, here the program, and the rest become "$@". exec
        // replaces the shell, so the exit status read below is the program's own.
        limited.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\""),
                       QStringLiteral(ZEMPLO_CALC), QStringLiteral("2nd-bef"), QStringLiteral("R1=1k"),
                       QStringLiteral("C1=100n"), QStringLiteral("k=2"), QString::fromLatin1(option), path});
        ASSERT_TRUE(limited.waitForFinished(60000));
        EXPECT_EQ(limited.exitCode(), 73) << limited.readAllStandardError().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("the previous picture")) << option;
        // The folder must hold the old picture and nothing else, which shows that the partly
        // written file was cleaned up.
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1) << "a temporary file stayed";
        // Needed for the next option: a leftover old-plot would make the count above 2 in the
        // --svg pass.
        file.remove();
    }
}

// The circuit is valid, so only the output can fail: a picture in a folder that does not exist,
// then a table on a full device.
TEST(CalcFailuresTest, UnwritableOutputsExit73)
{
    const QStringList bef{"2nd-bef", "R1=1k", "C1=100n", "k=2"};
    ExpectFailure(RunCalc(QStringList(bef) << "--plot" << "/nonexistent-folder/p.png"), 73,
                  {"cannot write \"/nonexistent-folder/p.png\""});
    ExpectFailure(RunCalc(QStringList(bef) << "--svg" << "/nonexistent-folder/p.svg"), 73,
                  {"cannot write \"/nonexistent-folder/p.svg\""});

    QProcess full;
    // Every write to /dev/full fails with "no space left". The redirection has to be set before
    // start(), so this run is built by hand instead of through RunCalc.
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(QStringLiteral(ZEMPLO_CALC), QStringList(bef) << "--sweep");
    ASSERT_TRUE(full.waitForFinished(60000));
    // exitCode() means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(full.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(full.exitCode(), 73);
    EXPECT_TRUE(full.readAllStandardError().contains("cannot write standard output"));
}

}  // namespace
}  // namespace zemplo::cli::testing
