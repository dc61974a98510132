#pragma once

#include <string>
#include <string_view>

namespace pxr::db {

// The three parts of a logon text "user/password@database".
struct LogonParts {
    std::string user;
    std::string password;
    std::string database; // empty when the text names none
};

// Splits at the first "/" and the first "@" that stand outside double quotes.
// The parts keep their quotes; a missing part is empty.
LogonParts splitLogon(std::string_view logon);

// A part without the double quotes around it, if it has them.
std::string unquotedPart(std::string_view part);

// The database a logon without "@" uses: the environment variable PXR_DATABASE.
// Fails when it is not set.
std::string defaultDatabase();

} // namespace pxr::db
