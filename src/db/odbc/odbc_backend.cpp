#include "odbc/odbc_backend.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "messages.h"
#include "odbc/handle.h"
#include "odbc/sql_text.h"
#include "pxr/db/catalogue.h"
#include "pxr/db/sql_names.h"
#include "text.h"

namespace pxr::db::odbc {
namespace {

// Values read in pieces of this size, whatever their whole size.
constexpr SQLLEN kChunk = 64 * 1024;
// Texts longer than this are bound as long texts.
constexpr std::size_t kLongText = 4000;

// A value inside a connection text: as it is, or in braces (a "}" doubled)
// when it holds characters the text gives a meaning to.
std::string braced(std::string_view value)
{
    if (value.find_first_of(";{}=") == std::string_view::npos && trimmed(value) == value)
        return std::string(value);
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    return out + "}";
}

// The values of one run of a statement: kept alive while the driver reads them.
// `binary`, when not empty, says for each value whether it is bytes (a BLOB).
class ParameterBuffers {
public:
    void bind(const Handle& stmt, const std::vector<const std::optional<std::string>*>& values,
              const std::vector<bool>& binary = {})
    {
        lengths_.assign(values.size(), 0);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::optional<std::string>* value = values[i];
            const bool isNull = value == nullptr || !value->has_value();
            const std::string* text = isNull ? &empty_ : &**value;
            lengths_[i] = isNull ? SQL_NULL_DATA : static_cast<SQLLEN>(text->size());
            const bool bytes = i < binary.size() && binary[i];
            const SQLSMALLINT sqlType = bytes                      ? SQL_LONGVARBINARY
                                      : text->size() > kLongText ? SQL_LONGVARCHAR
                                                                 : SQL_VARCHAR;
            check(stmt, SQLBindParameter(stmt.get(), static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                         bytes ? SQL_C_BINARY : SQL_C_CHAR, sqlType, std::max<SQLULEN>(text->size(), 1), 0,
                                         const_cast<char*>(text->data()), static_cast<SQLLEN>(text->size()),
                                         &lengths_[i]));
        }
    }

private:
    std::string empty_;
    std::vector<SQLLEN> lengths_;
};

// Closes a statement's cursor when a run ends, also on failure.
class CursorGuard {
public:
    explicit CursorGuard(const Handle& stmt) : stmt_(stmt) {}
    ~CursorGuard()
    {
        SQLFreeStmt(stmt_.get(), SQL_CLOSE);
        SQLFreeStmt(stmt_.get(), SQL_RESET_PARAMS);
    }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    const Handle& stmt_;
};

// Reads a whole text or binary value in pieces.
std::optional<std::string> readWhole(const Handle& stmt, SQLUSMALLINT column, SQLSMALLINT cType)
{
    std::string value;
    std::vector<char> piece(static_cast<std::size_t>(kChunk));
    const SQLLEN terminator = cType == SQL_C_CHAR ? 1 : 0;
    while (true) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt.get(), column, cType, piece.data(), kChunk, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        check(stmt, rc);
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        const bool more = rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > kChunk - terminator);
        const SQLLEN got = more ? kChunk - terminator : indicator;
        value.append(piece.data(), static_cast<std::size_t>(got));
        if (!more)
            break;
    }
    return value;
}

Value numberFromText(const std::string& text)
{
    std::int64_t integer = 0;
    const char* end = text.data() + text.size();
    if (const auto [at, ec] = std::from_chars(text.data(), end, integer); ec == std::errc() && at == end)
        return integer;
    double real = 0;
    if (const auto [at, ec] = std::from_chars(text.data(), end, real); ec == std::errc() && at == end)
        return real;
    return text;
}

Value readValue(const Handle& stmt, SQLUSMALLINT column, SQLSMALLINT sqlType)
{
    SQLLEN indicator = 0;
    switch (sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: {
        std::int64_t value = 0;
        check(stmt, SQLGetData(stmt.get(), column, SQL_C_SBIGINT, &value, sizeof value, &indicator));
        return indicator == SQL_NULL_DATA ? Value{} : Value{value};
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        double value = 0;
        check(stmt, SQLGetData(stmt.get(), column, SQL_C_DOUBLE, &value, sizeof value, &indicator));
        return indicator == SQL_NULL_DATA ? Value{} : Value{value};
    }
    case SQL_NUMERIC:
    case SQL_DECIMAL: {
        const auto text = readWhole(stmt, column, SQL_C_CHAR);
        return text ? numberFromText(*text) : Value{};
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        const auto bytes = readWhole(stmt, column, SQL_C_BINARY);
        if (!bytes)
            return {};
        Bytes out(bytes->size());
        std::memcpy(out.data(), bytes->data(), bytes->size());
        return out;
    }
    default: {
        auto text = readWhole(stmt, column, SQL_C_CHAR);
        return text ? Value{std::move(*text)} : Value{};
    }
    }
}

