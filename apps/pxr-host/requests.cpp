/*
 * Reads the texts the controls send into requests the host acts on. parseRequest matches a
 * "FORMULA=<kind>&" prefix against a fixed table of kinds and their ordered keys and ends each
 * value at the next expected key. For the earlier control, parseLedgerCall accepts only a single
 * function call, splits its arguments at unquoted semicolons, and replaces cell references with
 * the values parseReferenceValues reads from the reference list. Failure shows as an Unknown
 * request, none or an empty result, never as an exception.
 */
#include "requests.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace pxr::host {

namespace {

struct KindKeys {
    RequestKind kind;
    std::string_view name;
    std::vector<std::string_view> keys;
};

// Each kind lists its keys in the order they must appear; the first key is part of the prefix
// parseRequest tests.
const std::array<KindKeys, 4>& requestKinds() {
    static const std::array<KindKeys, 4> kinds{{
        {RequestKind::Realizado, "REALIZADO", {"MES", "ANO", "CONTAS", "CCUSTO"}},
        {RequestKind::Orcado, "ORCADO", {"MES", "ANO", "CONTAS", "CCUSTO"}},
        {RequestKind::Planilha, "PLANILHA", {"PARAMETROS"}},
        {RequestKind::Receita, "RECEITA", {"COD_CENTRO_CUSTO", "MES", "ANO", "MODALIDADE", "TIPO_VENDA"}},
    }};
    return kinds;
}

// Trims any isspace character, tabs and line breaks included.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The length of a cell reference such as B12 or $B$12 at the start of `s`, or 0.
std::size_t cellReferenceLength(std::string_view s) {
    // "$B$12=x" gives 5 and "B12" gives 3, while "ABCD1" (four letters) and "B" (no digits) give
    // 0: one to three letters, one to seven digits, each optionally after a "$".
    std::size_t i = 0;
    if (i < s.size() && s[i] == '$') ++i;
    const std::size_t lettersFrom = i;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    const std::size_t letters = i - lettersFrom;
    if (letters < 1 || letters > 3) return 0;
    if (i < s.size() && s[i] == '$') ++i;
    const std::size_t digitsFrom = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    const std::size_t digits = i - digitsFrom;
    return digits >= 1 && digits <= 7 ? i : 0;
}

// "$b$12" gives "B12", so a reference is found whatever its dollars and letter case.
std::string withoutDollars(std::string_view reference) {
    std::string out;
    for (char c : reference)
        if (c != '$') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// "-12,5" and "3.1.01" both count, as any mix of digits, commas and dots after a first digit does;
// "", "+" and ".5" do not.
bool isNumberLiteral(std::string_view s) {
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    return !s.empty() && std::isdigit(static_cast<unsigned char>(s.front())) &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == ',' || c == '.'; });
}

// The arguments of a call split at ";" outside double quotes.
std::vector<std::string_view> splitArguments(std::string_view inner) {
    // A doubled quote inside a literal flips the state twice, so it stays quoted; an empty text
    // still gives one empty argument, since the last piece is always pushed.
    std::vector<std::string_view> out;
    bool quoted = false;
    std::size_t from = 0;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '"') quoted = !quoted;
        else if (inner[i] == ';' && !quoted) {
            out.push_back(inner.substr(from, i - from));
            from = i + 1;
        }
    }
    out.push_back(inner.substr(from));
    return out;
}

}  // namespace

// The first pair with the key wins.
std::string Request::value(std::string_view key) const {
    for (const auto& [k, v] : values)
        if (k == key) return v;
    return {};
}

