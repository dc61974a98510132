#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pxr/db/catalogue.h"
#include "pxr/db/types.h"

namespace pxr::db {

class Session;

// One field of the current row, typed by its declaration in the catalogue.
class Field {
public:
    Field(const FieldDef* def, const std::string& name, const Value& value)
        : def_(def), name_(name), value_(value) {}

    const std::string& name() const { return name_; }
    // The declared type, or for a column the catalogue does not declare, the
    // type of the value.
    FieldType type() const;
    bool isNull() const;
    double asDouble() const;            // number; null gives 0
    std::int64_t asInteger() const;     // number rounded to the nearest; null gives 0
    std::string asString() const;       // text of any value; null gives ""
    const Bytes& asBytes() const;       // BLOB; null gives no bytes
    const Value& value() const { return value_; }

private:
    const FieldDef* def_;
    const std::string& name_;
    const Value& value_;
};

// The part shared by queries and blocks: the definition, the session it is
// bound to, and its named variables. Variables are named without their colon,
// matched without regard to case, always bound as text, and keep their values
// between uses until set again or cleared.
class StatementBase {
public:
    explicit StatementBase(StatementDef def, std::shared_ptr<Session> session = {});
    // The catalogue statement `name` of `control`.
    StatementBase(Control control, std::string_view name, std::shared_ptr<Session> session = {});

    const StatementDef& definition() const { return def_; }
    const std::string& name() const { return def_.name; }

    void setSession(std::shared_ptr<Session> session) { session_ = std::move(session); }
    const std::shared_ptr<Session>& session() const { return session_; }

    void setVariable(std::string_view name, std::string_view value);
    void setVariable(std::string_view name, std::int64_t value);
    // Binds bytes as a BLOB.
    void setBytes(std::string_view name, const Bytes& value);
    void setNull(std::string_view name);
    std::optional<std::string> variable(std::string_view name) const;
    // Sets every variable to null.
    void clearVariables();

protected:
    // The connected session; fails with a clear error when there is none.
    Session& connectedSession() const;
    std::vector<Bind>& binds() { return binds_; }

private:
    Bind& findBind(std::string_view name);
    const Bind& findBind(std::string_view name) const;

    StatementDef def_;
    std::shared_ptr<Session> session_;
    std::vector<Bind> binds_;
};

// A statement that returns rows. open() runs it and fetches every row; the
// cursor then walks them with first/next/eof.
class Query : public StatementBase {
public:
    using StatementBase::StatementBase;

    // Closes the query when the scope ends, however it ends.
    class CloseOnExit {
    public:
        explicit CloseOnExit(Query& query) : query_(query) {}
        ~CloseOnExit() { query_.close(); }
        CloseOnExit(const CloseOnExit&) = delete;
        CloseOnExit& operator=(const CloseOnExit&) = delete;

    private:
        Query& query_;
    };

    void open();
    void close();
    bool isOpen() const { return open_; }

    void first();
    void next();
    bool eof() const;
    std::size_t recordCount() const;

    // A field of the current row; fails when the query is closed, at the end
    // of the rows, or has no such column.
    Field field(std::string_view name) const;

private:
    void requireOpen() const;

    ResultSet result_;
    std::vector<const FieldDef*> columnDefs_;
    std::size_t row_ = 0;
    bool open_ = false;
};

// A statement or block that returns no rows.
class Command : public StatementBase {
public:
    using StatementBase::StatementBase;

    void execute();
};

} // namespace pxr::db
