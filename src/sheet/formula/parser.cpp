#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "lexer.h"
#include "pxr/sheet/formula/formula_text.h"
#include "pxr/sheet/model/page.h"

namespace pxr::sheet {

namespace {

using formula::Lex;
using formula::LexToken;

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Parentheses and calls nest at most this deep, as functions do in Excel; deeper texts are
// refused before the descent can exhaust the stack.
constexpr int kMaxNesting = 64;

// Recursive descent over the lexical tokens, emitting reverse-Polish tokens. Precedence,
// lowest first: comparison, &, + -, * /, ^, unary - +, %, then : and the intersection blank.
class Parser {
public:
    Parser(std::vector<LexToken> lex, const FormulaContext& ctx) : lex_(std::move(lex)), ctx_(ctx) {
        code_ = std::make_shared<FormulaCode>();
    }

    std::shared_ptr<FormulaCode> run() {
        takeSpaces();
        expression();
        takeSpaces();
        pending_ = 0;
        if (peek().kind != Lex::End) fail("texto inesperado");
        return std::move(code_);
    }

private:
    const LexToken& peek(std::size_t ahead = 0) const {
        return lex_[std::min(pos_ + ahead, lex_.size() - 1)];
    }
    const LexToken& next() { return lex_[pos_ < lex_.size() - 1 ? pos_++ : pos_]; }

    [[noreturn]] void fail(const std::string& what) const {
        throw FormulaSyntaxError("Erro na fórmula: " + what + " na posição " +
                                     std::to_string(peek().position + 1),
                                 peek().position);
    }

    // Blanks are collected and attached to the next token emitted.
    void takeSpaces() {
        while (peek().kind == Lex::Space) pending_ += static_cast<int>(next().text.size());
    }
    int takePending() {
        const int n = pending_;
        pending_ = 0;
        return n;
    }
    void emitSpaces(int n) {
        while (n > 0) {
            Token t(Ptg::AttrSpace);
            t.argCount = static_cast<std::uint8_t>(std::min(n, 255));
            code_->tokens.push_back(t);
            n -= 255;
        }
    }
    void emit(Token t, int spaces) {
        emitSpaces(spaces);
        code_->tokens.push_back(t);
    }

    bool isOp(std::string_view op) {
        takeSpaces();
        return peek().kind == Lex::Op && peek().text == op;
    }

    // Parses a left-associative binary level.
    template <typename Lower>
    void binary(std::initializer_list<std::pair<std::string_view, Ptg>> ops, Lower lower) {
        lower();
        for (;;) {
            takeSpaces();
            const LexToken& t = peek();
            if (t.kind != Lex::Op) return;
            const Ptg* found = nullptr;
            for (const auto& [text, ptg] : ops)
                if (t.text == text) found = &ptg;
            if (!found) return;
            const Ptg ptg = *found;
            next();
            const int spaces = takePending();
            lower();
            emit(Token(ptg), spaces);
        }
    }

    void expression() {
        binary({{"=", Ptg::Eq}, {"<>", Ptg::Ne}, {"<", Ptg::Lt}, {"<=", Ptg::Le}, {">", Ptg::Gt},
                {">=", Ptg::Ge}},
               [this] { concat(); });
    }
    void concat() { binary({{"&", Ptg::Concat}}, [this] { additive(); }); }
    void additive() { binary({{"+", Ptg::Add}, {"-", Ptg::Sub}}, [this] { multiplicative(); }); }
    void multiplicative() { binary({{"*", Ptg::Mul}, {"/", Ptg::Div}}, [this] { power(); }); }
    void power() { binary({{"^", Ptg::Power}}, [this] { unary(); }); }

    // Signs in a row ("=--A1") apply from the innermost out.
    void unary() {
        std::vector<std::pair<Ptg, int>> signs;
        for (takeSpaces(); peek().kind == Lex::Op && (peek().text == "-" || peek().text == "+"); takeSpaces()) {
            const Ptg ptg = next().text == "-" ? Ptg::Uminus : Ptg::Uplus;
            signs.emplace_back(ptg, takePending());
        }
        percent();
        for (auto sign = signs.rbegin(); sign != signs.rend(); ++sign) emit(Token(sign->first), sign->second);
    }

