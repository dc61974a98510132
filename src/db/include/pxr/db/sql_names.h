#pragma once

// Names and texts written into SQL text, for the statements that cannot bind
// them: routine calls built from the server's catalogue, role definitions.
// Everything a user types is bound instead.

#include <string>
#include <string_view>

namespace pxr::db {

// `name` as a quoted identifier: "a""b".
std::string quotedIdentifier(std::string_view name);

// `text` as a string literal: 'a''b'.
std::string quotedLiteral(std::string_view text);

// `name` as a server folds an unquoted identifier: A-Z to lower case.
std::string foldedName(std::string_view name);

} // namespace pxr::db
