/*
 * Turns a request for the postings behind a ledger figure into a PostingsFilter, reads those
 * postings or budget entries from the database and describes the filter for a heading. The request
 * can come from the main control's REALIZADO/ORCADO text or from the earlier control's parsed
 * ledger-function call. postingsStatement writes a SQLite and a PostgreSQL text with one named
 * bind variable per value, and readPostings must bind exactly those names, so the two change
 * together. The request overload throws RequestError with a message for the user; the call
 * overload returns none instead.
 */
#include "postings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <tuple>

#include "pxr/db/session.h"
#include "pxr/db/statement.h"
#include "pxr/ledger_functions/ledger_functions.h"

namespace pxr::host {

namespace {

// Pads to two digits: 3 gives "03" and 12 gives "12"; it is used for month numbers 1 to 12.
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A whole number within [low, high] read from `text`, or none.
std::optional<int> readInteger(std::string_view text, int low, int high) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Only spaces were trimmed, and from_chars must use up the whole rest, so " 3 " reads as 3
    // while "3a", "" or a tab-padded number give none; a number too large for int also gives none.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// The month is checked before the year, so a request with both wrong reports only the month; the
// filter is changed only when both read.
void setPeriod(PostingsFilter& filter, std::string_view month, std::string_view year) {
    const auto m = readInteger(month, 1, 12);
    if (!m) throw RequestError("O pedido não traz um mês válido: \"" + std::string(month) + "\".");
    const auto y = readInteger(year, 1, 9999);
    if (!y) throw RequestError("O pedido não traz um ano válido: \"" + std::string(year) + "\".");
    filter.month = *m;
    filter.year = *y;
}

// Compares byte by byte, case-insensitively; texts of different lengths never match.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// The statement for a filter: one bind variable per account and cost centre.
db::StatementDef postingsStatement(const PostingsFilter& filter) {
    // Only the two statement texts, the variable names and the fields are filled in below; the
    // statement is a query run for the Planilha control.
    db::StatementDef def{db::Control::Planilha, "pxr-host postings", db::StatementKind::Query, {}, {}, {}, {}};
    std::string sqliteWhere, postgresWhere;
    // For parts worded alike in both dialects; the other parts are appended to each dialect's text
    // separately.
    const auto both = [&](const std::string& text) {
        sqliteWhere += text;
        postgresWhere += text;
    };
    // Each call records the bind name in def.variables in creation order and returns ":NAME" to
    // place in the SQL, so values are never written into the text.
    const auto variable = [&](std::string name) {
        def.variables.push_back(name);
        return ":" + name;
    };

    std::string accounts;
    for (std::size_t i = 0; i < filter.accounts.size(); ++i) {
        const std::string a = variable("CONTA" + std::to_string(i));
        accounts += (i ? " or " : "") + ("(cod_conta = " + a + " or cod_conta between " + a + " || '.' and " + a + " || '.~')");
    }
    both(" and (" + accounts + ")");
    // With no cost centres no condition is added, which is how "every cost centre" is expressed.
    if (!filter.costCentres.empty()) {
        std::string sqliteList, postgresList;
        for (std::size_t i = 0; i < filter.costCentres.size(); ++i) {
            const std::string c = variable("CCUSTO" + std::to_string(i));
            sqliteList += (i ? ", " : "") + c;
            // On PostgreSQL each bound cost centre goes through zgp.inteiro_ou_nulo before the
            // comparison; SQLite compares the bound value as it is.
            postgresList += (i ? ", " : "") + ("zgp.inteiro_ou_nulo(" + c + ")");
        }
        sqliteWhere += " and cod_centro_custo in (" + sqliteList + ")";
        postgresWhere += " and cod_centro_custo in (" + postgresList + ")";
    }
    // Unit, department and sector follow one pattern: an empty one adds nothing, and a set one
    // adds an equality bound as UNIDADE, DEPARTAMENTO or SETOR.
    for (const auto& [value, column, name] : {std::tuple{&filter.unit, "cod_unidade_negocio", "UNIDADE"},
                                              std::tuple{&filter.department, "cod_departamento", "DEPARTAMENTO"},
                                              std::tuple{&filter.sector, "cod_setor", "SETOR"}}) {
        if (value->empty()) continue;
        const std::string v = variable(name);
        sqliteWhere += std::string(" and ") + column + " = " + v;
        postgresWhere += std::string(" and ") + column + " = zgp.inteiro_ou_nulo(" + v + ")";
    }
    // Sorts by the first three selected columns (date, account, cost centre); the postings queries
    // add lancamento_id so rows with equal keys come in a fixed order.
    const std::string order = " order by 1, 2, 3";
    if (filter.budget) {
        // The period variables are put at the front of def.variables, ahead of the account and
        // cost-centre names already added.
        def.variables.insert(def.variables.begin(), {"ANO", "MES"});
        // Budget rows have a year and month but no date, so a first-of-month date, a fixed
        // 'Orçamento' history and an empty document are produced to give the same six columns as
        // postings.
        def.sqliteText = "select printf('%04d-%02d-01', ano, mes) data, cod_conta, cod_centro_custo, "
                         "'Orçamento' historico, '' documento, valor from orcamento where ano = :ANO and mes = :MES" +
                         sqliteWhere + order;
        def.postgresText = "select to_char(make_date(ano, mes, 1), 'YYYY-MM-DD') data, cod_conta, cod_centro_custo, "
                           "'Orçamento' historico, '' documento, valor from orcamento "
                           "where ano = zgp.inteiro_ou_nulo(:ANO) and mes = zgp.inteiro_ou_nulo(:MES)" +
                           postgresWhere + order;
    } else {
        // The month is the half-open range from DE to ATE, the first day of the next month;
        // readPostings computes both.
        def.variables.insert(def.variables.begin(), {"DE", "ATE"});
        def.sqliteText = "select data, cod_conta, cod_centro_custo, historico, documento, valor from lancamento "
                         "where data >= :DE and data < :ATE" + sqliteWhere + order + ", lancamento_id";
        // PostgreSQL formats the date as yyyy-mm-dd so DATA comes back as the same text in both
        // dialects.
        def.postgresText = "select to_char(data, 'YYYY-MM-DD') data, cod_conta, cod_centro_custo, historico, documento, "
                           "valor from lancamento where data >= cast(:DE as date) and data < cast(:ATE as date)" +
                           postgresWhere + order + ", lancamento_id";
    }
    // These upper-case names are the ones readPostings reads each row by.
    def.fields = {{"DATA", db::FieldType::String},     {"COD_CONTA", db::FieldType::String},
                  {"COD_CENTRO_CUSTO", db::FieldType::Number}, {"HISTORICO", db::FieldType::String},
                  {"DOCUMENTO", db::FieldType::String}, {"VALOR", db::FieldType::Number}};
    return def;
}

}  // namespace

// MES and ANO must read as a month and a year, and CONTAS must give at least one account; CCUSTO
// may be empty. Unit, department and sector are never set from this kind of request.
PostingsFilter postingsFilter(const Request& request) {
    if (request.kind != RequestKind::Realizado && request.kind != RequestKind::Orcado)
        throw RequestError("O pedido não é de lançamentos.");
    PostingsFilter filter;
    filter.budget = request.kind == RequestKind::Orcado;
    setPeriod(filter, request.value("MES"), request.value("ANO"));
    filter.accounts = splitList(request.value("CONTAS"));
    if (filter.accounts.empty()) throw RequestError("O pedido não traz nenhuma conta.");
    filter.costCentres = splitList(request.value("CCUSTO"));
    return filter;
}

// The function is found by a case-insensitive name match, the last match in the table winning, and
// it must get exactly as many arguments as it has parameters.
std::optional<PostingsFilter> postingsFilter(const LedgerCall& call) {
    const ledger::LedgerFunction* function = nullptr;
    for (const ledger::LedgerFunction& f : ledger::ledgerFunctions())
        if (equalsIgnoreCase(f.name, call.function)) function = &f;
    if (function == nullptr || call.arguments.size() != function->parameters.size()) return std::nullopt;
    PostingsFilter filter;
    // The routine's prefix picks the kind: FNC_ORCADO_ reads budget, FNC_REALIZADO_ reads
    // postings, and any other routine is not a postings figure.
    if (function->routine.starts_with("FNC_ORCADO_")) filter.budget = true;
    else if (!function->routine.starts_with("FNC_REALIZADO_")) return std::nullopt;

    std::string month, year;
    // Each argument is taken by the name of the parameter in its position; parameters with other
    // names are ignored.
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
        const std::string_view parameter = function->parameters[i].name;
        const std::string& argument = call.arguments[i];
        if (parameter == "P_CONTA") filter.accounts = splitList(argument);
        else if (parameter == "P_MES") month = argument;
        else if (parameter == "P_ANO") year = argument;
        else if (parameter == "P_COD_CENTRO_CUSTO") filter.costCentres = splitList(argument);
        else if (parameter == "P_COD_UNIDADE_NEGOCIO") filter.unit = argument;
        else if (parameter == "P_COD_DEPARTAMENTO") filter.department = argument;
        else if (parameter == "P_COD_SETOR") filter.sector = argument;
    }
    // Every failure here gives none instead of an exception, so the caller can treat the call as a
    // figure without postings.
    if (filter.accounts.empty()) return std::nullopt;
    try {
        setPeriod(filter, month, year);
    } catch (const RequestError&) {
        return std::nullopt;
    }
    return filter;
}