    void enterNesting() {
        if (++depth_ > kMaxNesting) fail("mais de " + std::to_string(kMaxNesting) + " níveis de parênteses");
    }

    void percent() {
        range();
        while (isOp("%")) {
            next();
            emit(Token(Ptg::Percent), takePending());
        }
    }

    static bool isReferenceToken(const Token& t) {
        switch (t.ptg) {
            case Ptg::Ref: case Ptg::Area: case Ptg::Ref3d: case Ptg::Area3d: case Ptg::RefErr:
            case Ptg::AreaErr: case Ptg::RefErr3d: case Ptg::AreaErr3d: case Ptg::Paren:
            case Ptg::Name:
                return true;
            default:
                return false;
        }
    }

    bool startsOperand(const LexToken& t) const {
        return t.kind == Lex::Word || t.kind == Lex::SheetName || t.kind == Lex::LParen;
    }

    // Reference operators: ":" and the intersection blank between two references.
    void range() {
        primary();
        for (;;) {
            if (peek().kind == Lex::Op && peek().text == ":") {
                next();
                const int spaces = takePending();
                primary();
                emit(Token(Ptg::Range), spaces);
                continue;
            }
            if (peek().kind == Lex::Space && startsOperand(peek(1)) && !code_->tokens.empty() &&
                isReferenceToken(code_->tokens.back())) {
                next();  // the blank is the operator itself
                primary();
                emit(Token(Ptg::Isect), 0);
                continue;
            }
            return;
        }
    }

    void primary() {
        takeSpaces();
        const int spaces = takePending();
        const LexToken t = next();
        switch (t.kind) {
            case Lex::Number: {
                Token tok(std::floor(t.number) == t.number && t.number >= 0 && t.number <= 65535
                              ? Ptg::Int
                              : Ptg::Num);
                tok.number = t.number;
                emit(tok, spaces);
                return;
            }
            case Lex::String: {
                Token tok(Ptg::Str);
                tok.string = addString(t.text);
                emit(tok, spaces);
                return;
            }
            case Lex::Error: {
                Token tok(Ptg::Err);
                tok.error = t.error;
                emit(tok, spaces);
                return;
            }
            case Lex::LParen: {
                enterNesting();
                expression();
                takeSpaces();
                pending_ = 0;
                if (next().kind != Lex::RParen) fail("falta \")\"");
                --depth_;
                emit(Token(Ptg::Paren), spaces);
                return;
            }
            case Lex::SheetName: {
                if (next().kind != Lex::Bang) fail("falta \"!\" após o nome da página");
                sheetReference(t.text, spaces);
                return;
            }
            case Lex::Word: word(t, spaces); return;
            case Lex::End: fail("fórmula incompleta");
            default: fail("operando esperado");
        }
    }

    void word(const LexToken& t, int spaces) {
        if (peek().kind == Lex::Bang) {
            next();
            sheetReference(t.text, spaces);
            return;
        }
        // Digits running into letters name only a page ("2024Q1!A1"); as a name or a function
        // they would print back as a number ("145E+1").
        if (std::isdigit(static_cast<unsigned char>(t.text[0]))) fail("nome inválido \"" + t.text + "\"");
        if (peek().kind == Lex::LParen) {
            next();
            call(t.text, spaces);
            return;
        }
        const std::string upper = upperAscii(t.text);
        if (upper == "VERDADEIRO" || upper == "FALSO" || upper == "TRUE" || upper == "FALSE") {
            Token tok(Ptg::Bool);
            tok.boolean = upper == "VERDADEIRO" || upper == "TRUE";
            emit(tok, spaces);
            return;
        }
        if (reference(t.text, -1, spaces)) return;
        Token tok(Ptg::Name);
        tok.string = addString(t.text);
        emit(tok, spaces);
    }

    void sheetReference(const std::string& caption, int spaces) {
        const int page = ctx_.pageIndex ? ctx_.pageIndex(caption) : -1;
        if (page < 0) fail("página \"" + caption + "\" não existe");
        const LexToken& t = next();
        if (t.kind != Lex::Word || !reference(t.text, page, spaces))
            fail("referência esperada após \"!\"");
    }

