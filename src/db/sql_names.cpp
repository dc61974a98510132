#include "pxr/db/sql_names.h"

namespace pxr::db {

namespace {

std::string quoted(std::string_view text, char quote)
{
    std::string out(1, quote);
    for (char c : text) {
        out += c;
        if (c == quote)
            out += quote;
    }
    return out + quote;
}

} // namespace

std::string quotedIdentifier(std::string_view name)
{
    return quoted(name, '"');
}

std::string quotedLiteral(std::string_view text)
{
    return quoted(text, '\'');
}

std::string foldedName(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace pxr::db
