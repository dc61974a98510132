#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pxr::db {

using Bytes = std::vector<std::byte>;

// One value as the database hands it back: null, integer, real, text or BLOB.
using Value = std::variant<std::monostate, std::int64_t, double, std::string, Bytes>;

// The SQL language a session speaks; each catalogue statement has a text per dialect.
enum class Dialect { Oracle, Sqlite, Postgres };

// The mouse cursor the user interface shows while a statement or call runs.
enum class BusyCursor { Hourglass, SqlWait };

// Called with running = true before a statement or package call starts and with
// running = false when it ends (also when it fails).
using BusyCursorHook = std::function<void(BusyCursor cursor, bool running)>;

// A named bind variable (without its colon); no value is null. A binary value
// carries bytes (a BLOB) in its text and is bound as such.
struct Bind {
    std::string name;
    std::optional<std::string> value;
    bool binary = false;
};

// Every row of a query, fetched at once.
struct ResultSet {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
};

enum class RoutineKind { Procedure, NumberFunction, StringFunction };

} // namespace pxr::db
