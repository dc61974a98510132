#include "sqlite/sql_functions.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "messages.h"
#include "pxr/db/error.h"
#include "pxr/text/unicode.h"

namespace pxr::db::sqlite {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '_' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view trim(std::string_view s)
{
    const auto begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return {};
    const auto end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

// --- UTF-8 code points, for translate and lpad ---

std::u32string decode(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();)
        out.push_back(pxr::text::decodeUtf8(s, i));
    return out;
}

std::string encode(std::u32string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : s)
        pxr::text::appendUtf8(out, cp);
    return out;
}

// --- argument helpers ---

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

std::string_view textArg(sqlite3_value* v)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (text == nullptr)
        return {};
    return std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(v)));
}

void resultText(sqlite3_context* ctx, const std::string& s)
{
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const std::string& message)
{
    sqlite3_result_error(ctx, message.data(), static_cast<int>(message.size()));
}

// --- the functions ---

void userFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, *static_cast<const std::string*>(sqlite3_user_data(ctx)));
}

// lpad(text, length [, pad]): pads on the left to length, or cuts to length.
void lpadFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const std::u32string text = decode(textArg(argv[0]));
    const sqlite3_int64 length = sqlite3_value_int64(argv[1]);
    const std::u32string pad = argc > 2 ? decode(textArg(argv[2])) : std::u32string(U" ");
    if (length <= 0 || pad.empty())
        return sqlite3_result_null(ctx);
    const auto n = static_cast<std::size_t>(std::min<sqlite3_int64>(length, 1 << 20));
    if (text.size() >= n)
        return resultText(ctx, encode(std::u32string_view(text).substr(0, n)));
    std::u32string out;
    while (out.size() < n - text.size())
        out.push_back(pad[out.size() % pad.size()]);
    out += text;
    resultText(ctx, encode(out));
}

// translate(text, from, to): each character of `from` becomes the character at
// the same place in `to`, or is removed when `to` is shorter.
void translateFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const std::u32string text = decode(textArg(argv[0]));
    const std::u32string from = decode(textArg(argv[1]));
    const std::u32string to = decode(textArg(argv[2]));
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        const auto at = from.find(c);
        if (at == std::u32string::npos)
            out.push_back(c);
        else if (at < to.size())
            out.push_back(to[at]);
    }
    resultText(ctx, encode(out));
}

// to_number(text): a number written with "." or "," as the decimal separator.
void toNumberFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_result_value(ctx, argv[0]);
    default:
        break;
    }
    const std::string_view raw = textArg(argv[0]);
    const std::string_view text = trim(raw);
    if (text.empty())
        return sqlite3_result_null(ctx);
    std::string normal(text);
    if (normal.front() == '+')
        normal.erase(0, 1);
    bool fraction = false;
    for (char& c : normal) {
        if (c == ',')
            c = '.';
        if (c == '.' || c == 'e' || c == 'E')
            fraction = true;
    }
    const char* first = normal.data();
    const char* last = first + normal.size();
    if (!fraction) {
        sqlite3_int64 value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        if (ec == std::errc() && end == last)
            return sqlite3_result_int64(ctx, value);
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value))
        return resultError(ctx, msg::invalidNumber(raw));
    sqlite3_result_double(ctx, value);
}

// to_date(text): a date as yyyy-mm-dd.
void toDateFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const std::string_view raw = textArg(argv[0]);
    if (trim(raw).empty())
        return sqlite3_result_null(ctx);
    const auto date = parseDate(raw);
    if (!date)
        return resultError(ctx, msg::invalidDate(raw));
    resultText(ctx, *date);
}

void verificaListaFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, listContains(textArg(argv[0]), textArg(argv[1])) ? 1 : 0);
}

void columnIndexFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto index = columnIndex(textArg(argv[0]));
    if (!index)
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, *index);
}

// fnc_get_referencia_formula(text): the references as a JSON array, which the
// statements turn into rows with json_each.
void referencesFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    nlohmann::json list = nlohmann::json::array();
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        for (auto& reference : formulaReferences(textArg(argv[0])))
            list.push_back(std::move(reference));
    resultText(ctx, list.dump());
}

// upper(text): every letter in upper case, accented ones too, as the servers'
// upper does (the built-in one changes only a to z).
void upperFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, pxr::text::toUpper(textArg(argv[0])));
}

// subconsulta_unica(count, value): the value of a subquery that must find at
// most one row; more than one is an error, as a single-row subquery is.
void singleRowFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_int64(argv[0]) > 1)
        return resultError(ctx, std::string(msg::kSubqueryRows));
    sqlite3_result_value(ctx, argv[1]);
}

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

struct FunctionRow {
    const char* name;
    int arguments;
    Function function;
    bool deterministic;
};

constexpr FunctionRow kFunctions[] = {
    {"lpad", 2, lpadFunction, true},
    {"lpad", 3, lpadFunction, true},
    {"translate", 3, translateFunction, true},
    {"upper", 1, upperFunction, true},
    {"to_number", 1, toNumberFunction, true},
    {"to_date", 1, toDateFunction, true},
    {"verifica_lista", 2, verificaListaFunction, true},
    {"fnc_get_coluna_index", 1, columnIndexFunction, true},
    {"fnc_get_referencia_formula", 1, referencesFunction, true},
    {"subconsulta_unica", 2, singleRowFunction, true},
};

} // namespace

