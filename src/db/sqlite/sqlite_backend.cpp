#include "sqlite/sqlite_backend.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <utility>

#include "messages.h"
#include "sqlite/contract_schema.h"
#include "sqlite/handle.h"
#include "sqlite/password.h"
#include "sqlite/sql_functions.h"
#include "text.h"

namespace pxr::db::sqlite {
namespace {

// Resets a statement when a run ends, also on failure, so that it holds no lock.
class ResetGuard {
public:
    explicit ResetGuard(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetGuard() { sqlite3_reset(stmt_); }
    ResetGuard(const ResetGuard&) = delete;
    ResetGuard& operator=(const ResetGuard&) = delete;

private:
    sqlite3_stmt* stmt_;
};

// Makes the statements of a block or procedure succeed or fail together: a
// savepoint that is undone unless commit() is reached.
class Atomic {
public:
    Atomic(sqlite3* db, bool active) : db_(active ? db : nullptr)
    {
        if (db_ != nullptr)
            executeScript(db_, "savepoint pxr_bloco");
    }
    ~Atomic()
    {
        if (db_ != nullptr)
            sqlite3_exec(db_, "rollback to pxr_bloco; release pxr_bloco", nullptr, nullptr, nullptr);
    }
    Atomic(const Atomic&) = delete;
    Atomic& operator=(const Atomic&) = delete;

    void commit()
    {
        if (db_ != nullptr)
            executeScript(std::exchange(db_, nullptr), "release pxr_bloco");
    }

private:
    sqlite3* db_;
};

// The parameter name of a statement without its ":", "@" or "$".
std::string_view parameterName(sqlite3_stmt* stmt, int index)
{
    const char* name = sqlite3_bind_parameter_name(stmt, index);
    if (name == nullptr || *name == '\0')
        return {};
    return std::string_view(name + 1);
}

void bindAll(sqlite3_stmt* stmt, std::span<const Bind> binds)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const std::string_view name = parameterName(stmt, i);
        const auto bind = std::find_if(binds.begin(), binds.end(),
                                       [&](const Bind& b) { return equalsIgnoreCase(b.name, name); });
        if (bind == binds.end() || !bind->value)
            sqlite3_bind_null(stmt, i);
        else if (bind->binary)
            sqlite3_bind_blob64(stmt, i, bind->value->data(), bind->value->size(), SQLITE_STATIC);
        else
            bindText(stmt, i, *bind->value);
    }
}

void runToEnd(sqlite3* db, sqlite3_stmt* stmt)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    check(db, rc);
}

std::vector<Statement> prepareAll(sqlite3* db, std::string_view sql)
{
    std::vector<Statement> statements;
    while (!sql.empty()) {
        Statement stmt = prepare(db, sql, &sql);
        if (stmt)
            statements.push_back(std::move(stmt));
    }
    return statements;
}

class SqliteBackend final : public Backend {
public:
    SqliteBackend(Connection db, std::string user) : db_(std::move(db)), user_(std::move(user))
    {
        registerFunctions(db_.get(), &user_);
        executeScript(db_.get(), kSessionSchema);
    }

    ~SqliteBackend() override
    {
        // Statements go before the connection they belong to.
        queries_.clear();
        blocks_.clear();
        routines_.clear();
    }

    Dialect dialect() const override { return Dialect::Sqlite; }
    const std::string& userName() const override { return user_; }

