#pragma once
// The logon text of the controls, "user/password@database", from the command line or the
// environment variable PXR_LOGON; a password left out is asked on the terminal, unechoed.

#include <functional>
#include <optional>
#include <string>

namespace pxr::admin {

// Asks for the password of `user`; nullopt when there is no terminal to ask on.
using PasswordPrompt = std::function<std::optional<std::string>(const std::string& user)>;

// Reads a line from the controlling terminal with echo turned off.
std::optional<std::string> askPasswordOnTerminal(const std::string& user);

// The logon to connect with: `given` (the --logon option) or else PXR_LOGON. A text without
// "/" has no password: it is asked through `prompt` and put in. Fails with a clear message
// when neither names a logon or no password can be asked.
std::string resolveLogon(const std::optional<std::string>& given, const PasswordPrompt& prompt);

}  // namespace pxr::admin