// A prepared statement with the variable each of its markers takes.
struct Prepared {
    Handle stmt;
    std::vector<std::string> markers;
};

// A package routine as the server declares it.
struct Routine {
    RoutineKind kind;
    std::vector<std::string> parameters; // upper case, in declared order
    Prepared call;
};

class OdbcBackend final : public Backend {
public:
    OdbcBackend(Handle env, Handle dbc, Dialect dialect)
        : env_(std::move(env)), dbc_(std::move(dbc)), dialect_(dialect)
    {
        startSession();
    }

    ~OdbcBackend() override
    {
        // Statements go before the connection they belong to.
        queries_.clear();
        routines_.clear();
    }

    Dialect dialect() const override { return dialect_; }
    const std::string& userName() const override { return user_; }

    ResultSet query(const std::string& sql, std::span<const Bind> binds) override
    {
        Prepared& prepared = prepare(sql);
        return run(prepared, valuesOf(prepared, binds), binaryOf(prepared, binds));
    }

    void execute(const std::string& sql, std::span<const Bind> binds) override
    {
        const std::vector<std::string> statements = splitStatements(sql);
        if (statements.size() <= 1) {
            Prepared& prepared = prepare(sql);
            run(prepared, valuesOf(prepared, binds), binaryOf(prepared, binds));
            return;
        }
        // The statements of a script succeed or fail together (inside an open
        // transaction, with it).
        std::optional<Transaction> transaction;
        if (!inTransaction_)
            transaction.emplace(dbc_);
        for (const std::string& statement : statements) {
            Prepared& prepared = prepare(statement);
            run(prepared, valuesOf(prepared, binds), binaryOf(prepared, binds));
        }
        if (transaction)
            transaction->commit();
    }

    Value call(std::string_view package, std::string_view routineName, RoutineKind kind,
               std::span<const std::string> namesAndValues) override
    {
        if (namesAndValues.size() % 2 != 0)
            throw Error(msg::kOddParameterList);
        Routine& routine = findRoutine(package, routineName);
        if ((kind != RoutineKind::Procedure) != (routine.kind != RoutineKind::Procedure))
            throw Error(msg::kWrongRoutineKind);
        std::vector<std::optional<std::string>> values(routine.parameters.size());
        std::vector<bool> given(routine.parameters.size(), false);
        for (std::size_t i = 0; i < namesAndValues.size(); i += 2) {
            const auto at = std::find_if(routine.parameters.begin(), routine.parameters.end(),
                                         [&](const std::string& p) { return equalsIgnoreCase(p, namesAndValues[i]); });
            if (at == routine.parameters.end())
                throw Error(msg::unknownParameter(namesAndValues[i]));
            const auto index = static_cast<std::size_t>(at - routine.parameters.begin());
            values[index] = namesAndValues[i + 1];
            given[index] = true;
        }
        for (std::size_t p = 0; p < routine.parameters.size(); ++p)
            if (!given[p])
                throw Error(msg::missingParameter(routine.parameters[p]));

        std::vector<const std::optional<std::string>*> ordered;
        for (const std::string& marker : routine.call.markers) {
            const auto at = std::find(routine.parameters.begin(), routine.parameters.end(), marker);
            ordered.push_back(at == routine.parameters.end()
                                  ? nullptr
                                  : &values[static_cast<std::size_t>(at - routine.parameters.begin())]);
        }
        if (dialect_ == Dialect::Oracle)
            return callOracle(routine, ordered);
        const ResultSet result = run(routine.call, ordered);
        if (routine.kind == RoutineKind::Procedure || result.rows.empty() || result.rows.front().empty())
            return {};
        return result.rows.front().front();
    }

    // A server keeps no file locks between statements; there is nothing to hold.
    void beginReadBatch() override {}
    void endReadBatch() override {}

    void beginTransaction() override
    {
        if (inTransaction_)
            throw Error(msg::kTransactionOpen);
        check(dbc_, SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                      0));
        inTransaction_ = true;
    }

    void commitTransaction() override { endTransaction(SQL_COMMIT); }
    void rollbackTransaction() override { endTransaction(SQL_ROLLBACK); }

