#include "postgres_load.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "postgres_contract_schema.h"
#include "pxr/db/error.h"
#include "pxr/db/sql_names.h"

extern char** environ;

namespace pxr::demo {
namespace {

using db::Error;
using db::foldedName;
using db::quotedIdentifier;
using db::quotedLiteral;

// A contract table and the columns copied, in the order both databases name them.
struct TableCopy {
    const char* from;
    const char* to;
    const char* columns;
};

constexpr TableCopy kTables[] = {
    {"unidade_negocio", "zgp.unidade_negocio", "cod_unidade_negocio, unidade_negocio"},
    {"departamento", "zgp.departamento", "cod_departamento, cod_unidade_negocio, departamento"},
    {"setor", "zgp.setor", "cod_setor, cod_departamento, setor"},
    {"v$centro_custo", "zgp.v$centro_custo",
     "cod_centro_custo, centro_custo, cod_unidade_negocio, cod_departamento, cod_setor"},
    {"orc_organograma_usuario", "contab.orc_organograma_usuario", "usuario, cod_centro_custo"},
    {"pessoa", "zgp.pessoa", "cod_pessoa, nome"},
    {"pessoa_unidade_negocio", "zgp.pessoa_unidade_negocio", "cod_pessoa, cod_unidade_negocio"},
    {"pessoa_usuario_acesso_cur", "zgp.pessoa_usuario_acesso_cur", "cod_pessoa, usuario"},
    {"v$planilha", "zgp.v$planilha",
     "planilha_id, diretorio_id, descricao, titulo, date_insert, date_update, planilha_valores, planilha_formulas"},
    {"v$planilha_abas", "zgp.v$planilha_abas", "planilha_id, mes, ano, cod_centro_custo, planilha_valores"},
    {"v$org_grupo", "zgp.v$org_grupo", "grupo_id, descricao"},
    {"v$org_grupo_item", "zgp.v$org_grupo_item", "grupo_id, cod_centro_custo"},
    {"v$org_grupo_planilha", "zgp.v$org_grupo_planilha", "grupo_id, planilha_id"},
    {"conta", "zgp.conta", "cod_conta, descricao"},
    {"lancamento", "zgp.lancamento",
     "lancamento_id, data, cod_conta, cod_unidade_negocio, cod_departamento, cod_setor, cod_centro_custo, valor, "
     "historico, documento"},
    {"orcamento", "zgp.orcamento",
     "ano, mes, cod_centro_custo, cod_conta, cod_unidade_negocio, cod_departamento, cod_setor, valor"},
    {"org_parametro", "zgp.org_parametro", "cod_parametro, descricao"},
    {"org_parametro_valor", "zgp.org_parametro_valor",
     "cod_parametro, ano, mes, cod_centro_custo, valor, valor_extenso"},
    {"conta_corrente_saldo", "zgp.conta_corrente_saldo", "cod_conta_corrente, data, saldo"},
    {"caixa_saldo", "zgp.caixa_saldo", "cod_unidade_negocio, data, saldo"},
    {"titulo", "zgp.titulo", "titulo_id, tipo, cod_unidade_negocio, emissao, vencimento, pagamento, valor"},
};

// The filters keep their order of declaration in "ordem".
constexpr TableCopy kFilters = {"planilha_filtro", "zgp.planilha_filtro", "rowid, planilha_id, filtro"};

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

// A text as a COPY field: backslash, tab and line breaks escaped.
void appendCopyText(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

void appendCopyValue(std::string& out, sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        out += "\\N";
        break;
    case SQLITE_INTEGER:
        out += std::to_string(sqlite3_column_int64(stmt, column));
        break;
    case SQLITE_FLOAT: {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(stmt, column));
        out += text;
        break;
    }
    case SQLITE_BLOB: {
        static constexpr char hex[] = "0123456789abcdef";
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        out += "\\\\x";
        for (int i = 0; i < size; ++i) {
            out += hex[bytes[i] >> 4];
            out += hex[bytes[i] & 15];
        }
        break;
    }
    default:
        appendCopyText(out, std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                             static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
    }
}

void appendTable(std::string& script, sqlite3* db, const TableCopy& table)
{
    const std::string select = std::string("select ") + table.columns + " from \"" + table.from + "\"";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, select.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw Error(std::string(table.from) + ": " + sqlite3_errmsg(db));
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> stmt(raw);
    std::string columns = table.columns;
    if (columns.rfind("rowid", 0) == 0)
        columns.replace(0, 5, "ordem");
    script += "copy " + std::string(table.to) + " (" + columns + ") from stdin;\n";
    const int count = sqlite3_column_count(stmt.get());
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        for (int c = 0; c < count; ++c) {
            if (c > 0)
                script += '\t';
            appendCopyValue(script, stmt.get(), c);
        }
        script += '\n';
    }
    if (rc != SQLITE_DONE)
        throw Error(std::string(table.from) + ": " + sqlite3_errmsg(db));
    script += "\\.\n";
}

// Every user a server role of its own, a member of the controls' group role.
std::string userRoles(std::span<const ServerUser> users)
{
    std::string script;
    for (const ServerUser& user : users) {
        const std::string role = quotedIdentifier(foldedName(user.name));
        const std::string password = quotedLiteral(user.password);
        script += "do $pxr$ begin\n  create role " + role + " login password " + password +
                  ";\nexception when duplicate_object or unique_violation then\n  alter role " + role +
                  " login password " + password + ";\nend $pxr$;\n";
        script += "grant pxr_usuarios to " + role + ";\n";
    }
    return script;
}

class Pipe {
public:
    Pipe()
    {
        if (::pipe2(fds_, O_CLOEXEC) != 0)
            throw Error("pipe: " + std::string(std::strerror(errno)));
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int read() const { return fds_[0]; }
    int write() const { return fds_[1]; }
    void closeRead() { closeFd(fds_[0]); }
    void closeWrite() { closeFd(fds_[1]); }

private:
    static void closeFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fds_[2] = {-1, -1};
};

} // namespace

void runPsql(const std::string& conninfo, const std::string& script)
{
    char errorPath[] = "/tmp/pxr-psql-XXXXXX";
    const int errorFd = ::mkstemp(errorPath);
    if (errorFd < 0)
        throw Error("mkstemp: " + std::string(std::strerror(errno)));
    ::close(errorFd);
    struct Remove {
        const char* path;
        ~Remove() { ::unlink(path); }
    } remove{errorPath};

    Pipe input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.read(), 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath, O_WRONLY | O_TRUNC, 0600);
    std::vector<std::string> args = {"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", conninfo, "-f", "-"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "psql", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw Error("psql: " + std::string(std::strerror(spawned)));
    input.closeRead();

    // psql stops reading at its first error; the rest of the script is dropped.
    // The broken pipe is held back for this thread only and taken away again, so
    // that loads running in other threads keep their own signal handling.
    sigset_t brokenPipe, previousMask, pendingBefore;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &brokenPipe, &previousMask);
    ::sigpending(&pendingBefore);
    std::string_view rest = script;
    while (!rest.empty()) {
        const ssize_t written = ::write(input.write(), rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    input.closeWrite();
    if (!sigismember(&pendingBefore, SIGPIPE)) {
        const timespec noWait{};
        while (::sigtimedwait(&brokenPipe, nullptr, &noWait) == SIGPIPE) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream errors(errorPath);
        std::stringstream text;
        text << errors.rdbuf();
        std::string message = text.str();
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        throw Error(message.empty() ? "psql failed" : message);
    }
}

void loadIntoPostgres(const std::filesystem::path& contractFile, const std::string& conninfo,
                      std::span<const ServerUser> users, const PostgresLoadOptions& options)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(contractFile.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    if (rc != SQLITE_OK)
        throw Error(contractFile.string() + ": " + (raw != nullptr ? sqlite3_errmsg(raw) : "cannot open"));

    std::string script = "set client_min_messages = warning;\nset client_encoding = 'UTF8';\n"
                         "set datestyle = 'ISO, DMY';\n";
    script += kPostgresContractSchema;
    // Roles belong to the whole server, not to this database: loads into other
    // databases of the server may change the same roles at the same time, and a
    // role changed by two transactions at once fails one of them. A superuser
    // takes turns with the others through a lock on the server's role catalogue;
    // the roles get a short transaction of their own.
    script += "\nbegin;\n"
              "do $pxr$ begin\n"
              "  if (select rolsuper from pg_roles where rolname = current_user) then\n"
              "    lock table pg_catalog.pg_authid in share row exclusive mode;\n"
              "  end if;\n"
              "end $pxr$;\n";
    script += userRoles(users);
    script += "commit;\nbegin;\n";
    for (const TableCopy& table : kTables)
        appendTable(script, db.get(), table);
    appendTable(script, db.get(), kFilters);
    script += "select setval(pg_get_serial_sequence('zgp.planilha_filtro', 'ordem'), "
              "coalesce(max(ordem), 0) + 1, false) from zgp.planilha_filtro;\n"
              "select setval(pg_get_serial_sequence('zgp.lancamento', 'lancamento_id'), "
              "coalesce(max(lancamento_id), 0) + 1, false) from zgp.lancamento;\n";
    if (options.writableTables)
        script += "grant all on all tables in schema zgp, contab to pxr_usuarios;\n";
    // The monthly totals were kept up to date posting by posting while the
    // postings were copied: written compactly again, each ledger call reads a
    // few pages instead of walking the versions the copy left behind.
    script += "commit;\nvacuum (full, analyze) zgp.realizado_mensal;\nanalyze;\n";
    runPsql(conninfo, script);
}

std::span<const ServerUser> demoUsers()
{
    static const ServerUser users[] = {{"DEMO", "demo"}, {"GESTOR", "gestor"}, {"ANALISTA", "analista"}};
    return users;
}

} // namespace pxr::demo