    ResultSet query(const std::string& sql, std::span<const Bind> binds) override
    {
        auto cached = queries_.find(sql);
        if (cached == queries_.end()) {
            std::string_view tail;
            Statement stmt = prepare(db_.get(), sql, &tail);
            if (!stmt)
                throw Error(msg::kNotAQuery);
            cached = queries_.emplace(sql, std::move(stmt)).first;
        }
        sqlite3_stmt* stmt = cached->second.get();
        ResetGuard reset(stmt);
        bindAll(stmt, binds);
        ResultSet result;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c)
            result.columns.emplace_back(sqlite3_column_name(stmt, c));
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            auto& row = result.rows.emplace_back();
            row.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c)
                row.push_back(columnValue(stmt, c));
        }
        check(db_.get(), rc);
        return result;
    }

    void execute(const std::string& sql, std::span<const Bind> binds) override
    {
        auto cached = blocks_.find(sql);
        if (cached == blocks_.end())
            cached = blocks_.emplace(sql, prepareAll(db_.get(), sql)).first;
        const std::vector<Statement>& statements = cached->second;
        Atomic atomic(db_.get(), statements.size() > 1);
        for (const Statement& stmt : statements) {
            ResetGuard reset(stmt.get());
            bindAll(stmt.get(), binds);
            runToEnd(db_.get(), stmt.get());
        }
        atomic.commit();
    }

    Value call(std::string_view package, std::string_view routineName, RoutineKind kind,
               std::span<const std::string> namesAndValues) override
    {
        if (namesAndValues.size() % 2 != 0)
            throw Error(msg::kOddParameterList);
        Routine& routine = findRoutine(package, routineName);
        const bool wantsFunction = kind != RoutineKind::Procedure;
        if (wantsFunction != (routine.kind != RoutineKind::Procedure))
            throw Error(msg::kWrongRoutineKind);

        // Each declared parameter takes the value passed under its name.
        routine.values.assign(routine.parameters.size(), nullptr);
        for (std::size_t i = 0; i < namesAndValues.size(); i += 2) {
            const std::string& name = namesAndValues[i];
            const auto at = std::find_if(routine.parameters.begin(), routine.parameters.end(),
                                         [&](const std::string& p) { return equalsIgnoreCase(p, name); });
            if (at == routine.parameters.end())
                throw Error(msg::unknownParameter(name));
            routine.values[static_cast<std::size_t>(at - routine.parameters.begin())] = &namesAndValues[i + 1];
        }
        for (std::size_t p = 0; p < routine.parameters.size(); ++p)
            if (routine.values[p] == nullptr)
                throw Error(msg::missingParameter(routine.parameters[p]));

        Atomic atomic(db_.get(), routine.kind == RoutineKind::Procedure && routine.statements.size() > 1);
        Value result = runRoutine(routine);
        atomic.commit();
        return result;
    }

    void beginReadBatch() override
    {
        if (batchDepth_++ == 0 && sqlite3_get_autocommit(db_.get()) != 0) {
            executeScript(db_.get(), "begin");
            batchOwnsTransaction_ = true;
        }
    }

    void endReadBatch() override
    {
        if (batchDepth_ > 0 && --batchDepth_ == 0 && batchOwnsTransaction_) {
            batchOwnsTransaction_ = false;
            commitOrRollback();
        }
    }

    // "begin immediate" takes the write lock at once, so that a transaction
    // never fails half-way because another session began writing first.
    void beginTransaction() override
    {
        if (sqlite3_get_autocommit(db_.get()) == 0)
            throw Error(msg::kTransactionOpen);
        executeScript(db_.get(), "begin immediate");
    }

    void commitTransaction() override { commitOrRollback(); }

    // Commits the open transaction; one that cannot commit is rolled back before the error
    // goes on, so that the connection is never left inside it.
    void commitOrRollback()
    {
        if (sqlite3_get_autocommit(db_.get()) != 0)
            return;
        try {
            executeScript(db_.get(), "commit");
        } catch (const Error&) {
            sqlite3_exec(db_.get(), "rollback", nullptr, nullptr, nullptr);
            throw;
        }
    }

    void rollbackTransaction() override
    {
        if (sqlite3_get_autocommit(db_.get()) == 0)
            executeScript(db_.get(), "rollback");
    }

