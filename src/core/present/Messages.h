#pragma once
// Who a message about a request is for: the windows speak Japanese, zemplo-calc English. The
// readers of the requests keep one table keyed by error, a column for each.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace zemplo {

enum class MessageAudience { Window, CommandLine };

// One row of a reader's table: what went wrong, and its template for each audience.
template <class Key>
struct MessageRow {
    Key key;
    const char* window;
    const char* commandLine;
};

// The template of `key` for `audience`; null when the table has no row for it.
template <class Key, std::size_t N>
constexpr const char* Words(const MessageRow<Key> (&rows)[N], const Key& key, MessageAudience audience)
{
    for (const MessageRow<Key>& row : rows)
        if (row.key == key)
            return audience == MessageAudience::Window ? row.window : row.commandLine;
    return nullptr;
}

// The template with each "{key}" replaced by its value in one pass, so that a value (a text
// the user typed) is never read as a key; an unknown key stays as it is.
inline std::string Fill(std::string_view pattern,
                        std::initializer_list<std::pair<std::string_view, std::string_view>> values)
{
    std::string text;
    for (std::size_t at = 0; at < pattern.size();) {
        bool replaced = false;
        if (pattern[at] == '{')
            for (const auto& [key, value] : values)
                if (pattern.substr(at, key.size()) == key) {
                    text += value;
                    at += key.size();
                    replaced = true;
                    break;
                }
        if (!replaced)
            text += pattern[at++];
    }
    return text;
}

}  // namespace zemplo
