/*
 * Runs the calculator as a child process and hands its exit status and both output streams back to
 * a test. RunCalc puts the input into a file of a new TempFolder, lets the platform's Run start
 * the child with its standard streams tied to files there, and reads the output files once Run has
 * returned. Files instead of pipes mean that nobody has to drain the output while the child runs.
 * Run reports a failed start as a non-fatal test failure, so RunCalc still returns an Outcome,
 * then with its default exit code of -1.
 */
#include "RunCalc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Platform.h"
#include "ProgramPath.h"
#include "TextFile.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace zemplo::calc::testing {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    // Binary mode keeps line ends as the child wrote them; a file that was never created reads as
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Beside this test program on Windows, where every program of the build lands in one folder.
fs::path CalcProgram()
{
#if defined(ZEMPLO_CALC)
    return ZEMPLO_CALC;
#else
    return ExecutablePath().parent_path() / "zemplo-calc.exe";
#endif
}

int ProcessId()
{
#if defined(_WIN32)
    return int(::GetCurrentProcessId());
#else
    return int(::getpid());
#endif
}

#if defined(_WIN32)

std::wstring Wide(std::string_view utf8)
{
    // wchar_t has 16 bits on Windows, so the UTF-16 units carry over one by one, surrogate pairs
    // included.
    const std::u16string text = Utf8ToUtf16(utf8);
    return std::wstring(text.begin(), text.end());
}

// One argument as the C runtime's command-line parser (CommandLineToArgvW) reads it back.
std::wstring Quoted(const std::wstring& arg)
{
    // An empty argument needs its quotes too, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    // The run of backslashes not written yet; the character after it decides how many go out. For
    // x\"y one is pending at the quote, so three are written and then the quote: "x\\\"y".
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped; elsewhere they stay.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        quoted.push_back(c);
        backslashes = 0;
    }
    quoted.append(2 * backslashes, L'\\');  // before the closing quote
    return quoted + L"\"";
}

HANDLE Inheritable(const fs::path& path, bool write)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void Run(const std::vector<std::string>& args, const fs::path& in, const fs::path& out, const fs::path& err,
         Outcome& outcome)
{
    std::wstring commandLine = Quoted(CalcProgram().native());
    for (const std::string& arg : args)
        commandLine += L" " + Quoted(Wide(arg));
    const HANDLE handles[] = {Inheritable(in, false), Inheritable(out, true), Inheritable(err, true)};
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handles[0];
    startup.hStdOutput = handles[1];
    startup.hStdError = handles[2];
    PROCESS_INFORMATION process{};
    // With no application name the program is the first token of the command line, hence its
    // quoting. The call may write to that buffer, so it gets data() of a modifiable string; TRUE
    // lets the child inherit the three handles.
    const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                          &startup, &process);
    for (const HANDLE handle : handles)
        ::CloseHandle(handle);
    if (!started) {
        ADD_FAILURE() << "zemplo-calc did not start: error " << ::GetLastError();
        return;
    }
    if (::WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 1);
        ADD_FAILURE() << "zemplo-calc did not finish";
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    outcome.exitCode = int(code);
    // An access violation, 0xC0000005, counts as a crash; an exit code of 64 does not.
    outcome.crashed = code >= 0xC0000000u;  // an exception's status, not an exit()
}

#else

void Run(const std::vector<std::string>& args, const fs::path& in, const fs::path& out, const fs::path& err,
         Outcome& outcome)
{
    const std::string program = CalcProgram().string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // The pointers borrow from program and args, which outlive the spawn; the null ends the list.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens happen in the child, on descriptors 0, 1 and 2, so the test program's own
    // streams stay as they are.
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        // posix_spawn returns the error number itself, so errno is not consulted.
        ADD_FAILURE() << "zemplo-calc did not start: " << std::strerror(failed);
        return;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.crashed = WIFSIGNALED(status);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

}  // namespace

Outcome RunCalc(const std::vector<std::string>& args, const std::string& input)
{
    const TempFolder streams;
    const fs::path in = PathFromUtf8(streams.Write("stdin", input));
    const fs::path out = PathFromUtf8(streams.Path("stdout"));
    const fs::path err = PathFromUtf8(streams.Path("stderr"));
    Outcome outcome;
    Run(args, in, out, err, outcome);
    outcome.out = ReadAll(out);
    outcome.err = ReadAll(err);
    return outcome;
}

TempFolder::TempFolder()
{
    // Shared by all folders of the process: together with the process id it keeps apart folders of
    // one run and of test programs running side by side.
    static std::atomic<int> count{0};
    folder_ = fs::temp_directory_path() /
              ("zemplo-calc-test-" + std::to_string(ProcessId()) + "-" + std::to_string(++count));
    // Process ids are reused, so a folder of this name may be left from an earlier run.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
}

TempFolder::~TempFolder()
{
    // The overload with an error code does not throw for a file that cannot be removed, which in a
    // destructor would end the program.
    std::error_code error;
    fs::remove_all(folder_, error);
}

std::string TempFolder::Path(const std::string& name) const { return PathToUtf8(folder_ / PathFromUtf8(name)); }

std::string TempFolder::Write(const std::string& name, const std::string& content) const
{
    // The temporary stream closes at the end of this statement, so the content is written out
    // before the caller gets the path.
    std::ofstream(folder_ / PathFromUtf8(name), std::ios::binary) << content;
    return Path(name);
}

}  // namespace zemplo::calc::testing