private:
    struct Routine {
        RoutineKind kind;
        std::vector<std::string> parameters;
        std::vector<Statement> statements;
        // For each statement, for each of its variables, the parameter it takes.
        std::vector<std::vector<std::size_t>> slots;
        std::vector<const std::string*> values; // scratch space of a call
    };

    Value runRoutine(Routine& routine)
    {
        Value result;
        for (std::size_t s = 0; s < routine.statements.size(); ++s) {
            sqlite3_stmt* stmt = routine.statements[s].get();
            ResetGuard reset(stmt);
            const auto& slots = routine.slots[s];
            for (std::size_t i = 0; i < slots.size(); ++i)
                bindText(stmt, static_cast<int>(i) + 1, *routine.values[slots[i]]);
            if (routine.kind == RoutineKind::Procedure) {
                runToEnd(db_.get(), stmt);
                continue;
            }
            const int rc = sqlite3_step(stmt);
            check(db_.get(), rc);
            if (rc == SQLITE_ROW)
                result = columnValue(stmt, 0);
        }
        return result;
    }

    Routine& findRoutine(std::string_view package, std::string_view name)
    {
        std::string key = upperCase(package);
        key += '.';
        key += upperCase(name);
        if (auto found = routines_.find(key); found != routines_.end())
            return found->second;
        return routines_.emplace(key, loadRoutine(package, name)).first->second;
    }

    Routine loadRoutine(std::string_view package, std::string_view name)
    {
        Statement lookup = prepare(db_.get(),
                                   "select tipo, parametros, corpo from pkg_rotina"
                                   " where upper(pacote) = upper(?1) and upper(rotina) = upper(?2)");
        bindText(lookup.get(), 1, package);
        bindText(lookup.get(), 2, name);
        const int rc = sqlite3_step(lookup.get());
        check(db_.get(), rc);
        if (rc != SQLITE_ROW)
            throw Error(msg::kMissingRoutine);
        Routine routine;
        const std::string kind = columnText(lookup.get(), 0);
        routine.kind = kind == "P" ? RoutineKind::Procedure
                     : kind == "S" ? RoutineKind::StringFunction
                                   : RoutineKind::NumberFunction;
        const std::string parameters = columnText(lookup.get(), 1);
        for (std::string_view rest = parameters; !rest.empty();) {
            const auto comma = rest.find(',');
            routine.parameters.push_back(upperCase(trimmed(rest.substr(0, comma))));
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
        const std::string body = columnText(lookup.get(), 2);
        routine.statements = prepareAll(db_.get(), body);
        for (const Statement& stmt : routine.statements) {
            auto& slots = routine.slots.emplace_back();
            const int count = sqlite3_bind_parameter_count(stmt.get());
            for (int i = 1; i <= count; ++i) {
                const std::string_view parameter = parameterName(stmt.get(), i);
                const auto at = std::find_if(routine.parameters.begin(), routine.parameters.end(),
                                             [&](const std::string& p) { return equalsIgnoreCase(p, parameter); });
                if (at == routine.parameters.end())
                    throw Error(msg::unknownParameter(parameter));
                slots.push_back(static_cast<std::size_t>(at - routine.parameters.begin()));
            }
        }
        return routine;
    }

    Connection db_;
    std::string user_;
    std::unordered_map<std::string, Statement> queries_;
    std::unordered_map<std::string, std::vector<Statement>> blocks_;
    std::unordered_map<std::string, Routine> routines_;
    int batchDepth_ = 0;
    bool batchOwnsTransaction_ = false;
};

// The user row matching the logon: quoted names exactly, others without regard to case.
std::optional<std::pair<std::string, std::string>> findUser(sqlite3* db, std::string_view user)
{
    const bool quoted = user.size() >= 2 && user.front() == '"' && user.back() == '"';
    Statement stmt = prepare(db, quoted ? "select usuario, senha_hash from usuario where usuario = ?1"
                                        : "select usuario, senha_hash from usuario where upper(usuario) = upper(?1)");
    const std::string name = unquotedPart(user);
    sqlite3_bind_text(stmt.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt.get());
    check(db, rc);
    if (rc != SQLITE_ROW)
        return std::nullopt;
    return std::pair{columnText(stmt.get(), 0), columnText(stmt.get(), 1)};
}

} // namespace

std::unique_ptr<Backend> connect(const std::string& path, const LogonParts& logon)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        throw Error(msg::unknownDatabase(path));
    Connection db = openConnection(path, false);
    try {
        Statement marker = prepare(db.get(), kContractMarkerQuery);
        if (sqlite3_step(marker.get()) != SQLITE_ROW)
            throw Error(msg::kNotContractDatabase);
    } catch (const Error&) {
        throw Error(std::string(msg::kNotContractDatabase) + ": " + path);
    }
    const auto user = findUser(db.get(), logon.user);
    if (!user || !verifyPassword(user->second, unquotedPart(logon.password)))
        throw Error(msg::kInvalidLogon);
    return std::make_unique<SqliteBackend>(std::move(db), user->first);
}

} // namespace pxr::db::sqlite
