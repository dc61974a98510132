#include <gtest/gtest.h>

#include "postings.h"
#include "requests.h"

namespace pxr::host {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

struct RequestCase {
    const char* text;
    RequestKind kind;
    Values values;
};

TEST(HostRequests, ReadsEachRequestByItsKeys) {
    const RequestCase cases[] = {
        {"FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=3.1.01&CCUSTO=120", RequestKind::Realizado,
         {{"MES", "3"}, {"ANO", "2024"}, {"CONTAS", "3.1.01"}, {"CCUSTO", "120"}}},
        {"FORMULA=ORCADO&MES=12&ANO=2008&CONTAS=3.1;3.2&CCUSTO=10,20,30", RequestKind::Orcado,
         {{"MES", "12"}, {"ANO", "2008"}, {"CONTAS", "3.1;3.2"}, {"CCUSTO", "10,20,30"}}},
        {"FORMULA=PLANILHA&PARAMETROS=51;2024;120", RequestKind::Planilha, {{"PARAMETROS", "51;2024;120"}}},
        {"FORMULA=RECEITA&COD_CENTRO_CUSTO=120&MES=1&ANO=2024&MODALIDADE=Atacado&TIPO_VENDA=Prazo", RequestKind::Receita,
         {{"COD_CENTRO_CUSTO", "120"}, {"MES", "1"}, {"ANO", "2024"}, {"MODALIDADE", "Atacado"}, {"TIPO_VENDA", "Prazo"}}},
        // "&", "=" and ";" inside a value stay in it: a value runs to the next key of its kind.
        {"FORMULA=RECEITA&COD_CENTRO_CUSTO=1&MES=2&ANO=2024&MODALIDADE=A&B=C;D&TIPO_VENDA=x=y&z", RequestKind::Receita,
         {{"COD_CENTRO_CUSTO", "1"}, {"MES", "2"}, {"ANO", "2024"}, {"MODALIDADE", "A&B=C;D"}, {"TIPO_VENDA", "x=y&z"}}},
        {"FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=&CCUSTO=", RequestKind::Realizado,
         {{"MES", "3"}, {"ANO", "2024"}, {"CONTAS", ""}, {"CCUSTO", ""}}},
        {"FORMULA=PLANILHA&PARAMETROS=", RequestKind::Planilha, {{"PARAMETROS", ""}}},
        // Missing or reordered keys, other kinds, garbage.
        {"FORMULA=REALIZADO&MES=3&ANO=2024&CCUSTO=120", RequestKind::Unknown, {}},
        {"FORMULA=REALIZADO&ANO=2024&MES=3&CONTAS=1&CCUSTO=1", RequestKind::Unknown, {}},
        {"FORMULA=SALDO&MES=3", RequestKind::Unknown, {}},
        {"formula=realizado&mes=3&ano=2024&contas=1&ccusto=1", RequestKind::Unknown, {}},
        {"", RequestKind::Unknown, {}},
        {"\x01\xff=&&==", RequestKind::Unknown, {}},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Request request = parseRequest(c.text);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.values, c.values);
    }
}

TEST(HostRequests, PostingsFilterOfARequest) {
    const PostingsFilter filter =
        postingsFilter(parseRequest("FORMULA=ORCADO&MES=1&ANO=2024&CONTAS= 3.1 ; 3.2,,&CCUSTO=10,20;30"));
    EXPECT_TRUE(filter.budget);
    EXPECT_EQ(filter.month, 1);
    EXPECT_EQ(filter.year, 2024);
    EXPECT_EQ(filter.accounts, (std::vector<std::string>{"3.1", "3.2"}));
    EXPECT_EQ(filter.costCentres, (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(describe(filter), "Orçado de 1/2024, contas 3.1, 3.2, centros de custo 10, 20, 30");

    for (const char* bad : {"FORMULA=REALIZADO&MES=13&ANO=2024&CONTAS=3&CCUSTO=1",
                            "FORMULA=REALIZADO&MES=3&ANO=dois mil&CONTAS=3&CCUSTO=1",
                            "FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=&CCUSTO=1", "FORMULA=PLANILHA&PARAMETROS=51"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(postingsFilter(parseRequest(bad)), RequestError);
    }
}

struct CallCase {
    const char* formula;
    const char* references;
    std::optional<std::vector<std::string>> arguments;  // none: not a readable call
};

TEST(HostRequests, ReadsTheEarlierControlsLedgerCall) {
    using Args = std::vector<std::string>;
    const CallCase cases[] = {
        {"=RealizadoCcusto(B12;C3;2024;\"120\")", "B12=3.1.01;C3=3;", Args{"3.1.01", "3", "2024", "120"}},
        {"=RealizadoCcusto($B$12; c3 ;2024;120)", "B12=3.1.01;C3=3;", Args{"3.1.01", "3", "2024", "120"}},
        // A value holding ";" or "=" stays whole; only "REF=" after ";" starts an item.
        {"=RealizadoCcusto(A1;B1;C1;D1)", "A1=x;y=z;B1=3;C1=2024;D1=1;", Args{"x;y=z", "3", "2024", "1"}},
        {"=OrcadoConsolidado(\"3.1\";3;2024)", "", Args{"3.1", "3", "2024"}},
        {"=RealizadoCcusto(A1;B1;C1;Z9)", "A1=1;B1=3;C1=2024;", std::nullopt},  // a reference not listed
        {"=RealizadoCcusto(A1;FiltroMes();2024;1)", "A1=1;", std::nullopt},     // a nested call
        {"=RealizadoCcusto(A1;B1+1;2024;1)", "A1=1;B1=2;", std::nullopt},        // an expression
        {"=SOMA(A1:A3)", "A1=1;", std::nullopt},
        {"3.1.01", "", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.formula);
        const auto call = parseLedgerCall(c.formula, c.references);
        ASSERT_EQ(call.has_value(), c.arguments.has_value());
        if (call) {
            EXPECT_EQ(call->arguments, *c.arguments);
        }
    }
}

TEST(HostRequests, PostingsFilterOfALedgerCall) {
    const auto org = postingsFilter(LedgerCall{"RealizadoOrg", {"3.1", "3", "2024", "1", "11", "110", "103"}});
    ASSERT_TRUE(org);
    EXPECT_FALSE(org->budget);
    EXPECT_EQ(org->accounts, std::vector<std::string>{"3.1"});
    EXPECT_EQ(org->costCentres, std::vector<std::string>{"103"});
    EXPECT_EQ(org->unit, "1");
    EXPECT_EQ(org->department, "11");
    EXPECT_EQ(org->sector, "110");
    ASSERT_TRUE(postingsFilter(LedgerCall{"orcadoccusto", {"3.1", "3", "2024", "103"}}));
    EXPECT_TRUE(postingsFilter(LedgerCall{"orcadoccusto", {"3.1", "3", "2024", "103"}})->budget);

    EXPECT_FALSE(postingsFilter(LedgerCall{"RealizadoCcusto", {"3.1", "3", "2024"}}));       // too few
    EXPECT_FALSE(postingsFilter(LedgerCall{"RealizadoCcusto", {"3.1", "13", "2024", "1"}}));  // no month
    EXPECT_FALSE(postingsFilter(LedgerCall{"OrgParametro", {"1", "3", "2024"}}));            // not postings
    EXPECT_FALSE(postingsFilter(LedgerCall{"Area", {"1", "2"}}));
}

}  // namespace
}  // namespace pxr::host