std::vector<Posting> readPostings(const std::shared_ptr<db::Session>& session, const PostingsFilter& filter) {
    // Oracle sessions are refused before a statement is built, since the statement has only SQLite
    // and PostgreSQL texts.
    if (session->dialect() == db::Dialect::Oracle)
        throw RequestError("A lista de lançamentos não está disponível neste banco de dados.");
    db::Query query(postingsStatement(filter), session);
    if (filter.budget) {
        query.setVariable("ANO", filter.year);
        query.setVariable("MES", filter.month);
    } else {
        // December rolls into January of the next year: month 12 of 2024 binds DE 2024-12-01 and
        // ATE 2025-01-01, while month 3 binds 2024-03-01 and 2024-04-01.
        const int nextYear = filter.month == 12 ? filter.year + 1 : filter.year;
        const int nextMonth = filter.month == 12 ? 1 : filter.month + 1;
        query.setVariable("DE", std::to_string(filter.year) + "-" + twoDigits(filter.month) + "-01");
        query.setVariable("ATE", std::to_string(nextYear) + "-" + twoDigits(nextMonth) + "-01");
    }
    // The names bound here mirror postingsStatement, and the three optional ones are bound only
    // when set, because only then does the statement declare them.
    for (std::size_t i = 0; i < filter.accounts.size(); ++i) query.setVariable("CONTA" + std::to_string(i), filter.accounts[i]);
    for (std::size_t i = 0; i < filter.costCentres.size(); ++i)
        query.setVariable("CCUSTO" + std::to_string(i), filter.costCentres[i]);
    if (!filter.unit.empty()) query.setVariable("UNIDADE", filter.unit);
    if (!filter.department.empty()) query.setVariable("DEPARTAMENTO", filter.department);
    if (!filter.sector.empty()) query.setVariable("SETOR", filter.sector);

    query.open();
    // Closes the query whenever the function leaves, including when reading a field throws.
    db::Query::CloseOnExit closing(query);
    std::vector<Posting> postings;
    // The record count serves only to reserve room for the rows.
    postings.reserve(query.recordCount());
    for (query.first(); !query.eof(); query.next())
        postings.push_back({query.field("DATA").asString(), query.field("COD_CONTA").asString(),
                            query.field("COD_CENTRO_CUSTO").asString(), query.field("HISTORICO").asString(),
                            query.field("DOCUMENTO").asString(), query.field("VALOR").asDouble()});
    return postings;
}

// For postings of month 3 of 2024, accounts {3.1.01} and cost centres {120} this gives "Realizado
// de 3/2024, conta 3.1.01, centro de custo 120"; the month is not padded, and plural words are
// used for two or more items.
std::string describe(const PostingsFilter& filter) {
    std::string text = std::string(filter.budget ? "Orçado" : "Realizado") + " de " + std::to_string(filter.month) + "/" +
                       std::to_string(filter.year) + (filter.accounts.size() == 1 ? ", conta " : ", contas ") +
                       joined(filter.accounts);
    if (filter.costCentres.empty()) text += ", todos os centros de custo";
    else text += (filter.costCentres.size() == 1 ? ", centro de custo " : ", centros de custo ") + joined(filter.costCentres);
    if (!filter.unit.empty()) text += ", unidade " + filter.unit;
    if (!filter.department.empty()) text += ", departamento " + filter.department;
    if (!filter.sector.empty()) text += ", setor " + filter.sector;
    return text;
}

}  // namespace pxr::host