Request parseRequest(std::string_view text) {
    for (const KindKeys& kind : requestKinds()) {
        // For REALIZADO the prefix is "FORMULA=REALIZADO&MES=", so a request must begin with its
        // first key.
        const std::string prefix = "FORMULA=" + std::string(kind.name) + "&" + std::string(kind.keys.front()) + "=";
        if (!text.starts_with(prefix)) continue;
        Request request{kind.kind, {}};
        std::size_t pos = prefix.size();
        for (std::size_t i = 0; i < kind.keys.size(); ++i) {
            // The last key takes the rest of the text, "&" and "=" included.
            if (i + 1 == kind.keys.size()) {
                request.values.emplace_back(kind.keys[i], text.substr(pos));
                break;
            }
            const std::string marker = "&" + std::string(kind.keys[i + 1]) + "=";
            const std::size_t next = text.find(marker, pos);
            // A missing next key makes the whole text Unknown, and no partial request is kept.
            if (next == std::string_view::npos) return {};
            request.values.emplace_back(kind.keys[i], text.substr(pos, next - pos));
            pos = next + marker.size();
        }
        return request;
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> parseReferenceValues(std::string_view references) {
    std::vector<std::size_t> starts;
    for (std::size_t p = 0; p < references.size(); ++p) {
        if (p != 0 && references[p - 1] != ';') continue;
        const std::size_t length = cellReferenceLength(references.substr(p));
        if (length != 0 && p + length < references.size() && references[p + length] == '=') starts.push_back(p);
    }
    std::vector<std::pair<std::string, std::string>> items;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : references.size();
        // Only the last item loses a trailing ";", since the earlier ones already end before the
        // separator.
        if (i + 1 == starts.size() && end > starts[i] && references[end - 1] == ';') --end;
        const std::string_view item = references.substr(starts[i], end - starts[i]);
        const std::size_t equals = item.find('=');
        items.emplace_back(withoutDollars(item.substr(0, equals)), std::string(item.substr(equals + 1)));
    }
    return items;
}

std::optional<LedgerCall> parseLedgerCall(std::string_view formula, std::string_view references) {
    // A formula must be "=" and then a name made of letters, digits and "_", followed by an
    // argument list in parentheses that closes at the end.
    formula = trim(formula);
    if (!formula.starts_with('=')) return std::nullopt;
    formula = trim(formula.substr(1));
    const std::size_t open = formula.find('(');
    if (open == std::string_view::npos || !formula.ends_with(')')) return std::nullopt;
    const std::string_view name = trim(formula.substr(0, open));
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        }))
        return std::nullopt;
    const std::string_view inner = formula.substr(open + 1, formula.size() - open - 2);

    std::map<std::string, std::string> values;
    // emplace keeps the first value when a reference is listed twice.
    for (auto& [reference, value] : parseReferenceValues(references)) values.emplace(reference, value);

    LedgerCall call{std::string(name), {}};
    bool quoted = false;
    // Any unquoted parenthesis inside the arguments refuses the whole formula.
    for (char c : inner) {
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == '(' || c == ')')) return std::nullopt;  // a nested call or an expression
    }
    for (std::string_view argument : splitArguments(inner)) {
        argument = trim(argument);
        // A quoted literal loses its outer quotes and doubled quotes become one: "a""b" gives a"b.
        if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"') {
            std::string literal;
            const std::string_view body = argument.substr(1, argument.size() - 2);
            for (std::size_t i = 0; i < body.size(); ++i) {
                if (body[i] == '"' && i + 1 < body.size() && body[i + 1] == '"') ++i;
                literal += body[i];
            }
            call.arguments.push_back(std::move(literal));
        } else if (isNumberLiteral(argument)) {
            call.arguments.emplace_back(argument);
        } else if (!argument.empty() && cellReferenceLength(argument) == argument.size()) {
            const auto found = values.find(withoutDollars(argument));
            if (found == values.end()) return std::nullopt;
            call.arguments.push_back(found->second);
        } else {
            return std::nullopt;
        }
    }
    return call;
}

// The loop runs to the end of the text so the last item is taken too: "3.1, ;3.2" gives 3.1 and
// 3.2.
std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i < list.size() && list[i] != ',' && list[i] != ';') continue;
        const std::string_view item = trim(list.substr(from, i - from));
        if (!item.empty()) out.emplace_back(item);
        from = i + 1;
    }
    return out;
}

}  // namespace pxr::host
