#pragma once
// Line-by-line reading of an input file or standard input (the frequency and element
// files). Lines have a length limit, so a file without line breaks cannot exhaust memory.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zemplo::cli {

inline constexpr std::size_t MaxLineBytes = std::size_t{1} << 20;

class TextLines {
public:
    // "-" is standard input. A file that cannot be opened throws InputError naming it.
    explicit TextLines(const std::string& path);
    // An open file, read from where it stands and not closed; `name` as messages name it.
    TextLines(std::FILE* file, std::string name);
    ~TextLines();
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // The next line without its line break ("\n" or "\r\n") or a leading byte-order mark;
    // false at the end. A read error or a line over MaxLineBytes throws InputError.
    bool Next(std::string& line);

    // An InputError about the line Next returned last: "FILE line N: what".
    [[noreturn]] void Fail(const std::string& what) const;
    // An InputError about the whole file: "FILE: what".
    [[noreturn]] void FailFile(const std::string& what) const;

private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    std::string name_;  // as messages name the file
    std::uint64_t lineNumber_ = 0;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, end_ = 0;
    bool atEnd_ = false;
};

}  // namespace zemplo::cli