private:
    // Ends the open transaction and turns autocommit back on, also when ending fails.
    void endTransaction(SQLSMALLINT completion)
    {
        if (!inTransaction_)
            return;
        inTransaction_ = false;
        std::optional<Error> failure;
        if (const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), completion); !SQL_SUCCEEDED(rc)) {
            failure = diagnostic(dbc_);
            if (completion == SQL_COMMIT)
                SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK);
        }
        SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        if (failure)
            throw *failure;
    }

    // Turns autocommit off for a run of statements; rolls back unless committed.
    class Transaction {
    public:
        explicit Transaction(const Handle& dbc) : dbc_(dbc)
        {
            check(dbc_, SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT,
                                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
        }
        ~Transaction()
        {
            if (open_)
                SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK);
            SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit()
        {
            check(dbc_, SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_COMMIT));
            open_ = false;
        }

    private:
        const Handle& dbc_;
        bool open_ = true;
    };

    void startSession()
    {
        if (dialect_ == Dialect::Postgres) {
            // The controls' texts are UTF-8; unqualified names are the contract's;
            // the session's own filter table is created for it.
            for (const char* setup : {"set client_encoding to 'UTF8'", "set search_path to zgp, contab, public",
                                      "call zgp.pxr_abrir_sessao()"})
                run(prepare(setup), std::vector<Bind>{});
        }
        const ResultSet user = run(prepare(dialect_ == Dialect::Postgres ? "select zgp.usuario_atual()"
                                                                         : "select user from dual"),
                                   std::vector<Bind>{});
        if (!user.rows.empty() && !user.rows.front().empty())
            if (const auto* name = std::get_if<std::string>(&user.rows.front().front()))
                user_ = *name;
    }

    Prepared& prepare(const std::string& sql)
    {
        if (auto found = queries_.find(sql); found != queries_.end())
            return found->second;
        Prepared prepared = prepareNew(sql);
        return queries_.emplace(sql, std::move(prepared)).first->second;
    }

    Prepared prepareNew(std::string_view sql)
    {
        PositionalSql positional = toPositional(sql);
        Prepared prepared{Handle(SQL_HANDLE_STMT, dbc_.get()), std::move(positional.markers)};
        check(prepared.stmt, SQLPrepare(prepared.stmt.get(), reinterpret_cast<SQLCHAR*>(positional.text.data()),
                                        static_cast<SQLINTEGER>(positional.text.size())));
        return prepared;
    }

    static std::vector<bool> binaryOf(const Prepared& prepared, std::span<const Bind> binds)
    {
        std::vector<bool> binary;
        for (const std::string& marker : prepared.markers) {
            const auto bind = std::find_if(binds.begin(), binds.end(),
                                           [&](const Bind& b) { return equalsIgnoreCase(b.name, marker); });
            binary.push_back(bind != binds.end() && bind->binary);
        }
        return binary;
    }

    static std::vector<const std::optional<std::string>*> valuesOf(const Prepared& prepared,
                                                                    std::span<const Bind> binds)
    {
        std::vector<const std::optional<std::string>*> values;
        for (const std::string& marker : prepared.markers) {
            const auto bind = std::find_if(binds.begin(), binds.end(),
                                           [&](const Bind& b) { return equalsIgnoreCase(b.name, marker); });
            values.push_back(bind == binds.end() ? nullptr : &bind->value);
        }
        return values;
    }

    ResultSet run(Prepared& prepared, const std::vector<const std::optional<std::string>*>& values,
                  const std::vector<bool>& binary = {})
    {
        const Handle& stmt = prepared.stmt;
        CursorGuard guard(stmt);
        ParameterBuffers buffers;
        buffers.bind(stmt, values, binary);
        const SQLRETURN rc = SQLExecute(stmt.get());
        if (rc != SQL_NO_DATA)
            check(stmt, rc);
        ResultSet result;
        SQLSMALLINT columns = 0;
        check(stmt, SQLNumResultCols(stmt.get(), &columns));
        if (columns <= 0)
            return result;
        std::vector<SQLSMALLINT> types(static_cast<std::size_t>(columns));
        for (SQLSMALLINT c = 1; c <= columns; ++c) {
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLength = 0, decimals = 0, nullable = 0;
            SQLULEN size = 0;
            check(stmt, SQLDescribeCol(stmt.get(), static_cast<SQLUSMALLINT>(c), name, sizeof name, &nameLength,
                                       &types[static_cast<std::size_t>(c - 1)], &size, &decimals, &nullable));
            result.columns.emplace_back(reinterpret_cast<const char*>(name));
        }
        SQLRETURN fetched;
        while ((fetched = SQLFetch(stmt.get())) != SQL_NO_DATA) {
            check(stmt, fetched);
            auto& row = result.rows.emplace_back();
            row.reserve(static_cast<std::size_t>(columns));
            for (SQLSMALLINT c = 1; c <= columns; ++c)
                row.push_back(readValue(stmt, static_cast<SQLUSMALLINT>(c), types[static_cast<std::size_t>(c - 1)]));
        }
        return result;
    }

    Routine& findRoutine(std::string_view package, std::string_view name)
    {
        std::string key = upperCase(package) + "." + upperCase(name);
        if (auto found = routines_.find(key); found != routines_.end())
            return found->second;
        return routines_.emplace(key, dialect_ == Dialect::Oracle ? loadOracleRoutine(package, name)
                                                                  : loadPostgresRoutine(package, name))
            .first->second;
    }

    // A routine of package "schema.package" is the function or procedure
    // schema.package_routine.
    Routine loadPostgresRoutine(std::string_view package, std::string_view name)
    {
        const auto dot = package.find('.');
        const std::string schema = dot == std::string_view::npos ? "" : foldedName(package.substr(0, dot));
        const std::string function =
            foldedName(dot == std::string_view::npos ? package : package.substr(dot + 1)) + "_" + foldedName(name);
        const std::optional<std::string> schemaValue = schema, functionValue = function;
        const ResultSet found = run(prepare("select p.prokind, coalesce(array_to_string(p.proargnames, ','), ''), "
                                            "n.nspname from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on "
                                            "n.oid = p.pronamespace where p.proname = :routine and (n.nspname = "
                                            ":schema or (:schema = '' and n.nspname = any(current_schemas(false))))"),
                                    bindsOf({{"ROUTINE", functionValue}, {"SCHEMA", schemaValue}}));
        if (found.rows.size() != 1)
            throw Error(msg::kMissingRoutine);
        const auto& row = found.rows.front();
        Routine routine;
        const std::string kind = std::get<std::string>(row[0]);
        routine.kind = kind == "p" ? RoutineKind::Procedure : RoutineKind::NumberFunction;
        const std::string names = std::get<std::string>(row[1]);
        for (std::string_view rest = names; !rest.empty();) {
            const auto comma = rest.find(',');
            routine.parameters.push_back(upperCase(rest.substr(0, comma)));
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
        std::string sql = routine.kind == RoutineKind::Procedure ? "call " : "select ";
        sql += quotedIdentifier(std::get<std::string>(row[2])) + "." + quotedIdentifier(function) + "(";
        for (std::size_t i = 0; i < routine.parameters.size(); ++i) {
            if (i > 0)
                sql += ", ";
            sql += quotedIdentifier(foldedName(routine.parameters[i])) + " => :" + routine.parameters[i];
        }
        sql += ")";
        routine.call = prepareNew(sql);
        return routine;
    }

    // An Oracle package routine, as the server's data dictionary declares it,
    // called through an anonymous block in named notation.
    Routine loadOracleRoutine(std::string_view package, std::string_view name)
    {
        const auto dot = package.find('.');
        const std::optional<std::string> owner = upperCase(dot == std::string_view::npos ? "" : package.substr(0, dot));
        const std::optional<std::string> packageName =
            upperCase(dot == std::string_view::npos ? package : package.substr(dot + 1));
        const std::optional<std::string> routineName = upperCase(name);
        const ResultSet found = run(
            prepare("select argument_name, position from all_arguments where object_name = :routine and "
                    "package_name = :package and (owner = :owner or :owner is null) order by position"),
            bindsOf({{"ROUTINE", routineName}, {"PACKAGE", packageName}, {"OWNER", owner}}));
        if (found.rows.empty())
            throw Error(msg::kMissingRoutine);
        Routine routine;
        routine.kind = RoutineKind::Procedure;
        for (const auto& row : found.rows) {
            const auto* argument = std::get_if<std::string>(&row[0]);
            if (argument == nullptr)
                routine.kind = RoutineKind::StringFunction; // position 0, no name: the result
            else
                routine.parameters.push_back(upperCase(*argument));
        }
        routine.call = prepareNew(oraclePackageCall(package, name, routine.kind, routine.parameters));
        return routine;
    }

    Value callOracle(Routine& routine, std::vector<const std::optional<std::string>*> ordered)
    {
        if (routine.kind == RoutineKind::Procedure) {
            run(routine.call, ordered);
            return {};
        }
        // The first marker is the result, an output parameter.
        const Handle& stmt = routine.call.stmt;
        CursorGuard guard(stmt);
        std::vector<char> result(32768);
        SQLLEN resultLength = 0;
        check(stmt, SQLBindParameter(stmt.get(), 1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, result.size() - 1, 0,
                                     result.data(), static_cast<SQLLEN>(result.size()), &resultLength));
        ordered.erase(ordered.begin());
        // The values stay here, where the driver reads them, until the block has run.
        std::vector<std::string> texts(ordered.size());
        std::vector<SQLLEN> lengths(ordered.size());
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            const bool isNull = ordered[i] == nullptr || !ordered[i]->has_value();
            if (!isNull)
                texts[i] = **ordered[i];
            lengths[i] = isNull ? SQL_NULL_DATA : static_cast<SQLLEN>(texts[i].size());
            check(stmt, SQLBindParameter(stmt.get(), static_cast<SQLUSMALLINT>(i + 2), SQL_PARAM_INPUT, SQL_C_CHAR,
                                         SQL_VARCHAR, std::max<SQLULEN>(texts[i].size(), 1), 0, texts[i].data(),
                                         static_cast<SQLLEN>(texts[i].size()), &lengths[i]));
        }
        check(stmt, SQLExecute(stmt.get()));
        if (resultLength == SQL_NULL_DATA)
            return {};
        return std::string(result.data(), static_cast<std::size_t>(std::min<SQLLEN>(resultLength, result.size() - 1)));
    }

    static std::vector<Bind> bindsOf(std::initializer_list<std::pair<const char*, std::optional<std::string>>> list)
    {
        std::vector<Bind> binds;
        for (const auto& [name, value] : list)
            binds.push_back(Bind{name, value});
        return binds;
    }

    ResultSet run(Prepared& prepared, std::vector<Bind> binds) { return run(prepared, valuesOf(prepared, binds)); }

    Handle env_;
    Handle dbc_;
    Dialect dialect_;
    std::string user_;
    std::unordered_map<std::string, Prepared> queries_;
    std::unordered_map<std::string, Routine> routines_;
    bool inTransaction_ = false;
};

