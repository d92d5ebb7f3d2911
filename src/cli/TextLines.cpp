/*
 * Splits a stream into lines through a 64 KiB buffer. The bytes from pos_ to end_ are read but not
 * yet handed out; Next refills when the two meet, so a line may be pieced together from several
 * reads. The line count it keeps is what Fail puts into messages.
 */
#include "TextLines.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "Exit.h"
#include "Platform.h"
#include "Text.h"

namespace zemplo::cli {

TextLines::TextLines(const std::string& path) : buffer_(std::size_t{1} << 16)
{
    if (path == "-") {
        file_ = stdin;
        name_ = "standard input";
        return;
    }
    name_ = Quoted(path);
    errno = 0;
    file_ = OpenFile(PathFromUtf8(path), "rb");
    if (!file_)
        FailFile(std::string("cannot open: ") + std::strerror(errno));
    // Set only after the open succeeded; the other constructor and standard input leave it false,
    // so the destructor does not close them.
    ownsFile_ = true;
}

TextLines::TextLines(std::FILE* file, std::string name)
    : file_(file), name_(std::move(name)), buffer_(std::size_t{1} << 16)
{
}

TextLines::~TextLines()
{
    if (ownsFile_)
        std::fclose(file_);
}

// A last line without a line break is still returned, while a break at the very end adds no empty
// line: "a\n\nb" gives "a", "" and "b".
bool TextLines::Next(std::string& line)
{
    line.clear();
    bool any = false;
    for (;;) {
        if (pos_ == end_) {
            if (atEnd_)
                break;
            errno = 0;
            end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
            pos_ = 0;
            if (end_ == 0) {
                // A directory opens but does not read: EISDIR surfaces here.
                if (std::ferror(file_))
                    FailFile(std::string("cannot read: ") + std::strerror(errno));
                // Remembered so that later calls do not read again, which on a terminal would wait
                // for more input.
                atEnd_ = true;
                break;
            }
        }
        any = true;
        const char* start = buffer_.data() + pos_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        const std::size_t take = newline ? std::size_t(newline - start) : end_ - pos_;
        if (line.size() + take > MaxLineBytes) {
            // Counted early, since Fail throws before the normal count below.
            ++lineNumber_;
            Fail("longer than " + std::to_string(MaxLineBytes) + " bytes");
        }
        line.append(start, take);
        pos_ += take;
        if (newline) {
            ++pos_;
            break;
        }
    }
    if (!any)
        return false;
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (lineNumber_ == 1 && line.starts_with("\xEF\xBB\xBF"))
        line.erase(0, 3);
    return true;
}

void TextLines::Fail(const std::string& what) const
{
    throw InputError(name_ + " line " + std::to_string(lineNumber_) + ": " + what);
}

void TextLines::FailFile(const std::string& what) const { throw InputError(name_ + ": " + what); }

}  // namespace zemplo::cli
