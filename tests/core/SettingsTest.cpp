/*
 * Checks that settings survive being stored in an INI file, through real files and, on POSIX, real
 * process kills and write limits. The fixture gives each file test an empty scratch folder. Most
 * tests plant or save a file there, load it back, and compare both the values and the raw bytes,
 * because the byte-order mark, key order and unknown lines must hold too. Failure tests also count
 * the folder's entries, so a temporary file left behind shows up. Later tests cover where the
 * settings file belongs, how a failed save is reported, and how a window position is fitted to a
 * monitor without touching a file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "FileBytes.h"
#include "IniFile.h"
#include "Platform.h"
#include "ProgramPath.h"
#include "Settings.h"
#include "TextFile.h"

namespace zemplo {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::Utf16;
using testing::WriteBytes;

// Goes into the scratch folder's name, so two test processes running at the same time do not
// delete each other's files.
int ProcessId()
{
#if defined(_WIN32)
    return ::_getpid();
#else
    return ::getpid();
#endif
}

// Owns one scratch folder per test. A test that takes permissions away or changes the working
// directory has to undo that before it ends, because TearDown deletes the folder, and it runs
// after a skipped or failed body too.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process 4321 running NoPathMeansNoSettingsFile, for example, gets
        // zemplo-settings-4321-NoPathMeansNoSettingsFile under the system's temporary folder.
        folder = fs::temp_directory_path() /
                 ("zemplo-settings-" + std::to_string(ProcessId()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers are reused, so a run that died before TearDown may have left a folder of
        // this name. Leftovers would upset the tests that count entries or expect no file.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Only the name is set. The file does not exist yet, which is what the first-start tests
        // rely on.
        path = folder / "zemplo.ini";
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder, path;
};

TEST(IniFile, WritesInPlaceAppendsToSectionsAndKeepsUnknownLines)
{
    IniFile ini = IniFile::Parse(u"; note\r\n[Option]\r\nreverse=1\r\nOther=x\r\n\r\n[Keep]\r\nA=b\r\n");
    // The section is found as [Option] and its header keeps that spelling, while the key's line
    // takes the caller's: reverse=1 becomes Reverse=0.
    ini.Write(u"OPTION", u"Reverse", u"0");      // replaced in place, whatever the case
    ini.Write(u"Option", u"ItemIndex", u"3");    // appended to its section, before the blank line
    ini.Write(u"New", u"R1", u"4.7 k");          // a new section at the end
    EXPECT_EQ(ini.Text(), u"; note\r\n[Option]\r\nReverse=0\r\nOther=x\r\nItemIndex=3\r\n\r\n"
                          u"[Keep]\r\nA=b\r\n[New]\r\nR1=4.7 k\r\n");
    EXPECT_EQ(ini.Read(u"new", u"r1"), u"4.7 k");
    EXPECT_EQ(ini.Read(u"Keep", u"a"), u"b");
    // An absent key and an absent section both read as no value, which lets a caller tell them
    // from a key stored with an empty value.
    EXPECT_FALSE(ini.Read(u"Keep", u"B").has_value());
    EXPECT_FALSE(ini.Read(u"Missing", u"A").has_value());
}

TEST_F(SettingsFileTest, FirstStartCreatesAByteOrderMarkAndTakesTheDefaults)
{
    // Loading has a side effect when the file is absent: it creates one that holds the two mark
    // bytes and nothing else. The defaults are returned but not written.
    const std::optional<StoredSettings> loaded = LoadSettingsFile(path, false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Bytes(path), "\xFF\xFE");
    EXPECT_FALSE(loaded->reverse);
    EXPECT_EQ(loaded->itemIndex, 0);
    EXPECT_EQ(loaded->top, UnsetPosition);
    EXPECT_EQ(loaded->left, UnsetPosition);
    // The texts of all circuits lie in one array, in the order the sections are saved. The
    // sections hold 3, 3, 5, 5, 5, 5 and 3 texts, so [2nd BPF] starts at index 16, its C1 is 16 +
    // 3 = 19, and K1 of [2nd BEF] is the last at 28.
    EXPECT_EQ(loaded->inputTexts[0], u"1k");
    EXPECT_EQ(loaded->inputTexts[1], u"∞");
    EXPECT_EQ(loaded->inputTexts[19], u"0.0033u");
    EXPECT_EQ(loaded->inputTexts[28], u"1.0");
    // The file now exists but still has no Reverse key, so the second argument decides. Had the
    // first load stored its defaults, this would read false.
    EXPECT_TRUE(LoadSettingsFile(path, true)->reverse);  // Reverse defaults to the box's state
}

TEST_F(SettingsFileTest, FirstSaveWritesEverySectionInOrder)
{
    StoredSettings settings = *LoadSettingsFile(path, false);
    // Both positions are set because the expected text below contains MainTop and MainLeft with
    // these numbers.
    settings.top = 295;
    settings.left = 229;
    SaveSettingsFile(path, settings);
    const std::u16string expected =
        u"[Option]\r\nReverse=0\r\nItemIndex=0\r\nMainTop=295\r\nMainLeft=229\r\n"
        u"[1st LPF]\r\nR1=1k\r\nR2=∞\r\nC1=0.1u\r\n"
        u"[1st HPF]\r\nR1=1k\r\nR2=∞\r\nC1=0.1u\r\n"
        u"[2nd LPF]\r\nR1=1k\r\nR2=1k\r\nR3=∞\r\nC1=0.1u\r\nC2=0.1u\r\n"
        u"[2nd HPF]\r\nR1=1k\r\nR2=1k\r\nR3=∞\r\nC1=0.1u\r\nC2=0.1u\r\n"
        u"[2nd BPF]\r\nR1=1k\r\nR2=100k\r\nR3=∞\r\nC1=0.0033u\r\nC2=0.022u\r\n"
        u"[2nd BPF2]\r\nR1=1k\r\nR2=100k\r\nR3=∞\r\nC1=0.022u\r\nC2=0.0047u\r\n"
        u"[2nd BEF]\r\nR1=1k\r\nC1=100n\r\nK1=1.0\r\n";
    const std::string bytes = Bytes(path);
    // The length 8 is given because the literal contains NUL bytes, at which a plain conversion
    // would stop. The bytes are the mark followed by three characters of two bytes each, low byte
    // first.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xFF\xFE[\0O\0p\0", 8));
    EXPECT_EQ(bytes, Utf16(expected));
}

TEST_F(SettingsFileTest, EveryValueReadsBackUnchanged)
{
    StoredSettings settings;
    settings.reverse = true;
    // Each text gets its own letter, so two swapped entries would be noticed: index 0 ends in "#a
    // " and index 28 in "#} ". The outer spaces must survive, so text values may not be trimmed on
    // reading.
    for (int i = 0; i < InputTextCount; ++i)
        settings.inputTexts[i] = u" 4.7 k Ω∞ #" + std::u16string(1, char16_t(u'a' + i)) + u" ";
    // Index 5 is C1 of [1st HPF], whose default is 0.1u. An empty text has to come back empty and
    // not turn into that default.
    settings.inputTexts[5] = u"";
    // Stored as R1==[x]=, this reads back only if the line is split at its first equals sign and
    // the brackets are not taken for a section header.
    settings.inputTexts[6] = u"=[x]=";
    settings.itemIndex = 6;
    // Negative positions are ordinary values, as on a monitor left of or above the main one, and
    // must not be confused with UnsetPosition.
    settings.top = -1200;
    settings.left = 2500;
    SaveSettingsFile(path, settings);
    const StoredSettings loaded = *LoadSettingsFile(path, false);
    EXPECT_EQ(loaded.reverse, true);
    EXPECT_EQ(loaded.inputTexts, settings.inputTexts);
    EXPECT_EQ(loaded.itemIndex, 6);
    EXPECT_EQ(loaded.top, -1200);
    EXPECT_EQ(loaded.left, 2500);
}

TEST_F(SettingsFileTest, MissingKeysAndUnreadableNumbersTakeTheirDefaults)
{
    // Section and key names are in the wrong case on purpose. A number must be readable as a
    // whole: 12abc gives the default 0, not 12, while the spaces around 40 are tolerated.
    WriteBytes(path, Utf16(u"[option]\r\nREVERSE=7\r\nItemIndex=12abc\r\nMainTop= 40 \r\n[1st lpf]\r\nr1=2k2\r\n"));
    const StoredSettings loaded = *LoadSettingsFile(path, false);
    EXPECT_TRUE(loaded.reverse);  // any integer other than 0
    EXPECT_EQ(loaded.itemIndex, 0);
    EXPECT_EQ(loaded.top, 40);
    EXPECT_EQ(loaded.left, UnsetPosition);
    EXPECT_EQ(loaded.inputTexts[0], u"2k2");
    // The section exists but has no C1 key, so defaults apply key by key and not section by
    // section.
    EXPECT_EQ(loaded.inputTexts[2], u"0.1u");
}

TEST_F(SettingsFileTest, AFileThatCannotBeCreatedAppliesNothing)
{
    // An empty result differs from defaults: where the file can neither be read nor created, the
    // caller gets no settings to apply at all.
    EXPECT_FALSE(LoadSettingsFile(folder / "missing-folder" / "zemplo.ini", false));
    EXPECT_FALSE(fs::exists(folder / "missing-folder"));
    // Saving there fails, and says so.
    EXPECT_EQ(SaveSettingsFile(folder / "missing-folder" / "zemplo.ini", StoredSettings{}),
              std::errc::no_such_file_or_directory);
    EXPECT_FALSE(fs::exists(folder / "missing-folder"));
}

TEST_F(SettingsFileTest, AReadOnlyFolderAppliesNothingAndSavesNothing)
{
#if defined(_WIN32)
    GTEST_SKIP() << "a folder's read-only attribute does not stop writes on Windows";
#else
    // Root passes permission checks, so the folder would still accept the new file and the
    // expectations below would fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // Execute permission stays so that names in the folder can still be looked up; only creating
    // entries is blocked.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(LoadSettingsFile(path, false));
    SaveSettingsFile(path, StoredSettings{});
    // Restored before the last check, since TearDown cannot delete entries from a folder without
    // write permission.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(path));
#endif
}

// Each row must load without failing as a whole: what can be parsed is used, and the rest falls
// back to defaults. ItemIndex and R1 show what was recovered, and index 28 shows that a value no
// row mentions keeps its default.
TEST_F(SettingsFileTest, HostileFilesLoadWhatCanBeReadAndDefaultTheRest)
{
    std::string hugeLine = Utf16(u"[Option]\r\nItemIndex=3\r\nJunk=");
    // 2 << 20 is 2,097,152 bytes. They are appended after the UTF-16 conversion, so each pair of x
    // bytes reads as one character, about a million on a single line.
    hugeLine += std::string(2 << 20, 'x');
    std::string manySections = "\xFF\xFE";
    {
        std::u16string text;
        // Each turn adds 11 characters, so the text grows to 1.1 million characters, or 2.2 MB.
        // Only ten section names occur, each 10,000 times. [Option] comes last, so a reader that
        // gave up early would return 0 instead of 3.
        for (int i = 0; i < 100000; ++i)
            text += u"[S" + std::u16string(1, char16_t(u'0' + i % 10)) + u"]\r\nk=v\r\n";
        text += u"[Option]\r\nItemIndex=3\r\n";
        manySections = Utf16(text);
    }
    struct Row { const char* name; std::string bytes; int itemIndex; std::u16string r1; };
    // The files without a UTF-16 mark show how the encoding is chosen: plain ASCII, UTF-8 with its
    // own mark and bare line feeds, and a single byte B5 read as the micro sign. The NUL row
    // passes its length because the literal would otherwise end at the NUL; 40 characters stop
    // right after the b, so the last line has no line break.
    const Row rows[] = {
        {"no byte-order mark (ASCII)", "[Option]\r\nItemIndex=3\r\n[1st LPF]\r\nR1=2k\r\n", 3, u"2k"},
        {"UTF-8", "\xEF\xBB\xBF[Option]\nItemIndex=3\n[1st LPF]\nR1=2\xE2\x88\x9E\n", 3, u"2∞"},
        {"ANSI bytes", "[Option]\r\nItemIndex=3\r\n[1st LPF]\r\nR1=2\xB5\r\n", 3, u"2\u00B5"},
        {"odd byte count", Utf16(u"[Option]\r\nItemIndex=3\r\n") + "x", 3, u"1k"},
        {"unpaired surrogates", Utf16(u"[1st LPF]\r\nR1=\xD800x\xDC00\r\n[Option]\r\nItemIndex=3\r\n"), 3, u"\xD800x\xDC00"},
        {"a NUL", Utf16(std::u16string(u"[Option]\r\nItemIndex=3\r\n[1st LPF]\r\nR1=a\0b\r\n", 40)), 3, std::u16string(u"a\0b", 3)},
        {"a 2-MB line", hugeLine, 3, u"1k"},
        {"100 000 sections", manySections, 3, u"1k"},
        {"only a byte-order mark and garbage", "\xFF\xFE\x00\xD8\x00\xD8", 0, u"1k"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(path, row.bytes);
        const std::optional<StoredSettings> loaded = LoadSettingsFile(path, false);
        // Fatal, unlike the checks after it, because they dereference the result.
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->itemIndex, row.itemIndex);
        EXPECT_EQ(loaded->inputTexts[0], row.r1);
        EXPECT_EQ(loaded->inputTexts[28], u"1.0");
    }
    // A folder where the file should be: read as nothing, defaults everywhere.
    fs::remove(path);
    fs::create_directory(path);
    const std::optional<StoredSettings> loaded = LoadSettingsFile(path, false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->inputTexts[0], u"1k");
    SaveSettingsFile(path, *loaded);  // cannot replace a folder: silently nothing
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(SettingsFileTest, SaveKeepsWhatElseTheFileHolds)
{
    WriteBytes(path, Utf16(u"; my notes\r\n[Option]\r\nItemIndex=2\r\nExtra=yes\r\n"));
    StoredSettings settings = *LoadSettingsFile(path, false);
    settings.itemIndex = 4;
    SaveSettingsFile(path, settings);
    // Parsed directly and not through LoadSettingsFile, which returns only the known settings and
    // would not show the extra key or the note.
    const IniFile ini = IniFile::Parse(*ReadTextFile(path));
    EXPECT_EQ(ini.Read(u"Option", u"Extra"), u"yes");
    EXPECT_EQ(ini.Read(u"Option", u"ItemIndex"), u"4");
    // The note is 10 characters plus the line break, 12 in all. It comes first in the text, so the
    // byte-order mark is not part of what ReadTextFile returns.
    EXPECT_EQ(ini.Text().substr(0, 12), u"; my notes\r\n");
}

TEST_F(SettingsFileTest, AKilledSaveLeavesTheOldFileOrTheNewOneNeverAMix)
{
#if defined(_WIN32)
    GTEST_SKIP() << "kills a forked child in the middle of a save: POSIX only";
#else
    // Two large settings states; a child saves them alternately until it is killed.
    StoredSettings first, second;
    // The states are long so that a save takes long enough to be hit midway: 20,000 characters are
    // 40,000 bytes per text. One is all a and the other all b, so a file mixed from both would
    // match neither.
    for (int i = 0; i < InputTextCount; ++i) {
        first.inputTexts[i] = std::u16string(20000, u'a');
        second.inputTexts[i] = std::u16string(20000, u'b');
    }
    SaveSettingsFile(path, first);
    // The two complete files are recorded up front and are the only contents accepted after a
    // kill.
    const std::string firstBytes = Bytes(path);
    SaveSettingsFile(path, second);
    const std::string secondBytes = Bytes(path);

    // The fixed seed repeats the same series of delays on each run. A delay is 2,000 plus 0 to
    // 19,999 microseconds, so the kill lands at varying points of the child's saves.
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child cannot fall back into the test framework and run
            // the remaining tests a second time. Only the parent's kill ends it.
            for (int n = 0;; ++n)
                SaveSettingsFile(path, n % 2 ? second : first);
        }
        ::usleep(2000 + random() % 20000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The child has been waited for by now, so nothing writes the file while it is read.
        const std::string bytes = Bytes(path);
        // Compared as a plain condition so that a failure prints the round number and not two
        // texts of over a megabyte.
        ASSERT_TRUE(bytes == firstBytes || bytes == secondBytes) << "round " << round;
    }
#endif
}

TEST_F(SettingsFileTest, ALineBreakInAValueNeverBreaksTheFile)
{
    StoredSettings settings = *LoadSettingsFile(path, false);
    // Written as it stands, this would end the R1 line and start a section of its own. Saving
    // drops the line-break characters and joins the pieces, giving 1k[1st LPF]R1=99 on one line.
    settings.inputTexts[0] = u"1k\r\n[1st LPF]\r\nR1=99";  // pasted into R1 of the first circuit
    settings.inputTexts[1] = u"\n∞\r";
    SaveSettingsFile(path, settings);
    const StoredSettings loaded = *LoadSettingsFile(path, false);
    EXPECT_EQ(loaded.inputTexts[0], u"1k[1st LPF]R1=99");
    EXPECT_EQ(loaded.inputTexts[1], u"∞");
    // The neighbouring C1 shows that the pasted lines did not spill into other keys.
    EXPECT_EQ(loaded.inputTexts[2], settings.inputTexts[2]);
    // What was written reads back unchanged, and saving it again changes no byte.
    const std::string bytes = Bytes(path);
    SaveSettingsFile(path, loaded);
    EXPECT_EQ(Bytes(path), bytes);
}

TEST_F(SettingsFileTest, AReadOnlyFileIsLeftAsItIs)
{
    WriteBytes(path, Utf16(u"[Option]\r\nItemIndex=2\r\n"));
    // Write permission is removed from the file only; the folder stays writable.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = Bytes(path);
    StoredSettings settings = *LoadSettingsFile(path, false);
    EXPECT_EQ(settings.itemIndex, 2);
    settings.itemIndex = 5;
    // On POSIX, replacing a file by renaming another over it needs write permission on the folder,
    // not on the file, and root passes both checks. The refusal therefore has to come from looking
    // at the file's own permissions.
    EXPECT_EQ(SaveSettingsFile(path, settings), std::errc::permission_denied);  // not saved, even by root
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
    fs::permissions(path, fs::perms::owner_all);  // Windows removes no read-only file
}

TEST_F(SettingsFileTest, ASaveThroughALinkUpdatesItsTargetAndKeepsTheLink)
{
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    fs::create_directories(folder / "real");
    const fs::path target = folder / "real" / "settings.ini";
    WriteBytes(target, Utf16(u"[Option]\r\nItemIndex=1\r\n"));
    // A relative target counts from the folder that holds the link. A save that resolved it from
    // the working directory would miss the file in real.
    fs::create_symlink(fs::path("real") / "settings.ini", path);  // relative, from the link's folder
    StoredSettings settings = *LoadSettingsFile(path, false);
    EXPECT_EQ(settings.itemIndex, 1);
    settings.itemIndex = 3;
    SaveSettingsFile(path, settings);
    // Renaming a new file over the link's name would turn the link into an ordinary file and leave
    // the target with its old ItemIndex.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(LoadSettingsFile(target, false)->itemIndex, 3);
    EXPECT_EQ(fs::directory_iterator(folder / "real") != fs::directory_iterator(), true);
    // The target's folder holds the target alone, so no temporary file was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "real"), fs::directory_iterator()), 1);
#endif
}

TEST_F(SettingsFileTest, OnlyAFileIsEverReplaced)
{
    // A link to a device, and a folder, in the settings file's place: read as no settings,
    // never written, and nothing left beside them.
#if !defined(_WIN32)  // devices and links to them: POSIX only
    fs::create_symlink("/dev/zero", path);
    // This device delivers zero bytes without end, so a loader reading up to the end of the file
    // would not return. The result is a set of defaults, not an empty result.
    EXPECT_TRUE(LoadSettingsFile(path, false).has_value());
    SaveSettingsFile(path, StoredSettings{});
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
    EXPECT_TRUE(fs::is_symlink(path));
    // SaveSettingsFile is called above without a look at its result, so the lower-level writer is
    // asked directly for the reason it refuses.
    EXPECT_EQ(WriteFileAtomically(path, "x"), std::make_error_code(std::errc::invalid_argument));
    fs::remove(path);
#endif
    fs::create_directory(path);
    EXPECT_EQ(WriteFileAtomically(path, "x"), std::make_error_code(std::errc::invalid_argument));
    SaveSettingsFile(path, StoredSettings{});
    EXPECT_TRUE(fs::is_directory(path));
    // The one entry is the folder standing in the file's place.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(SettingsFileTest, AHugeFileIsReadFromItsStartAndNeverRewritten)
{
    std::u16string text = u"[Option]\r\nItemIndex=3\r\n[1st LPF]\r\nR1=2.2k\r\n[Junk]\r\n";
    // Filler lines of 66 characters are added up to 4 million characters, about 8 MB in UTF-16.
    // The settings come first, so reading the beginning is enough to find them.
    while (text.size() < 4'000'000)
        text += u"key=" + std::u16string(60, u'x') + u"\r\n";
    WriteBytes(path, Utf16(text));
    const std::string before = Bytes(path);
    const std::optional<StoredSettings> loaded = LoadSettingsFile(path, false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->itemIndex, 3);
    EXPECT_EQ(loaded->inputTexts[0], u"2.2k");
    EXPECT_EQ(loaded->inputTexts[1], u"∞");  // past the start: defaults
    // A save promises to keep the lines it does not know. It cannot do so for a file it reads only
    // in part, so it refuses and leaves the bytes alone.
    EXPECT_EQ(SaveSettingsFile(path, *loaded), std::errc::file_too_large);
    EXPECT_EQ(Bytes(path), before);
}

TEST_F(SettingsFileTest, AKilledSavesTemporaryFileGoesAtTheNextSave)
{
    StoredSettings settings = *LoadSettingsFile(path, false);
    // Only names made of the settings file's own name, .saving- and a suffix are cleaned up. A
    // wider pattern, such as anything starting with zemplo.ini, would delete the user's backup
    // below.
    const fs::path stale = folder / "zemplo.ini.saving-aB3xY9";  // as a killed save leaves it
    const fs::path foreign = folder / "zemplo.ini.backup";        // not of our naming: kept
    WriteBytes(stale, "half");
    WriteBytes(foreign, "mine");
    SaveSettingsFile(path, settings);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(foreign));
    // The two that remain are zemplo.ini itself and the backup.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// The program's path comes from the system as bytes: a folder name that is not UTF-8 still
// gives the settings file beside the program, never an empty path.
TEST_F(SettingsFileTest, TheProgramsPathKeepsItsBytes)
{
#if defined(_WIN32)
    GTEST_SKIP() << "names that are no text exist on POSIX systems only";
#else
    // FF and FE cannot occur in UTF-8, and E3 81 is the start of a three-byte character without
    // its end. Any conversion to text on the way would change or reject these bytes.
    const std::string folderBytes = folder.string() + "/\xff\xfe-\xe3\x81";  // not UTF-8
    fs::create_directories(fs::path(folderBytes));
    WriteBytes(fs::path(folderBytes + "/zemplo"), "program");
    fs::create_symlink(fs::path(folderBytes + "/zemplo"), folder / "exe");
    const fs::path executable = LinkTargetBytes(folder / "exe");
    EXPECT_EQ(executable.string(), folderBytes + "/zemplo");
    EXPECT_EQ(IniPathFor(executable).string(), folderBytes + "/zemplo.ini");
    EXPECT_FALSE(ExecutablePath().empty());
    // A link that cannot be read gives an empty path and no exception.
    EXPECT_TRUE(LinkTargetBytes(folder / "missing").empty());
#endif
}

// Names beyond ASCII, and beyond the BMP: on Windows they reach the system as UTF-16, never
// through the ANSI code page.
TEST_F(SettingsFileTest, AnyFileNameSavesAndReplaces)
{
    // Built from UTF-8 explicitly, because on Windows a path made from a narrow string is read in
    // the ANSI code page, which may lack these characters.
    const fs::path named = PathFromUtf8(PathToUtf8(folder) + "/設定 ü😀");
    EXPECT_EQ(PathToUtf8(named), PathToUtf8(folder) + "/設定 ü😀");
    fs::create_directories(named);
    const fs::path ini = named / PathFromUtf8("ゼンプロ.ini");
    StoredSettings settings = *LoadSettingsFile(ini, false);
    settings.itemIndex = 4;
    SaveSettingsFile(ini, settings);
    settings.itemIndex = 5;
    SaveSettingsFile(ini, settings);  // replaces the file the first save wrote
    EXPECT_EQ(LoadSettingsFile(ini, false)->itemIndex, 5);
    // After two saves there is one file, so the second replaced the first under exactly the same
    // name.
    EXPECT_EQ(std::distance(fs::directory_iterator(named), fs::directory_iterator()), 1);

    std::FILE* file = OpenFile(ini, "rb");
    ASSERT_NE(file, nullptr);
    // FF is the first byte of the UTF-16 mark, so OpenFile reached the file the saves wrote and
    // not one under a garbled name.
    EXPECT_EQ(std::fgetc(file), 0xFF);
    std::fclose(file);
    EXPECT_TRUE(fs::exists(ExecutablePath()));
}

TEST_F(SettingsFileTest, NoPathMeansNoSettingsFile)
{
    const fs::path working = fs::current_path();
    // An empty path could end up as a relative name in the working directory. Moving into the
    // scratch folder makes such a stray file visible.
    fs::current_path(folder);
    EXPECT_FALSE(LoadSettingsFile({}, false));
    SaveSettingsFile({}, StoredSettings{});
    // Put back before the check, because the tests that follow share this process and Windows does
    // not delete a folder that is some process's working directory.
    fs::current_path(working);
    // An iterator on an empty folder is already the end iterator, so the two are equal only if the
    // folder has no entries.
    EXPECT_EQ(fs::directory_iterator(folder), fs::directory_iterator());  // nothing written anywhere
}

// A full disk, as a file size limit makes it: every write past the limit fails. Whatever
// byte the save stops at, the previous file stays whole and no temporary file is left.
TEST_F(SettingsFileTest, AFullDiskLeavesThePreviousFileWhole)
{
#if defined(_WIN32)
    GTEST_SKIP() << "a file size limit in a forked child stands for the full disk: POSIX only";
#else
    StoredSettings small = *LoadSettingsFile(path, false);
    SaveSettingsFile(path, small);
    const std::string before = Bytes(path);
    StoredSettings large = small;
    // 500 characters are 1,000 bytes per text, so the 29 texts alone need 29,000 bytes. That
    // exceeds the highest limit below, 20,000, and so the save fails under each of the limits.
    for (std::u16string& text : large.inputTexts)
        text = std::u16string(500, u'7');
    // The limits stop the save before its first byte, inside the byte-order mark, and at early and
    // late points of the text.
    for (const rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(700), rlim_t(4096), rlim_t(20000)}) {
        SCOPED_TRACE(limit);
        // The limit is set in a child because a lowered hard limit cannot be raised again without
        // privilege and would hamper the later tests.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // The signal for exceeding the limit is ignored beforehand; by default it would kill
            // the child, whereas a full disk makes the write return an error. The child exits with
            // 0 when the save reports an error, and uses _exit to skip the cleanup that belongs to
            // the parent.
            const rlimit full{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &full);
            ::_exit(SaveSettingsFile(path, large) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Both parts matter: a child that crashed did not exit normally, and one whose save
        // claimed success exited with 1.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not fail normally";
        EXPECT_EQ(Bytes(path), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
    // An error code converts to false when there is no error, so this expects success.
    EXPECT_FALSE(SaveSettingsFile(path, large));  // with room again, it saves
    EXPECT_EQ(LoadSettingsFile(path, false)->inputTexts[3], large.inputTexts[3]);
#endif
}

// The same on a real 16 KB file system, where the machine lets the test mount one.
TEST_F(SettingsFileTest, ASmallFileSystemFillsUpWithoutHarm)
{
#if defined(_WIN32)
    GTEST_SKIP() << "mounts a tmpfs: Linux only";
#else
    const fs::path small = folder / "small";
    fs::create_directory(small);
    // Mounting usually needs root, so a refusal skips the test and does not fail it. The path is
    // quoted for the shell.
    if (std::system(("mount -t tmpfs -o size=16k zemplo-test '" + small.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root in a system that allows mounts)";
    const fs::path file = small / "zemplo.ini";
    // The load creates the file on the new file system, and the save after it writes the small
    // version that must survive.
    StoredSettings settings = *LoadSettingsFile(file, false);
    SaveSettingsFile(file, settings);
    const std::string before = Bytes(file);
    for (std::u16string& text : settings.inputTexts)
        text = std::u16string(400, u'9');  // about 24 KB in UTF-16: more than the disk holds
    SaveSettingsFile(file, settings);
    // The contents and the entry count are taken while the file system is mounted, since both
    // vanish with the unmount. The unmount in turn has to come before TearDown, which could not
    // remove a folder in use as a mount point.
    const std::string after = Bytes(file);
    const std::size_t entries = std::distance(fs::directory_iterator(small), fs::directory_iterator());
    [[maybe_unused]] const int unmounted = std::system(("umount '" + small.string() + "'").c_str());
    EXPECT_EQ(after, before);
    EXPECT_EQ(entries, 1u);
#endif
}

TEST(ClampFormPos, CentresOrKeepsTheFormInsideItsMonitor)
{
    // Two monitors side by side, each with a taskbar at the bottom.
    const ScreenRect left{0, 0, 1280, 984}, right{1280, 0, 3200, 1040};
    // Stands in for the system's monitor lookup. A point at 1280 or further right belongs to the
    // second monitor; anything else, including no point at all, gives the first.
    const WorkAreaAt areaAt = [&](std::optional<ScreenPoint> at) {
        return at && at->left >= 1280 ? right : left;
    };
    // A row lists top before left, as ClampFormPos takes them, while the expected point is left
    // first.
    struct Row { const char* name; int top, left, width, height; ScreenPoint expected; };
    // Centring on the first monitor gives (1280 - 821) / 2 = 229 and (984 - 434) / 2 = 275, also
    // when only one coordinate is stored. The largest left that fits is 1280 - 821 = 459, or 3200
    // - 821 = 2379 on the second monitor. A form too large is treated differently per axis: too
    // wide, it ends at the right edge with left at -120; too tall, it starts at the top edge with
    // 0.
    const Row rows[] = {
        {"unset: centred", UnsetPosition, UnsetPosition, 821, 434, {229, 275}},
        {"only the top stored: centred", 100, UnsetPosition, 821, 434, {229, 275}},
        {"inside: unchanged", 100, 200, 821, 434, {200, 100}},
        {"off the right and bottom edges", 800, 900, 821, 434, {459, 550}},
        {"off the left and top edges", -50, -300, 821, 434, {0, 0}},
        {"on the second monitor: unchanged", 300, 2000, 821, 434, {2000, 300}},
        {"off the second monitor's right edge", 300, 2900, 821, 434, {2379, 300}},
        {"wider than the area: right edges meet", 10, 10, 1400, 434, {1280 - 1400, 10}},
        {"taller than the area: top edges meet", 500, 10, 821, 1100, {10, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ClampFormPos(row.top, row.left, row.width, row.height, areaAt), row.expected);
    }
}

TEST(ChooseIniPath, BesideOnlyAnOwnCopyThatIsNotInstalledElseThePerUserFile)
{
#if defined(_WIN32)
    // A path without a drive is not absolute on Windows, and relative configuration folders are
    // ignored, so the made-up folders need a drive there.
    const std::string root = "C:/";
#else
    const std::string root = "/";
#endif
    const fs::path program = PathFromUtf8(root + "opt/zemplo/bin/zemplo");
    const fs::path beside = PathFromUtf8(root + "opt/zemplo/bin/zemplo.ini");
    const fs::path perUser = PathFromUtf8(root + "cfg/zemplo/zemplo.ini");
    using Environment = std::vector<std::pair<const char*, std::string>>;
    struct Row {
        const char* name;
        fs::path executable;
        bool installed, own;
        Environment environment;
        fs::path expected;
    };
    const Environment user{{"XDG_CONFIG_HOME", root + "cfg"}, {"HOME", root + "home/u"}};
    // The file lies beside the program only for a known executable that is the user's own and not
    // installed. Otherwise the order is XDG_CONFIG_HOME, then .config under HOME, each used only
    // if absolute. With neither, the path is empty, which loading and saving take as having no
    // settings file.
    const Row rows[] = {
        {"a copy of one's own, not installed", program, false, true, user, beside},
        {"a copy in someone else's folder, or beside someone else's file", program, false, false, user, perUser},
        {"installed, run by the one who may write its folder (root, ~/.local)", program, true, true, user, perUser},
        {"installed, run by anyone else", program, true, false, user, perUser},
        {"no XDG_CONFIG_HOME: ~/.config", program, true, false, {{"HOME", root + "home/u"}},
         PathFromUtf8(root + "home/u/.config/zemplo/zemplo.ini")},
        {"an empty XDG_CONFIG_HOME counts as unset", program, true, false,
         {{"XDG_CONFIG_HOME", ""}, {"HOME", root + "home/u"}}, PathFromUtf8(root + "home/u/.config/zemplo/zemplo.ini")},
        {"a relative XDG_CONFIG_HOME is ignored", program, true, false,
         {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", root + "home/u"}}, PathFromUtf8(root + "home/u/.config/zemplo/zemplo.ini")},
        {"a folder name in UTF-8", program, true, false, {{"XDG_CONFIG_HOME", root + "設定"}},
         PathFromUtf8(root + "設定/zemplo/zemplo.ini")},
        {"no executable: the per-user file", fs::path(), false, true, user, perUser},
        {"nowhere known: no settings file", program, true, false, {{"HOME", "relative"}}, fs::path()},
#if defined(_WIN32)
        {"Windows: %APPDATA%", program, true, false,
         {{"APPDATA", "C:/Users/u/AppData/Roaming"}, {"HOME", root + "home/u"}},
         PathFromUtf8("C:/Users/u/AppData/Roaming/zemplo/zemplo.ini")},
#endif
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Answers from the row alone, so the variables of the machine running the test cannot
        // change the outcome. An entry with an empty value is still passed on as set, which the
        // empty XDG_CONFIG_HOME row depends on.
        const EnvironmentLookup environment = [&](const char* name) -> std::optional<std::string> {
            for (const auto& [key, value] : row.environment)
                if (std::string_view(key) == name)
                    return value;
            return std::nullopt;
        };
        EXPECT_EQ(ChooseIniPath({row.executable, row.installed, row.own}, environment), row.expected);
    }
}

// The facts on real folders: bin/ with lib/zemplo beside it is installed; a folder and a file
// are one's own by their owner.
TEST_F(SettingsFileTest, AProgramsPlaceIsReadFromItsFolders)
{
    fs::create_directories(folder / "usr" / "bin");
    fs::create_directories(folder / "usr" / "lib" / "zemplo");
    fs::create_directories(folder / "build" / "src" / "app");
    // Neither program file is created. The place is judged from the folders around the path, so
    // the executable itself need not exist.
    const fs::path installed = folder / "usr" / "bin" / "zemplo";
    const fs::path built = folder / "build" / "src" / "app" / "zemplo";

    ProgramPlace place = ProgramPlaceOf(installed);
    EXPECT_EQ(place.executable, installed);
    EXPECT_TRUE(place.installed);
    EXPECT_TRUE(place.besideIsOwn);  // ours, but installed: not used
    place = ProgramPlaceOf(built);
    EXPECT_FALSE(place.installed);
    EXPECT_TRUE(place.besideIsOwn);
    WriteBytes(IniPathFor(built), Utf16(u"[Option]\r\n"));
    // The settings file now exists and belongs to the user, so the answer stays the same as for
    // the folder alone.
    EXPECT_TRUE(ProgramPlaceOf(built).besideIsOwn);
    EXPECT_FALSE(ProgramPlaceOf({}).besideIsOwn);
#if defined(_WIN32)
    GTEST_SKIP() << "files have no owning user to compare on Windows";
#else
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    // Left by someone else (uid 65534, nobody): the file, then the folder.
    ASSERT_EQ(::lchown(IniPathFor(built).c_str(), 65534, 65534), 0);
    // The folder is still the user's, but a settings file of another owner is enough to rule the
    // place out. Removing that file makes it acceptable again, until the folder itself changes
    // owner.
    EXPECT_FALSE(ProgramPlaceOf(built).besideIsOwn);
    fs::remove(IniPathFor(built));
    EXPECT_TRUE(ProgramPlaceOf(built).besideIsOwn);
    ASSERT_EQ(::chown(built.parent_path().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(ProgramPlaceOf(built).besideIsOwn);
#endif
}

TEST_F(SettingsFileTest, AFailedSaveIsToldOnceWithItsFileAndReason)
{
    std::vector<std::pair<fs::path, std::error_code>> told;
    // The callback holds a reference to the local list, so it must be cleared before the test
    // returns, or a failing save in a later test would write to a destroyed vector.
    SetSaveFailureReport([&](const fs::path& file, const std::error_code& reason) { told.emplace_back(file, reason); });
    const fs::path nowhere = folder / "missing-folder" / "zemplo.ini";
    EXPECT_TRUE(SaveSettingsFile(nowhere, StoredSettings{}));
    // Both kinds of save share one record of what was reported. Three failures on the same path
    // therefore give a single entry, though each call still returns its error.
    EXPECT_TRUE(SaveToolWindowSettings(nowhere, ToolWindowSettings{}));  // the second save at closing
    EXPECT_TRUE(SaveSettingsFile(nowhere, StoredSettings{}));
    EXPECT_FALSE(SaveSettingsFile(path, StoredSettings{}));  // a save that works tells nothing
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, nowhere);
    EXPECT_EQ(told[0].second, std::errc::no_such_file_or_directory);
    // A new report starts afresh.
    SetSaveFailureReport([&](const fs::path& file, const std::error_code& reason) { told.emplace_back(file, reason); });
    // Setting a callback clears that record: the same path fails again and is told again, which
    // makes the second entry.
    EXPECT_TRUE(SaveToolWindowSettings(nowhere, ToolWindowSettings{}));
    EXPECT_EQ(told.size(), 2u);
    SetSaveFailureReport(nullptr);
    EXPECT_TRUE(SaveSettingsFile(nowhere, StoredSettings{}));  // nobody to tell: still no crash
    EXPECT_EQ(told.size(), 2u);

    // The message has three lines: the sentence for the user, the file, and the system's text for
    // the error.
    EXPECT_EQ(SaveFailureText(PathFromUtf8("/home/u/.config/zemplo/zemplo.ini"),
                              std::make_error_code(std::errc::permission_denied)),
              "設定を保存できませんでした。\n/home/u/.config/zemplo/zemplo.ini\nPermission denied");
}

TEST_F(SettingsFileTest, AFolderIsWritableAsItsPermissionsSay)
{
    EXPECT_TRUE(FolderWritable(folder));
    EXPECT_FALSE(FolderWritable(folder / "missing"));
    EXPECT_FALSE(FolderWritable(path));  // no folder
#if defined(_WIN32)
    GTEST_SKIP() << "a folder's write permission is its access list on Windows";
#else
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // The missing folder above is refused because it is absent; this one exists and is refused for
    // its permissions alone.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(FolderWritable(folder));
    fs::permissions(folder, fs::perms::owner_all);
#endif
}

// This test program as the running program: a build, not installed, so beside it where the
// folder is the user's (the build run by its owner), else in the user's folder.
TEST(ChooseIniPath, TheRunningProgramsFileIsBesideItWhereItIsTheUsers)
{
    const fs::path executable = ExecutablePath();
    ASSERT_FALSE(executable.empty());
    const fs::path path = ProgramIniPath();
    // The right answer depends on where the test was built and who runs it, so the expectation is
    // chosen by the same three conditions: own folder, writable, not installed. An empty path in
    // the other case is accepted without further checks.
    if (OwnedByUser(executable.parent_path()) && FolderWritable(executable.parent_path()) &&
        !ProgramPlaceOf(executable).installed) {
        EXPECT_EQ(path, IniPathFor(executable));
    } else if (!path.empty()) {
        EXPECT_EQ(path.filename(), "zemplo.ini");
        EXPECT_EQ(path.parent_path().filename(), "zemplo");
        // The folder for the settings has to exist once the path has been asked for, unless it
        // could not be made. FolderWritable is also false for a folder that does not exist, so an
        // absent parent passes too.
        EXPECT_TRUE(fs::is_directory(path.parent_path()) || !FolderWritable(path.parent_path().parent_path()));
    }
}

TEST(IniPathFor, ReplacesOrAppendsTheExtension)
{
    EXPECT_EQ(IniPathFor("/opt/zemplo/zemplo"), fs::path("/opt/zemplo/zemplo.ini"));
    EXPECT_EQ(IniPathFor("C:/Tools/Zemplo.exe"), fs::path("C:/Tools/Zemplo.ini"));
    // The extension starts at the last dot of the file name, so the .2 of a version number is
    // replaced as if it were one. The dot in the folder name a.b does not count.
    EXPECT_EQ(IniPathFor("/a.b/zemplo-1.2"), fs::path("/a.b/zemplo-1.ini"));
}

TEST_F(SettingsFileTest, TheToolWindowsSectionRoundTripsAndKeepsTheRest)
{
    // No file: the defaults, and no file made.
    EXPECT_EQ(LoadToolWindowSettings(path), ToolWindowSettings{});
    EXPECT_FALSE(fs::exists(path));

    WriteBytes(path, Utf16(u"\uFEFF[Option]\r\nReverse=1\r\n[Windows]\r\nPhaseLeft=10\r\nPhaseTop=abc\r\n"
                           u"PhaseWidth=-5\r\n"));
    const ToolWindowSettings read = LoadToolWindowSettings(path);
    // Each bad number falls back on its own: the unreadable top becomes unset, while the negative
    // width and the absent height become 0. The valid left of 10 is kept.
    EXPECT_EQ(read.phase, (WindowPlace{10, UnsetPosition, 0, 0}));
    EXPECT_FALSE(read.phaseStep);  // the step plot hidden until it is asked for

    EXPECT_EQ(read.designSeriesR, u"E24");
    EXPECT_EQ(read.designSeriesC, u"E12");
    EXPECT_EQ(read.designMaxC, u"10u");

    // Some fields are left at their defaults on purpose. They are written out all the same:
    // DesignMaxR=1M and DesignMinC=100p appear in the expected text, and the empty ones appear as
    // keys without a value, such as DesignK=.
    ToolWindowSettings settings;
    settings.phase = {-20, 30, 640, 480};
    settings.phaseStep = true;
    settings.design = {5, 6, 700, 400};
    settings.designTarget = u"1k";
    settings.designQ = u"0.4";
    settings.designGain = u"0.5";
    settings.designToleranceC = u"5";
    settings.designSeriesR = u"E96";
    settings.designSeriesC = u"E6";
    settings.designMinR = u"1k";
    settings.designMaxC = u"1u";
    settings.circuit = {40, 50, 720, 520};
    settings.circuitSeriesR = u"E96";
    settings.circuitMaxC = u"10u";
    settings.circuitGbw = u"1M";
    SaveToolWindowSettings(path, settings);
    EXPECT_EQ(LoadToolWindowSettings(path), settings);
    // Compared byte for byte: the three Phase keys already present are updated in place, new keys
    // follow in a fixed order, and [Option] stays untouched.
    EXPECT_EQ(Bytes(path), Utf16(u"\uFEFF[Option]\r\nReverse=1\r\n[Windows]\r\nPhaseLeft=-20\r\nPhaseTop=30\r\n"
                                 u"PhaseWidth=640\r\nPhaseHeight=480\r\nPhaseStep=1\r\nDesignLeft=5\r\nDesignTop=6\r\n"
                                 u"DesignWidth=700\r\nDesignHeight=400\r\nDesignTarget=1k\r\nDesignQ=0.4\r\n"
                                 u"DesignK=\r\nDesignGain=0.5\r\nDesignToleranceR=\r\nDesignToleranceC=5\r\n"
                                 u"DesignSeriesR=E96\r\nDesignSeriesC=E6\r\nDesignMinR=1k\r\nDesignMaxR=1M\r\n"
                                 u"DesignMinC=100p\r\nDesignMaxC=1u\r\nCircuitLeft=40\r\nCircuitTop=50\r\n"
                                 u"CircuitWidth=720\r\nCircuitHeight=520\r\nCircuitSeriesR=E96\r\n"
                                 u"CircuitSeriesC=E12\r\nCircuitMinR=1k\r\nCircuitMaxR=1M\r\nCircuitMinC=1n\r\n"
                                 u"CircuitMaxC=10u\r\nCircuitGbw=1M\r\n"));
}

TEST_F(SettingsFileTest, TheDesignWindowsOneSeriesOfOldIsReadForBothKindsOfPart)
{
    // A file from before the resistors and capacitors had their own series.
    WriteBytes(path, Utf16(u"[Windows]\r\nDesignTarget=1k\r\nDesignSeries=E96\r\n"));
    ToolWindowSettings read = LoadToolWindowSettings(path);
    EXPECT_EQ(read.designSeriesR, u"E96");
    EXPECT_EQ(read.designSeriesC, u"E96");
    // Once saved, the series of each kind hold; the old key, left in the file, no longer counts.
    read.designSeriesC = u"E12";
    // The save writes both new keys and leaves DesignSeries=E96 in the file. C then reads E12, so
    // the new key takes precedence over the old one.
    SaveToolWindowSettings(path, read);
    EXPECT_EQ(LoadToolWindowSettings(path).designSeriesR, u"E96");
    EXPECT_EQ(LoadToolWindowSettings(path).designSeriesC, u"E12");
}

}  // namespace
}  // namespace zemplo
