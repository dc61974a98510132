// pxr-admin as a person runs it: list, show, validate, the transactions, the bad input.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "fixture.h"
#include "pxr/formula_store/ini_text.h"
#include "pxr/sheet/formula/formula_text.h"

namespace pxr::admin::test {

namespace {

using nlohmann::json;

// How many rows the spreadsheet tables hold and the titles, to see that nothing was written.
std::string fingerprint(const std::filesystem::path& database) {
    return queryText(database,
                     "select (select count(*) from v$planilha) || '/' || (select count(*) from v$planilha_abas) || "
                     "'/' || (select count(*) from planilha_filtro) || '/' || (select count(*) from "
                     "v$org_grupo_planilha) || '/' || (select group_concat(titulo || length(planilha_valores) || "
                     "length(planilha_formulas)) from v$planilha) v");
}

// What a terminal shows while pxr-admin runs on it, the answer typed once the question is
// asked; waits at most a few seconds for each.
struct TerminalSession {
    std::string shown;
    int status = -1;
};
TerminalSession onTerminal(const std::vector<std::string>& arguments, const std::string& question,
                           const std::string& answer) {
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(PXR_ADMIN_TOOL)};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(PXR_ADMIN_TOOL, argv.data());
        ::_exit(127);
    }
    TerminalSession session;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd fd{master, POLLIN, 0};
        if (::poll(&fd, 1, 100) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // the program ended and closed the terminal
        session.shown.append(buffer, static_cast<std::size_t>(n));
        if (!answered && session.shown.find(question) != std::string::npos) {
            const std::string line = answer + "\n";
            EXPECT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
            answered = true;
        }
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    ::close(master);
    session.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return session;
}

json spreadsheetReport(const json& validation, std::int64_t id) {
    for (const json& s : validation["spreadsheets"])
        if (s["id"] == id) return s;
    ADD_FAILURE() << "no report for spreadsheet " << id;
    return {};
}

}  // namespace

TEST(AdminList, EverySpreadsheetInIdentifierOrderWithItsTabsAndFilters) {
    const auto database = databaseCopy("list");
    const json list = admin(database, {"list"});
    ASSERT_TRUE(list.is_array());
    ASSERT_GE(list.size(), 5u);
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1]["id"], list[i]["id"]);
    for (const json& s : list) {
        if (s["id"] == 101) {
            EXPECT_EQ(s["title"], "Resultado Gerencial");
            EXPECT_GT(s["tabs"].get<int>(), 300);
            EXPECT_EQ(s["filters"], json({"=FILTROMES()", "=FILTROANO()", "=FILTROCCUSTO()", "=FILTROCOLUNA()"}));
            EXPECT_FALSE(s["changed"].get<std::string>().empty());
        }
        if (s["id"] == 103) {
            EXPECT_TRUE(s["filters"].empty());
        }
    }
}

// The custom formulas in the order of the sections of the stored text, each with its page's
// caption, cell name and the functions it calls.
TEST(AdminShow, CustomFormulasInTheOrderTheStoredTextKeepsThem) {
    const auto database = databaseCopy("show");
    const auto file = scratch() / "show.xls";
    writeWorkbook(file, {"Resumo", "Detalhe"},
                  {{1, "A1", "=RealizadoCcusto(\"3.1\";3;2008;103)"},
                   {0, "C2", "=FiltroMes()"},
                   {0, "A5", "=OrcadoCcusto(\"3.1\";3;2008;103)"},
                   {0, "A2", "=Concat(\"a\";\"b\")"},
                   {0, "C1", "=SOMA(RealizadoConsolidado(\"3\";3;2008))"},
                   {0, "B1", "=1+2"}});
    const json imported = admin(database, {"import", file.string(), "--title", "Ordem"});
    const json shown = admin(database, {"show", std::to_string(imported["id"].get<int>())});

    const json& formulas = shown["custom_formulas"];
    std::vector<std::string> cells;
    for (const json& f : formulas) cells.push_back(f["caption"].get<std::string>() + "!" + f["cell"].get<std::string>());
    EXPECT_EQ(cells, (std::vector<std::string>{"Resumo!A2", "Resumo!A5", "Resumo!C1", "Resumo!C2", "Detalhe!A1"}));
    EXPECT_EQ(formulas[2]["formula"], "=SOMA(RealizadoConsolidado(\"3\";3;2008))");
    EXPECT_EQ(formulas[2]["calls"], json({"RealizadoConsolidado", "SOMA"}));

    // The sections of the stored text name the same cells in the same order.
    const auto ini = formula_store::IniText::parse(shown["formulas_text"].get<std::string>());
    ASSERT_EQ(ini.sections().size(), formulas.size());
    for (std::size_t n = 0; n < formulas.size(); ++n) {
        SCOPED_TRACE(n);
        const std::string header = ini.readString("Custom Function" + std::to_string(n), "Line 0", "");
        int page = -1, col = -1, row = -1;
        ASSERT_EQ(std::sscanf(header.c_str(), "%d, %d, %d", &page, &col, &row), 3) << header;
        EXPECT_EQ(page, formulas[n]["page"].get<int>());
        EXPECT_EQ(sheet::cellName(col, row), formulas[n]["cell"].get<std::string>());
        EXPECT_NE(header.find(formulas[n]["formula"].get<std::string>()), std::string::npos);
    }
    EXPECT_EQ(shown["filters"], json({"=FILTROMES()"}));
}