void registerFunctions(sqlite3* db, const std::string* user)
{
    const int innocuous = SQLITE_UTF8 | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_function_v2(db, "user", 0, innocuous, const_cast<std::string*>(user), userFunction,
                                        nullptr, nullptr, nullptr);
    for (const FunctionRow& row : kFunctions) {
        if (rc != SQLITE_OK)
            break;
        rc = sqlite3_create_function_v2(db, row.name, row.arguments,
                                        innocuous | (row.deterministic ? SQLITE_DETERMINISTIC : 0), nullptr,
                                        row.function, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        throw Error(sqlite3_errmsg(db));
}

std::vector<std::string> formulaReferences(std::string_view formula)
{
    std::vector<std::string> references;
    std::size_t i = 0;
    const std::size_t n = formula.size();
    while (i < n) {
        const char c = formula[i];
        if (c == '"') { // a string literal, "" standing for one quote
            ++i;
            while (i < n) {
                if (formula[i] == '"') {
                    if (i + 1 < n && formula[i + 1] == '"') {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
            continue;
        }
        if (c == '\'') { // a quoted sheet name
            i = formula.find('\'', i + 1);
            i = i == std::string_view::npos ? n : i + 1;
            continue;
        }
        const bool startsToken = isLetter(c) || c == '$' || isDigit(c) || c == '_';
        if (!startsToken || (i > 0 && isNameChar(formula[i - 1]))) {
            ++i;
            continue;
        }
        // The whole token: letters, digits, "$", "_" and ".".
        std::size_t end = i;
        while (end < n && (isNameChar(formula[end]) || formula[end] == '$'))
            ++end;
        const std::string_view token = formula.substr(i, end - i);
        std::size_t next = end;
        while (next < n && formula[next] == ' ')
            ++next;
        const bool followedByCallOrSheet = next < n && (formula[next] == '(' || formula[next] == '!');
        // $?letters(1-3)$?digits, nothing else.
        std::size_t k = 0;
        if (k < token.size() && token[k] == '$')
            ++k;
        const std::size_t lettersBegin = k;
        while (k < token.size() && isLetter(token[k]))
            ++k;
        const std::size_t letters = k - lettersBegin;
        if (k < token.size() && token[k] == '$')
            ++k;
        const std::size_t digitsBegin = k;
        while (k < token.size() && isDigit(token[k]))
            ++k;
        const std::size_t digits = k - digitsBegin;
        if (!followedByCallOrSheet && k == token.size() && letters >= 1 && letters <= 3 && digits >= 1 &&
            token[digitsBegin] != '0') {
            std::string reference;
            for (char t : token)
                if (t != '$')
                    reference.push_back(upper(t));
            references.push_back(std::move(reference));
        }
        i = end;
    }
    return references;
}

std::optional<long long> columnIndex(std::string_view letters)
{
    if (letters.empty() || letters.size() > 7)
        return std::nullopt;
    long long index = 0;
    for (char c : letters) {
        if (!isLetter(c))
            return std::nullopt;
        index = index * 26 + (upper(c) - 'A' + 1);
    }
    return index;
}

bool listContains(std::string_view code, std::string_view list)
{
    const std::string_view wanted = trim(code);
    if (wanted.empty())
        return false;
    long long wantedNumber = 0;
    const auto [wantedEnd, wantedEc] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), wantedNumber);
    const bool wantedIsNumber = wantedEc == std::errc() && wantedEnd == wanted.data() + wanted.size();
    while (true) {
        const auto separator = list.find_first_of(",;");
        const std::string_view item = trim(list.substr(0, separator));
        if (item == wanted)
            return true;
        if (wantedIsNumber && !item.empty()) {
            long long number = 0;
            const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), number);
            if (ec == std::errc() && end == item.data() + item.size() && number == wantedNumber)
                return true;
        }
        if (separator == std::string_view::npos)
            return false;
        list.remove_prefix(separator + 1);
    }
}

std::optional<std::string> parseDate(std::string_view text)
{
    using namespace std::chrono;
    text = trim(text);
    auto readInt = [](std::string_view s, int& out) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size() && !s.empty();
    };
    int d = 0, m = 0, y = 0;
    bool parsed = false;
    if (const auto s1 = text.find('/'); s1 != std::string_view::npos) {
        // dd/mm/yyyy, with an optional time after a blank
        const std::string_view date = text.substr(0, text.find(' '));
        const auto s2 = date.find('/', s1 + 1);
        parsed = s2 != std::string_view::npos && readInt(date.substr(0, s1), d) &&
                 readInt(date.substr(s1 + 1, s2 - s1 - 1), m) && readInt(date.substr(s2 + 1), y) &&
                 date.size() - s2 - 1 == 4;
    } else if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
        parsed = readInt(text.substr(0, 4), y) && readInt(text.substr(5, 2), m) && readInt(text.substr(8, 2), d) &&
                 (text.size() == 10 || text[10] == ' ' || text[10] == 'T');
    } else {
        // a date serial number; a fraction is a time of day and is dropped
        std::string serialText(text);
        for (char& c : serialText)
            if (c == ',')
                c = '.';
        double serial = 0;
        const auto [end, ec] = std::from_chars(serialText.data(), serialText.data() + serialText.size(), serial);
        if (ec != std::errc() || end != serialText.data() + serialText.size() || !(serial >= 1) || serial > 2958465)
            return std::nullopt;
        const year_month_day ymd{sys_days{1899y / December / 30} + days{static_cast<long>(std::floor(serial))}};
        d = static_cast<int>(static_cast<unsigned>(ymd.day()));
        m = static_cast<int>(static_cast<unsigned>(ymd.month()));
        y = static_cast<int>(ymd.year());
        parsed = true;
    }
    if (!parsed || y < 1 || y > 9999)
        return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok())
        return std::nullopt;
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", y, m, d);
    return std::string(out);
}

} // namespace pxr::db::sqlite
