#pragma once

// The interface every database backend implements, and the one factory that
// picks a backend for a logon. Sessions, statements and packages talk to a
// connected backend only through this interface.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "pxr/db/logon.h"
#include "pxr/db/types.h"

namespace pxr::db {

class Backend {
public:
    virtual ~Backend() = default;

    virtual Dialect dialect() const = 0;

    // The logged-on user as the database knows it (the SQL's current user).
    virtual const std::string& userName() const = 0;

    // Runs a query with its named binds and returns every row.
    virtual ResultSet query(const std::string& sql, std::span<const Bind> binds) = 0;

    // Runs a statement or block that returns no rows.
    virtual void execute(const std::string& sql, std::span<const Bind> binds) = 0;

    // Calls a routine of a package with named parameters given as a flat list
    // of alternating names and values (even length), every value bound as text.
    // Procedures give null; functions give their result, which may be null.
    virtual Value call(std::string_view package, std::string_view routine, RoutineKind kind,
                       std::span<const std::string> namesAndValues) = 0;

    // Holds one read transaction until endReadBatch, so that a run of calls
    // (a whole recalculation) does not take the database locks once per call.
    // Backends without such a cost may do nothing.
    virtual void beginReadBatch() = 0;
    virtual void endReadBatch() = 0;

    // One write transaction: the statements run between begin and commit take
    // effect together, or none of them after a rollback. Not nested.
    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
};

// Connects to the database the logon names: "sqlite:" followed by a path, or a
// path to a file, opens an existing SQLite contract database; "odbc:" followed
// by a data source name or a driver connection text, or any other name (a data
// source of the user's or the system's ODBC configuration), connects through
// ODBC, the session speaking the dialect of the server the driver reports. The
// user and password are checked by the database. An empty database part is an
// error.
std::unique_ptr<Backend> connectBackend(const LogonParts& logon);

} // namespace pxr::db
