#include "pxr/db/statement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "messages.h"
#include "pxr/db/error.h"
#include "pxr/db/session.h"
#include "text.h"

namespace pxr::db {
namespace {

std::string numberText(double value)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// A number written with "." or "," as the decimal separator.
std::optional<double> parseNumber(std::string_view text)
{
    std::string normal(trimmed(text));
    std::replace(normal.begin(), normal.end(), ',', '.');
    if (!normal.empty() && normal.front() == '+')
        normal.erase(0, 1);
    double value = 0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (normal.empty() || ec != std::errc() || end != normal.data() + normal.size())
        return std::nullopt;
    return value;
}

const Bytes kNoBytes;

} // namespace

// --- Field ---

FieldType Field::type() const
{
    if (def_ != nullptr)
        return def_->type;
    if (std::holds_alternative<Bytes>(value_))
        return FieldType::Blob;
    if (std::holds_alternative<std::string>(value_) || isNull())
        return FieldType::String;
    return FieldType::Number;
}

bool Field::isNull() const
{
    return std::holds_alternative<std::monostate>(value_);
}

double Field::asDouble() const
{
    if (const auto* i = std::get_if<std::int64_t>(&value_))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value_))
        return *d;
    if (const auto* s = std::get_if<std::string>(&value_)) {
        if (trimmed(*s).empty())
            return 0;
        if (const auto number = parseNumber(*s))
            return *number;
    }
    if (isNull())
        return 0;
    throw Error(msg::notNumeric(name_));
}

std::int64_t Field::asInteger() const
{
    if (const auto* i = std::get_if<std::int64_t>(&value_))
        return *i;
    const double d = asDouble();
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        throw Error(msg::notNumeric(name_));
    return static_cast<std::int64_t>(std::llround(d));
}

std::string Field::asString() const
{
    if (const auto* s = std::get_if<std::string>(&value_))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&value_))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value_))
        return numberText(*d);
    if (const auto* b = std::get_if<Bytes>(&value_))
        return std::string(reinterpret_cast<const char*>(b->data()), b->size());
    return {};
}

const Bytes& Field::asBytes() const
{
    if (const auto* b = std::get_if<Bytes>(&value_))
        return *b;
    if (isNull())
        return kNoBytes;
    throw Error(msg::notBlob(name_));
}

// --- StatementBase ---

StatementBase::StatementBase(StatementDef def, std::shared_ptr<Session> session)
    : def_(std::move(def)), session_(std::move(session))
{
    for (const std::string& name : def_.variables)
        binds_.push_back(Bind{upperCase(name), std::nullopt});
}

StatementBase::StatementBase(Control control, std::string_view name, std::shared_ptr<Session> session)
    : StatementBase(catalogueStatement(control, name), std::move(session))
{
}

Bind& StatementBase::findBind(std::string_view name)
{
    return const_cast<Bind&>(std::as_const(*this).findBind(name));
}

const Bind& StatementBase::findBind(std::string_view name) const
{
    if (!name.empty() && name.front() == ':')
        name.remove_prefix(1);
    const auto at = std::find_if(binds_.begin(), binds_.end(),
                                 [&](const Bind& b) { return equalsIgnoreCase(b.name, name); });
    if (at == binds_.end())
        throw Error(msg::unknownVariable(name)).withContext(def_.name);
    return *at;
}

void StatementBase::setVariable(std::string_view name, std::string_view value)
{
    Bind& bind = findBind(name);
    bind.value = std::string(value);
    bind.binary = false;
}

void StatementBase::setVariable(std::string_view name, std::int64_t value)
{
    Bind& bind = findBind(name);
    bind.value = std::to_string(value);
    bind.binary = false;
}

void StatementBase::setBytes(std::string_view name, const Bytes& value)
{
    Bind& bind = findBind(name);
    bind.value = std::string(reinterpret_cast<const char*>(value.data()), value.size());
    bind.binary = true;
}

void StatementBase::setNull(std::string_view name)
{
    Bind& bind = findBind(name);
    bind.value.reset();
    bind.binary = false;
}

std::optional<std::string> StatementBase::variable(std::string_view name) const
{
    return findBind(name).value;
}

void StatementBase::clearVariables()
{
    for (Bind& bind : binds_) {
        bind.value.reset();
        bind.binary = false;
    }
}

Session& StatementBase::connectedSession() const
{
    if (!session_)
        throw Error(msg::kNoSession).withContext(def_.name);
    if (!session_->isConnected())
        throw Error(msg::kNotConnected).withContext(def_.name);
    return *session_;
}

// --- Query ---

void Query::open()
{
    if (definition().kind != StatementKind::Query)
        throw Error(msg::kNotAQuery).withContext(name());
    Session& session = connectedSession();
    close();
    const std::string& text = definition().text(session.dialect());
    if (text.empty())
        throw Error(msg::kNotInDialect).withContext(name());
    Session::BusyGuard busy(session, definition().cursor);
    try {
        result_ = session.backend().query(text, binds());
    } catch (const Error& e) {
        throw e.withContext(name());
    }
    columnDefs_.clear();
    for (const std::string& column : result_.columns)
        columnDefs_.push_back(definition().findField(column));
    row_ = 0;
    open_ = true;
}

void Query::close()
{
    open_ = false;
    result_ = {};
    columnDefs_.clear();
    row_ = 0;
}

void Query::requireOpen() const
{
    if (!open_)
        throw Error(msg::kNotOpen).withContext(name());
}

void Query::first()
{
    requireOpen();
    row_ = 0;
}

void Query::next()
{
    requireOpen();
    if (row_ < result_.rows.size())
        ++row_;
}

bool Query::eof() const
{
    requireOpen();
    return row_ >= result_.rows.size();
}

std::size_t Query::recordCount() const
{
    requireOpen();
    return result_.rows.size();
}

Field Query::field(std::string_view fieldName) const
{
    requireOpen();
    const auto at = std::find_if(result_.columns.begin(), result_.columns.end(),
                                 [&](const std::string& c) { return equalsIgnoreCase(c, fieldName); });
    if (at == result_.columns.end())
        throw Error(msg::unknownField(fieldName)).withContext(name());
    if (row_ >= result_.rows.size())
        throw Error(msg::kEndOfData).withContext(name());
    const auto column = static_cast<std::size_t>(at - result_.columns.begin());
    const FieldDef* def = columnDefs_[column];
    return Field(def, def != nullptr ? def->name : *at, result_.rows[row_][column]);
}

// --- Command ---

void Command::execute()
{
    if (definition().kind != StatementKind::Block)
        throw Error(msg::kNotABlock).withContext(name());
    Session& session = connectedSession();
    const std::string& text = definition().text(session.dialect());
    if (text.empty())
        throw Error(msg::kNotInDialect).withContext(name());
    Session::BusyGuard busy(session, definition().cursor);
    try {
        session.backend().execute(text, binds());
    } catch (const Error& e) {
        throw e.withContext(name());
    }
}

} // namespace pxr::db
