#include "lexer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "pxr/sheet/formula/formula_text.h"

namespace pxr::sheet::formula {

namespace {

bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '$' || c >= 0x80; }
bool isWordChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '.' || c == '$' || c >= 0x80;
}

[[noreturn]] void fail(const std::string& what, std::size_t pos) {
    throw FormulaSyntaxError("Erro na fórmula: " + what + " na posição " + std::to_string(pos + 1),
                             pos);
}

// A number literal: digits, one decimal separator ("," or "."), an optional exponent.
// Returns the length read, 0 when no number starts here.
std::size_t readNumber(std::string_view s, std::size_t i, double& value) {
    std::string plain;
    std::size_t j = i;
    bool digits = false;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) plain += s[j++], digits = true;
    if (j < s.size() && (s[j] == ',' || s[j] == '.') && j + 1 <= s.size()) {
        const bool fraction = j + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[j + 1]));
        if (fraction || digits) {
            plain += '.';
            ++j;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) plain += s[j++], digits = true;
        }
    }
    if (!digits) return 0;
    if (j < s.size() && (s[j] == 'E' || s[j] == 'e')) {
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
            plain += 'e';
            plain.append(s.substr(j + 1, k - j - 1));
            while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) plain += s[k++];
            j = k;
        }
    }
    value = std::strtod(plain.c_str(), nullptr);
    return j - i;
}

}  // namespace

std::vector<LexToken> tokenize(std::string_view s, const Locale& locale) {
    (void)locale;
    std::vector<LexToken> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        LexToken t;
        t.position = i;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            std::size_t j = i;
            while (j < s.size() && (s[j] == ' ' || s[j] == '\n' || s[j] == '\r' || s[j] == '\t')) ++j;
            t.kind = Lex::Space;
            t.text = std::string(s.substr(i, j - i));
            i = j;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (;;) {
                if (j >= s.size()) fail("texto sem aspas de fechamento", i);
                if (s[j] == '"') {
                    if (j + 1 < s.size() && s[j + 1] == '"') {
                        t.text += '"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                t.text += s[j++];
            }
            t.kind = Lex::String;
            i = j + 1;
        } else if (c == '\'') {
            std::size_t j = i + 1;
            for (;;) {
                if (j >= s.size()) fail("nome de página sem aspas de fechamento", i);
                if (s[j] == '\'') {
                    if (j + 1 < s.size() && s[j + 1] == '\'') {
                        t.text += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                t.text += s[j++];
            }
            t.kind = Lex::SheetName;
            i = j + 1;
        } else if (c == '#') {
            std::size_t best = 0;
            for (std::size_t len = 2; len <= 8 && i + len <= s.size(); ++len) {
                if (auto e = errorFromText(s.substr(i, len))) {
                    best = len;
                    t.error = *e;
                }
            }
            // "#NÚM!" is six bytes in UTF-8 and "#NOME?" six characters: try a little longer.
            if (best == 0) fail("valor de erro desconhecido", i);
            t.kind = Lex::Error;
            t.text = std::string(s.substr(i, best));
            i += best;
        } else if (std::isdigit(c) || ((c == ',' || c == '.') && i + 1 < s.size() &&
                                       std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // A number, unless digits run on into letters as in a row range like 1:3 (handled
            // by the parser) or a word such as a sheet name; numbers never touch letters.
            double v = 0;
            const std::size_t n = readNumber(s, i, v);
            std::size_t end = i + n;
            if (std::isdigit(c) && end < s.size() && isWordChar(static_cast<unsigned char>(s[end])) &&
                s[end] != '.') {
                // Starts with digits but goes on as a word ("2024Q1"): a name.
                std::size_t j = i;
                while (j < s.size() && isWordChar(static_cast<unsigned char>(s[j]))) ++j;
                t.kind = Lex::Word;
                t.text = std::string(s.substr(i, j - i));
                i = j;
            } else {
                // Like Excel, a literal beyond the largest number is refused, not read as infinity.
                if (!std::isfinite(v)) fail("número grande demais", i);
                t.kind = Lex::Number;
                t.number = v;
                t.text = std::string(s.substr(i, n));
                i = end;
            }
        } else if (isWordStart(c) || (c == '.' && i + 1 < s.size() &&
                                      isWordStart(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t j = i + 1;
            while (j < s.size() && isWordChar(static_cast<unsigned char>(s[j]))) ++j;
            t.kind = Lex::Word;
            t.text = std::string(s.substr(i, j - i));
            i = j;
        } else {
            switch (c) {
                case '(': t.kind = Lex::LParen; break;
                case ')': t.kind = Lex::RParen; break;
                case ';': t.kind = Lex::Separator; break;
                case '!': t.kind = Lex::Bang; break;
                case '+': case '-': case '*': case '/': case '^': case '&': case '=': case '%':
                case ':':
                    t.kind = Lex::Op;
                    break;
                case '<': case '>':
                    t.kind = Lex::Op;
                    if (i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) {
                        t.text = std::string(s.substr(i, 2));
                        i += 2;
                        out.push_back(std::move(t));
                        continue;
                    }
                    break;
                default: fail("caractere inesperado", i);
            }
            t.text = std::string(1, static_cast<char>(c));
            ++i;
        }
        out.push_back(std::move(t));
    }
    LexToken end;
    end.kind = Lex::End;
    end.position = s.size();
    out.push_back(std::move(end));
    return out;
}

}  // namespace pxr::sheet::formula
