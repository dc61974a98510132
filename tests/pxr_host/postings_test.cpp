// The postings list adds up to the figure the ledger functions give for the same request.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "fixture.h"
#include "postings.h"
#include "pxr/db/package.h"
#include "pxr/db/session.h"
#include "pxr/db/statement.h"

namespace pxr::host {
namespace {

std::shared_ptr<db::Session> demoSession() {
    auto session = db::Session::create();
    session->connect(test::demoLogon());
    return session;
}

double figure(db::Session& session, const std::string& routine, const std::vector<std::string>& parameters) {
    db::Package package(std::shared_ptr<db::Session>(&session, [](db::Session*) {}));
    return package.callNumberFunction(routine, parameters).value_or(0);
}

double total(const std::vector<Posting>& postings) {
    return std::accumulate(postings.begin(), postings.end(), 0.0, [](double s, const Posting& p) { return s + p.value; });
}

TEST(HostPostings, AddUpToTheFigureOfTheRequest) {
    auto session = demoSession();
    struct Case {
        const char* request;
        const char* routine;
        std::vector<std::string> parameters;
    };
    // Accounts with their sub-accounts, as the ledger functions count them.
    const Case cases[] = {
        {"FORMULA=REALIZADO&MES=3&ANO=2008&CONTAS=3&CCUSTO=103", "FNC_REALIZADO_CCUSTO",
         {"P_CONTA", "3", "P_MES", "3", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "103"}},
        {"FORMULA=REALIZADO&MES=12&ANO=2008&CONTAS=4.1&CCUSTO=104", "FNC_REALIZADO_CCUSTO",
         {"P_CONTA", "4.1", "P_MES", "12", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "104"}},
        {"FORMULA=ORCADO&MES=3&ANO=2008&CONTAS=3&CCUSTO=103", "FNC_ORCADO_CCUSTO",
         {"P_CONTA", "3", "P_MES", "3", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "103"}},
        {"FORMULA=REALIZADO&MES=3&ANO=2008&CONTAS=3&CCUSTO=", "FNC_REALIZADO_CONSOLIDADO",
         {"P_CONTA", "3", "P_MES", "3", "P_ANO", "2008"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const PostingsFilter filter = postingsFilter(parseRequest(c.request));
        const std::vector<Posting> postings = readPostings(session, filter);
        const double expected = figure(*session, c.routine, c.parameters);
        ASSERT_NE(expected, 0) << "the demo database has no figure here";
        EXPECT_NEAR(total(postings), expected, 1e-6 * std::abs(expected));
        EXPECT_TRUE(std::is_sorted(postings.begin(), postings.end(),
                                   [](const Posting& a, const Posting& b) { return a.date < b.date; }));
        for (const Posting& p : postings) {
            EXPECT_TRUE(p.account == filter.accounts[0] || p.account.starts_with(filter.accounts[0] + ".")) << p.account;
            EXPECT_EQ(p.date.substr(0, 8), filter.budget ? "2008-03-" : p.date.substr(0, 8));
        }
    }
}

TEST(HostPostings, SeveralAccountsAndCostCentresAddUp) {
    auto session = demoSession();
    const auto one = [&](const char* account, const char* cc) {
        return figure(*session, "FNC_REALIZADO_CCUSTO",
                      {"P_CONTA", account, "P_MES", "6", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", cc});
    };
    const double expected = one("3", "103") + one("3", "104") + one("4", "103") + one("4", "104");
    ASSERT_NE(one("3", "103"), 0);
    ASSERT_NE(one("4", "104"), 0);
    const auto postings =
        readPostings(session, postingsFilter(parseRequest("FORMULA=REALIZADO&MES=6&ANO=2008&CONTAS=3;4&CCUSTO=103,104")));
    EXPECT_NEAR(total(postings), expected, 1e-6 * std::abs(expected));
}

TEST(HostPostings, ValuesAreBoundNotSpliced) {
    auto session = demoSession();
    PostingsFilter filter = postingsFilter(parseRequest("FORMULA=REALIZADO&MES=3&ANO=2008&CONTAS=3&CCUSTO=103"));
    filter.accounts = {"3' or '1'='1"};
    filter.costCentres = {"103) or (1=1"};
    EXPECT_TRUE(readPostings(session, filter).empty());
    EXPECT_TRUE(session->isConnected());
}

}  // namespace
}  // namespace pxr::host
