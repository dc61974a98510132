#include "pxr/db/logon.h"

#include <cstdlib>

#include "messages.h"
#include "pxr/db/error.h"

namespace pxr::db {

LogonParts splitLogon(std::string_view logon)
{
    std::size_t slash = std::string_view::npos;
    std::size_t at = std::string_view::npos;
    bool quoted = false;
    for (std::size_t i = 0; i < logon.size(); ++i) {
        const char c = logon[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '/' && slash == std::string_view::npos && at == std::string_view::npos) {
            slash = i;
        } else if (!quoted && c == '@' && at == std::string_view::npos) {
            at = i;
        }
    }
    LogonParts parts;
    const std::string_view credentials = logon.substr(0, at);
    if (at != std::string_view::npos)
        parts.database = std::string(logon.substr(at + 1));
    if (slash != std::string_view::npos && slash < credentials.size()) {
        parts.user = std::string(credentials.substr(0, slash));
        parts.password = std::string(credentials.substr(slash + 1));
    } else {
        parts.user = std::string(credentials);
    }
    return parts;
}

std::string unquotedPart(std::string_view part)
{
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"')
        return std::string(part.substr(1, part.size() - 2));
    return std::string(part);
}

std::string defaultDatabase()
{
    const char* name = std::getenv("PXR_DATABASE");
    if (name == nullptr || *name == '\0')
        throw Error(msg::kNoDefaultDatabase);
    return name;
}

} // namespace pxr::db