TEST(AdminValidate, TheDemoSpreadsheetsAndTabsAreSound) {
    const auto database = databaseCopy("validate-demo");
    const ToolRun run = runAdmin({"--json", "--logon", logonFor(database), "validate", "--month", "3", "--year", "2008"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const json result = run.json();
    EXPECT_TRUE(result["sound"].get<bool>());
    EXPECT_GT(result["tabs_checked"].get<int>(), 600);
    EXPECT_EQ(spreadsheetReport(result, 201)["control"], "earlier");
    EXPECT_EQ(spreadsheetReport(result, 101)["control"], "main");
    EXPECT_GT(spreadsheetReport(result, 101)["formula_cells"].get<int>(), 100);
    EXPECT_NE(run.err.find("validate: 1/"), std::string::npos) << "progress on standard error";
}

TEST(AdminValidate, FindsAPlantedErrorAndAWorkbookThatDoesNotLoad) {
    const auto database = databaseCopy("validate-planted");
    const auto file = scratch() / "planted.xls";
    writeWorkbook(file, {"Plan1"}, {{0, "A1", "=FiltroAno()"}, {0, "B2", "=1/0"}, {0, "B3", "=SOMA(B1:B2)"}});
    const int id = admin(database, {"import", file.string(), "--title", "Plantada"})["id"].get<int>();
    execute(database, "insert into v$planilha (planilha_id, descricao, titulo, planilha_valores) "
                      "values (990, 'Quebrada', 'Quebrada', x'00010203')");

    const ToolRun run = runAdmin({"--json", "--logon", logonFor(database), "validate", "101", std::to_string(id),
                                  "990", "--month", "3", "--year", "2008"});
    ASSERT_EQ(run.status, 1) << run.err;
    const json result = run.json();
    EXPECT_FALSE(result["sound"].get<bool>());
    EXPECT_TRUE(spreadsheetReport(result, 101)["sound"].get<bool>());
    const json planted = spreadsheetReport(result, id);
    EXPECT_TRUE(planted["loaded"].get<bool>());
    EXPECT_EQ(planted["formula_cells"], 3);
    EXPECT_EQ(planted["errors"], json::parse(R"json([
        {"caption": "Plan1", "cell": "B2", "formula": "=1/0", "value": "#DIV/0!"},
        {"caption": "Plan1", "cell": "B3", "formula": "=SOMA(B1:B2)", "value": "#DIV/0!"}])json"));
    const json broken = spreadsheetReport(result, 990);
    EXPECT_FALSE(broken["loaded"].get<bool>());
    EXPECT_FALSE(broken["error"].get<std::string>().empty());
}

// A trigger fails the last write; the database is left as it was.
TEST(AdminTransactions, AnInterruptedTabsBuildLeavesTheStoredTabsAsTheyWere) {
    const auto database = databaseCopy("interrupted-tabs");
    execute(database, "update v$planilha_abas set planilha_valores = x'00' where planilha_id = 101 and mes = 3 and "
                      "ano = 2008");
    const std::string marked =
        "select count(*) v from v$planilha_abas where planilha_id = 101 and mes = 3 and ano = 2008 and "
        "planilha_valores = x'00'";
    const std::string before = queryText(database, marked);
    ASSERT_EQ(before, "13");
    // 303 is the last cost centre of the groups of spreadsheet 101.
    execute(database, "create trigger falha before insert on \"v$planilha_abas\" when new.cod_centro_custo = 303 "
                      "begin select raise(abort, 'falha simulada na última gravação'); end");

    for (const char* month : {"3", "1"}) {
        const ToolRun run = runAdmin({"--logon", logonFor(database), "tabs", "build", "101", "--month", month,
                                      "--year", month == std::string("3") ? "2008" : "2009"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("falha simulada na última gravação"), std::string::npos) << run.err;
    }
    EXPECT_EQ(queryText(database, marked), before);
    EXPECT_EQ(queryText(database, "select count(*) v from v$planilha_abas where ano = 2009"), "0");
}

TEST(AdminTransactions, AnInterruptedImportStoresNothing) {
    const auto database = databaseCopy("interrupted-import");
    const auto file = scratch() / "interrupted.xls";
    writeWorkbook(file, {"Plan1"}, {{0, "A1", "=FiltroMes()"}});
    execute(database, "create trigger falha before insert on \"v$org_grupo_planilha\" "
                      "begin select raise(abort, 'falha simulada na última gravação'); end");
    const std::string before = fingerprint(database);
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--id", "103", "--replace"}}) {
        std::vector<std::string> args{"--logon", logonFor(database), "import", file.string(), "--title", "Nova",
                                      "--group", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        const ToolRun run = runAdmin(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("falha simulada"), std::string::npos) << run.err;
        EXPECT_EQ(fingerprint(database), before);
    }
}

TEST(AdminBadInput, EachIsRefusedWithAClearMessageAndNothingIsWritten) {
    const auto database = databaseCopy("bad-input");
    const auto dir = scratch() / "bad-input";
    std::filesystem::create_directories(dir);
    const auto notWorkbook = dir / "texto.xls";
    std::ofstream(notWorkbook) << "isto não é uma planilha\n";
    const auto empty = dir / "vazia.xls";
    writeWorkbook(empty, {"Plan1"}, {});
    const auto good = dir / "boa.xls";
    writeWorkbook(good, {"Plan1"}, {{0, "A1", "=FiltroMes()"}});
    const auto unknown = dir / "desconhecida.xls";
    writeWorkbook(unknown, {"Plan1"}, {{0, "A1", "=FiltroMes()"}, {0, "B3", "=FuncaoInexistente(1)"}});
    const auto exported = dir / "saida.xls";
    const std::string logon = logonFor(database);

    const struct {
        const char* id;
        std::vector<std::string> args;
        int status;
        std::string message;
        std::string prefix = {};
    } cases[] = {
        {"not-a-workbook", {"--logon", logon, "import", notWorkbook.string(), "--title", "X"}, 1, "is not a workbook"},
        {"missing-file", {"--logon", logon, "import", (dir / "nada.xls").string(), "--title", "X"}, 1,
         "nada.xls is not a file that can be read"},
        {"export-into-missing-folder", {"--logon", logon, "export", "101", (dir / "nada" / "x.xls").string()}, 1,
         "cannot write"},
        {"empty-workbook", {"--logon", logon, "import", empty.string(), "--title", "X"}, 1, "the workbook is empty"},
        {"empty-title", {"--logon", logon, "import", good.string(), "--title", ""}, 1, "the title is empty"},
        {"blank-title", {"--logon", logon, "import", good.string(), "--title", "   "}, 1, "the title is empty"},
        {"long-title", {"--logon", logon, "import", good.string(), "--title", "Resultado de março ção"}, 1,
         "the title has 22 characters; its column holds 20"},
        {"long-description",
         {"--logon", logon, "import", good.string(), "--title", "X", "--description", std::string(61, 'd')}, 1,
         "its column holds 60"},
        {"unknown-function", {"--logon", logon, "import", unknown.string(), "--title", "X"}, 1,
         "Plan1!B3: =FuncaoInexistente(1): unknown function FuncaoInexistente"},
        {"no-such-group", {"--logon", logon, "import", good.string(), "--title", "X", "--group", "77"}, 1,
         "organisational group 77 does not exist"},
        {"identifier-in-use", {"--logon", logon, "import", good.string(), "--title", "X", "--id", "101"}, 1,
         "spreadsheet 101 exists; give --replace to replace it"},
        {"show-missing", {"--logon", logon, "show", "999"}, 1, "spreadsheet 999 does not exist"},
        {"export-missing", {"--logon", logon, "export", "999", exported.string()}, 1, "spreadsheet 999 does not exist"},
        {"validate-missing", {"--logon", logon, "validate", "999"}, 1, "spreadsheet 999 does not exist"},
        {"tabs-missing", {"--logon", logon, "tabs", "build", "999", "--month", "1", "--year", "2009"}, 1,
         "spreadsheet 999 does not exist"},
        {"missing-tab", {"--logon", logon, "export", "101", exported.string(), "--tab", "1", "2001", "0"}, 1,
         "spreadsheet 101 has no tab for month 1 of 2001, cost centre 0"},
        {"cost-centre-outside",
         {"--logon", logon, "tabs", "build", "101", "--month", "1", "--year", "2009", "--cost-centre", "5001"}, 1,
         "cost centre 5001 is not in the organisational groups of spreadsheet 101"},
        {"bad-month", {"--logon", logon, "tabs", "build", "101", "--month", "13", "--year", "2009"}, 1,
         "month 13 is not between 1 and 12"},
        {"wrong-logon", {"--logon", logonFor(database, "errada"), "list"}, 1, "usuário ou senha inválidos"},
        {"no-logon", {"list"}, 1, "no logon", "env -u PXR_LOGON"},
        {"no-password-no-terminal", {"--logon", "demo@" + database.string(), "list"}, 1,
         "no terminal to ask it on", "setsid -w"},
        {"identifier-not-a-number", {"--logon", logon, "show", "abc"}, 2, "abc"},
    };
    const std::string before = fingerprint(database);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const ToolRun run = runAdmin(c.args, c.prefix);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(fingerprint(database), before);
        EXPECT_FALSE(std::filesystem::exists(exported));
    }
}

// A logon without a password: asked on the terminal, and what is typed is not shown.
TEST(AdminLogon, APasswordLeftOutIsAskedOnTheTerminalWithoutEcho) {
    const auto database = databaseCopy("terminal");
    const std::string secret = "demo";
    const TerminalSession session = onTerminal({"--logon", "demo@" + database.string(), "list"}, "Password for demo: ",
                                               secret);
    EXPECT_EQ(session.status, 0) << session.shown;
    const auto asked = session.shown.find("Password for demo: ");
    ASSERT_NE(asked, std::string::npos) << session.shown;
    const std::size_t answered = asked + std::string("Password for demo: ").size();
    const std::size_t listed = session.shown.find("ID ", answered);
    ASSERT_NE(listed, std::string::npos) << session.shown;
    EXPECT_EQ(session.shown.substr(answered, listed - answered).find(secret), std::string::npos)
        << "the password shows: " << session.shown;
    EXPECT_NE(session.shown.find("Resultado Gerencial"), std::string::npos) << session.shown;

    const TerminalSession wrong = onTerminal({"--logon", "demo@" + database.string(), "list"}, "Password for demo: ",
                                             "errada");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.shown.find("errada"), std::string::npos) << wrong.shown;
    EXPECT_NE(wrong.shown.find("usuário ou senha inválidos"), std::string::npos) << wrong.shown;
}

// A database file the user may not write: the import is refused by the database, nothing
// changes. Root writes any file, so the tool then runs as nobody.
TEST(AdminBadInput, AReadOnlyDatabaseIsRefusedAndLeftAsItWas) {
    const auto database = databaseCopy("read-only");
    execute(database, "pragma journal_mode = delete");
    const auto file = scratch() / "read-only.xls";
    writeWorkbook(file, {"Plan1"}, {{0, "A1", "=FiltroMes()"}});
    const std::string before = fingerprint(database);
    std::filesystem::permissions(database, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
    std::filesystem::permissions(file, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    const std::string prefix = ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups" : "";
    const ToolRun listed = runAdmin({"--logon", logonFor(database), "list"}, prefix);
    ASSERT_EQ(listed.status, 0) << "reading works: " << listed.err;
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"import", file.string(), "--title", "X"},
          std::vector<std::string>{"tabs", "build", "101", "--month", "1", "--year", "2009"}}) {
        std::vector<std::string> args{"--logon", logonFor(database)};
        args.insert(args.end(), command.begin(), command.end());
        const ToolRun run = runAdmin(args, prefix);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("readonly database"), std::string::npos) << run.err;
    }
    EXPECT_EQ(fingerprint(database), before);
}

}  // namespace pxr::admin::test