Dialect dialectOf(const Handle& dbc)
{
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    check(dbc, SQLGetInfo(dbc.get(), SQL_DBMS_NAME, name, sizeof name, &length));
    const std::string server = upperCase(reinterpret_cast<const char*>(name));
    if (server.find("POSTGRES") != std::string::npos)
        return Dialect::Postgres;
    if (server.find("ORACLE") != std::string::npos)
        return Dialect::Oracle;
    throw Error(msg::unsupportedServer(reinterpret_cast<const char*>(name)));
}

} // namespace

std::unique_ptr<Backend> connect(const std::string& source, const LogonParts& logon)
{
    if (source.empty())
        throw Error(msg::unknownDatabase(source));
    Handle env(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    check(env, SQLSetEnvAttr(env.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    Handle dbc(SQL_HANDLE_DBC, env.get());
    // Unquoted user names are not case-sensitive: the server keeps them in its
    // own case (lower case on PostgreSQL, whose drivers pass names as given).
    const bool quotedUser = logon.user.size() >= 2 && logon.user.front() == '"' && logon.user.back() == '"';
    const std::string user = quotedUser ? unquotedPart(logon.user) : foldedName(logon.user);
    const std::string password = unquotedPart(logon.password);
    std::string text = source.find('=') == std::string::npos ? "DSN=" + braced(source) : source;
    text += ";UID=" + braced(user) + ";PWD=" + braced(password);
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc.get(), nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                          static_cast<SQLSMALLINT>(text.size()), nullptr, 0, &outLength,
                                          SQL_DRIVER_NOPROMPT);
    std::fill(text.begin(), text.end(), '\0');
    if (!SQL_SUCCEEDED(rc)) {
        const Error failure = diagnostic(dbc);
        dbc = Handle(); // the failed connection handle goes before its environment
        throw failure;
    }
    const Dialect dialect = dialectOf(dbc);
    return std::make_unique<OdbcBackend>(std::move(env), std::move(dbc), dialect);
}

} // namespace pxr::db::odbc
