/*
 * Builds the logon text the controls connect with, taking --logon or else PXR_LOGON. When that
 * text has no password part, asks for the password on the controlling terminal with echo off and
 * splices it back in as user/password@database. hasPasswordPart reads the text the way the split
 * does, so a text is only prompted for when the split would find no password. TerminalEcho owns
 * the terminal's descriptor for the length of one prompt.
 */
#include "logon.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "admin_error.h"
#include "pxr/db/logon.h"

namespace pxr::admin {

namespace {

// Whether the text has a "/" outside double quotes, as the logon split reads it.
bool hasPasswordPart(const std::string& logon) {
    // A double quote toggles quoting. Outside quotes, the first "@" or "/" decides: "scott@db" has
    // no password, "scott/tiger@db" has one, and "\"a/b\"@db" has none because its slash is
    // quoted.
    bool quoted = false;
    for (char c : logon) {
        if (c == '"') quoted = !quoted;
        else if (!quoted && c == '@') return false;
        else if (!quoted && c == '/') return true;
    }
    return false;
}

// A password that holds "/" or "@" is quoted, so that the split does not cut it.
std::string passwordPart(const std::string& password) {
    // For example, p@ss becomes "p@ss". A password that already holds a double quote is left as it
    // is.
    if (password.find_first_of("/@") != std::string::npos && password.find('"') == std::string::npos)
        return '"' + password + '"';
    return password;
}

// Closes a file descriptor and puts the terminal's settings back when the scope ends.
class TerminalEcho {
public:
    // Echo is turned off only when reading and then writing the settings both succeed; restore_
    // records that, so only settings that were actually changed are put back. TCSAFLUSH drops
    // input typed before the change.
    explicit TerminalEcho(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
            restore_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~TerminalEcho() {
        // The descriptor is closed even when the settings were never changed, since this object
        // owns it from construction.
        if (restore_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
        ::close(fd_);
    }
    TerminalEcho(const TerminalEcho&) = delete;
    TerminalEcho& operator=(const TerminalEcho&) = delete;
    bool quiet() const { return restore_; }

private:
    int fd_;
    termios saved_{};
    bool restore_ = false;
};

}  // namespace

std::optional<std::string> askPasswordOnTerminal(const std::string& user) {
    // /dev/tty reaches the user even when standard input is redirected; O_NOCTTY keeps it from
    // becoming the controlling terminal, and O_CLOEXEC keeps it out of child processes.
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    TerminalEcho echo(fd);
    if (!echo.quiet()) return std::nullopt;  // never read a password that would show
    const std::string question = "Password for " + user + ": ";
    if (::write(fd, question.data(), question.size()) < 0) return std::nullopt;
    std::string password;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n' && c != '\r') password += c;
    // The user's Enter was not echoed, so a newline is written to move the terminal to the next
    // line.
    if (::write(fd, "\n", 1) < 0) return std::nullopt;
    return password;
}

std::string resolveLogon(const std::optional<std::string>& given, const PasswordPrompt& prompt) {
    std::string logon;
    // A given text takes precedence even when it is empty, in which case PXR_LOGON is not
    // consulted and the empty check below fails.
    if (given) logon = *given;
    else if (const char* env = std::getenv("PXR_LOGON")) logon = env;
    if (logon.empty())
        throw AdminError("no logon: give --logon user/password@database or set PXR_LOGON");
    // A text that already holds a password is returned untouched, without being split or rebuilt.
    if (hasPasswordPart(logon)) return logon;
    const db::LogonParts parts = db::splitLogon(logon);
    if (parts.user.empty()) throw AdminError("the logon names no user: user/password@database");
    // A null prompt is treated the same as having no terminal.
    const std::optional<std::string> password = prompt ? prompt(parts.user) : std::nullopt;
    if (!password)
        throw AdminError("the logon has no password and there is no terminal to ask it on: "
                         "give user/password@database");
    // For example, "scott@db" with the password a/b becomes scott/"a/b"@db.
    std::string full = parts.user + "/" + passwordPart(*password);
    if (!parts.database.empty()) full += "@" + parts.database;
    return full;
}

}  // namespace pxr::admin
