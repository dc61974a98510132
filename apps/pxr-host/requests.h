#pragma once
// The requests the controls send with MostrarLancamentos, read into what the host acts on.
// Plain functions over texts: no widgets, no database.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pxr::host {

// A request of the main control, as in "FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=3.1.01&CCUSTO=120".
enum class RequestKind { Realizado, Orcado, Planilha, Receita, Unknown };

struct Request {
    RequestKind kind = RequestKind::Unknown;
    // The keys after FORMULA with their values, in the request's order.
    std::vector<std::pair<std::string, std::string>> values;

    // The value of a key, or the empty text when the request has no such key.
    std::string value(std::string_view key) const;
};

// Reads a request by its kind's keys in their order: a value runs to the next key of that
// kind, so "&" or "=" inside a value stays in it. A text that is not a whole request of one
// kind (a key missing or out of order, another FORMULA) is Unknown.
Request parseRequest(std::string_view text);

// One call of a ledger function with the texts its arguments stand for.
struct LedgerCall {
    std::string function;                // as the function table spells it
    std::vector<std::string> arguments;  // in argument order
};

// Reads the earlier control's request: `formula` (p_formula) must be one call of a ledger
// function, such as "=RealizadoCcusto(B12;C3;2024;\"120\")", whose arguments are literals
// or cell references listed in `references` (p_referencia, "B12=3.1.01;C3=3;"); a reference
// stands for the value listed with it. Anything else gives no call.
std::optional<LedgerCall> parseLedgerCall(std::string_view formula, std::string_view references);

// The items of the earlier control's p_referencia: reference and value, in order. An item
// starts where a cell reference and "=" follow a ";", so a ";" inside a value stays in it.
std::vector<std::pair<std::string, std::string>> parseReferenceValues(std::string_view references);

// Splits a list of accounts or cost centres at "," and ";", trimmed, empty items dropped.
std::vector<std::string> splitList(std::string_view list);

}  // namespace pxr::host