    // A cell or a range written as one word ("A1", "$B$2") or as "A1:B2" on the same page.
    bool reference(const std::string& text, int page, int spaces) {
        int col = 0, row = 0;
        if (!parseCellName(text, col, row)) return false;
        std::uint8_t flags = absFlags(text, kCol1Abs, kRow1Abs);
        // "A1:B2" becomes one area token, as the file format writes it.
        if (peek().kind == Lex::Op && peek().text == ":" && peek(1).kind == Lex::Word) {
            int col2 = 0, row2 = 0;
            if (parseCellName(peek(1).text, col2, row2)) {
                flags |= absFlags(peek(1).text, kCol2Abs, kRow2Abs);
                next();
                next();
                Token tok(page >= 0 ? Ptg::Area3d : Ptg::Area);
                tok.page = static_cast<std::int16_t>(page);
                tok.area = {col, row, col2, row2};
                tok.flags = flags;
                emit(tok, spaces);
                return true;
            }
        }
        Token tok(page >= 0 ? Ptg::Ref3d : Ptg::Ref);
        tok.page = static_cast<std::int16_t>(page);
        tok.area = {col, row, col, row};
        tok.flags = flags;
        emit(tok, spaces);
        return true;
    }

    static std::uint8_t absFlags(std::string_view text, std::uint8_t colFlag, std::uint8_t rowFlag) {
        std::uint8_t f = 0;
        if (!text.empty() && text[0] == '$') f |= colFlag;
        const auto digit = text.find_first_of("0123456789");
        if (digit != std::string_view::npos && digit > 0 && text[digit - 1] == '$') f |= rowFlag;
        return f;
    }

    void call(const std::string& name, int spaces) {
        enterNesting();
        const FunctionInfo* info = ctx_.functions ? ctx_.functions->findByName(name) : nullptr;
        if (!info) {  // kept as an add-in call: evaluates to #NOME until the name is known
            Token nameTok(Ptg::NameX);
            nameTok.string = addString(name);
            code_->tokens.push_back(nameTok);
        }
        int argc = 0;
        takeSpaces();
        if (peek().kind == Lex::RParen) {
            pending_ = 0;
            next();
        } else {
            for (;;) {
                takeSpaces();
                if (peek().kind == Lex::Separator || peek().kind == Lex::RParen) {
                    pending_ = 0;
                    code_->tokens.push_back(Token(Ptg::MissArg));
                } else {
                    expression();
                    takeSpaces();
                    pending_ = 0;
                }
                ++argc;
                const LexToken& sep = next();
                if (sep.kind == Lex::RParen) break;
                if (sep.kind != Lex::Separator) fail("falta \")\" ou \";\" na chamada de " + name);
            }
        }
        --depth_;
        if (argc > 255) fail("argumentos demais para " + name);
        Token tok(Ptg::FuncVar);
        if (info) {
            if (!info->isCustom && (argc < info->minArgs || argc > info->maxArgs))
                fail("número de argumentos inválido para " + info->name);
            tok.ptg = info->hasFixedArgs() ? Ptg::Func : Ptg::FuncVar;
            tok.function = info->number;
            tok.argCount = static_cast<std::uint8_t>(argc);
            if (info->isVolatile) code_->isVolatile = true;
        } else {
            if (argc >= 255) fail("argumentos demais para " + name);
            tok.function = kAddInFunction;
            tok.argCount = static_cast<std::uint8_t>(argc + 1);
        }
        emit(tok, spaces);
    }

    std::uint32_t addString(const std::string& s) {
        code_->strings.push_back(s);
        return static_cast<std::uint32_t>(code_->strings.size() - 1);
    }

    std::vector<LexToken> lex_;
    std::size_t pos_ = 0;
    const FormulaContext& ctx_;
    std::shared_ptr<FormulaCode> code_;
    int pending_ = 0;
    int depth_ = 0;
};

}  // namespace

std::shared_ptr<FormulaCode> parseFormula(std::string_view text, const FormulaContext& context) {
    if (!text.empty() && text.front() == '=') text.remove_prefix(1);
    static const Locale fallback = Locale::ptBR();
    const Locale& locale = context.locale ? *context.locale : fallback;
    return Parser(formula::tokenize(text, locale), context).run();
}

}  // namespace pxr::sheet
