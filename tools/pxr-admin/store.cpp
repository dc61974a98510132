/*
 * Turns named catalogue statements into typed reads and writes of stored spreadsheets, their
 * filters, groups and tabs, all over one shared db::Session. Reads open a Query, walk its rows
 * from first() to eof() and copy fields into plain structs. Writes bind variables on a Command and
 * execute it. Statements come either from the admin catalogue, through adminQuery and
 * adminCommand, or from the Planilha control's own catalogue entries for the spreadsheet row, its
 * filters and one tab's blob. The store opens no transaction of its own, so callers check
 * requireWritable and wrap insert, replace and tab writes in a session transaction.
 */
#include "store.h"

#include "admin_error.h"
#include "pxr/db/admin_catalogue.h"
#include "pxr/db/catalogue.h"
#include "pxr/db/package.h"
#include "pxr/db/statement.h"

namespace pxr::admin {

namespace {

// Looks the statement up by name in the admin catalogue and binds it to the session; every admin
// read in this file starts here.
db::Query adminQuery(const char* name, const std::shared_ptr<db::Session>& session) {
    return db::Query(db::adminStatement(name), session);
}

db::Command adminCommand(const char* name, const std::shared_ptr<db::Session>& session) {
    return db::Command(db::adminStatement(name), session);
}

// Takes the size from the field as the control's spreadsheet statement declares it, so the
// text-length checks of import follow the catalogue rather than a constant.
int columnSize(const char* field) {
    return db::catalogueStatement(db::Control::Planilha, "OracleDataSetPlanilha").findField(field)->size;
}

}  // namespace

int titleColumnSize() { return columnSize("TITULO"); }
int descriptionColumnSize() { return columnSize("DESCRICAO"); }

SpreadsheetStore::SpreadsheetStore(std::shared_ptr<db::Session> session) : session_(std::move(session)) {}

std::vector<SpreadsheetSummary> SpreadsheetStore::list() {
    std::vector<SpreadsheetSummary> out;
    {
        // The query lives in its own block, so it is destroyed before filters() runs further
        // statements on the same session.
        db::Query q = adminQuery("AdminPlanilhas", session_);
        q.open();
        // Filters are left empty here and filled in below, one spreadsheet at a time.
        for (q.first(); !q.eof(); q.next())
            out.push_back({q.field("PLANILHA_ID").asInteger(), q.field("TITULO").asString(),
                           q.field("DESCRICAO").asString(), q.field("ALTERADA").asString(),
                           q.field("ABAS").asInteger(), {}});
    }
    // Each filters() call runs one procedure and one query, so N spreadsheets cost 1 + 2N
    // statements; for example, 3 spreadsheets take 7.
    for (SpreadsheetSummary& s : out) s.filters = filters(s.id);
    return out;
}

// Uses the control's own statement and reads only the first row; no row means no such spreadsheet.
std::optional<StoredSpreadsheet> SpreadsheetStore::find(std::int64_t id) {
    db::Query q(db::Control::Planilha, "OracleDataSetPlanilha", session_);
    q.setVariable("PLANILHA_ID", id);
    q.open();
    if (q.eof()) return std::nullopt;
    return StoredSpreadsheet{id, q.field("TITULO").asString(), q.field("DESCRICAO").asString(),
                             q.field("PLANILHA_VALORES").asBytes(), q.field("PLANILHA_FORMULAS").asString()};
}

StoredSpreadsheet SpreadsheetStore::get(std::int64_t id) {
    auto found = find(id);
    if (!found) throw AdminError("spreadsheet " + std::to_string(id) + " does not exist");
    return std::move(*found);
}

// The filter query below binds no identifier, so the rows it returns rest on this procedure call
// made just before it with the same session; the two must stay in this order.
std::vector<std::string> SpreadsheetStore::filters(std::int64_t id) {
    db::Package package(session_);
    const std::string args[] = {"P_PLANILHA_ID", std::to_string(id)};
    package.callProcedure("PRC_INSERE_FILTROS", args);
    db::Query q(db::Control::Planilha, "OracleDataSetFiltros", session_);
    q.open();
    std::vector<std::string> out;
    for (q.first(); !q.eof(); q.next()) out.push_back(q.field("FILTRO").asString());
    return out;
}

std::vector<int> SpreadsheetStore::groups(std::int64_t id) { return spreadsheetCodes("AdminGruposPlanilha", "GRUPO_ID", id); }

std::vector<int> SpreadsheetStore::groupCostCentres(std::int64_t id) {
    return spreadsheetCodes("AdminCentrosGrupos", "CODIGO", id);
}

std::vector<int> SpreadsheetStore::spreadsheetCodes(const char* statement, std::string_view field, std::int64_t id) {
    db::Query q = adminQuery(statement, session_);
    q.setVariable("PLANILHA_ID", id);
    q.open();
    std::vector<int> out;
    // Codes are read as 64-bit integers and narrowed to int.
    for (q.first(); !q.eof(); q.next()) out.push_back(static_cast<int>(q.field(field).asInteger()));
    return out;
}

// Reads the count column QTDE from the first row; any value above zero counts as existing.
bool SpreadsheetStore::groupExists(int group) {
    db::Query q = adminQuery("AdminGrupo", session_);
    q.setVariable("GRUPO_ID", std::int64_t{group});
    q.open();
    return q.field("QTDE").asInteger() > 0;
}

// Loads every tab of the spreadsheet, blobs included, into memory at once.
std::vector<StoredTab> SpreadsheetStore::tabs(std::int64_t id) {
    db::Query q = adminQuery("AdminAbas", session_);
    q.setVariable("PLANILHA_ID", id);
    q.open();
    std::vector<StoredTab> out;
    for (q.first(); !q.eof(); q.next())
        out.push_back({static_cast<int>(q.field("MES").asInteger()), static_cast<int>(q.field("ANO").asInteger()),
                       static_cast<int>(q.field("COD_CENTRO_CUSTO").asInteger()),
                       q.field("PLANILHA_VALORES").asBytes()});
    return out;
}

// All four key parts are bound, with month, year and cost centre widened to 64 bits; a missing row
// gives nullopt rather than an error.
std::optional<db::Bytes> SpreadsheetStore::tab(std::int64_t id, int month, int year, int costCentre) {
    db::Query q(db::Control::Planilha, "OracleDataSetPlanilhaAbasBlob", session_);
    q.setVariable("PLANILHA_ID", id);
    q.setVariable("MES", std::int64_t{month});
    q.setVariable("ANO", std::int64_t{year});
    q.setVariable("COD_CENTRO_CUSTO", std::int64_t{costCentre});
    q.open();
    if (q.eof()) return std::nullopt;
    return q.field("PLANILHA_VALORES").asBytes();
}

// Import calls this inside the same transaction as the insert that uses the number.
std::int64_t SpreadsheetStore::nextId() {
    db::Query q = adminQuery("AdminProximoId", session_);
    q.open();
    return q.field("PROXIMO").asInteger();
}

// Depends only on the session's dialect, so it can be called before any file is read or any
// transaction is opened.
void SpreadsheetStore::requireWritable() const {
    if (!db::adminCanWrite(session_->dialect()))
        throw AdminError("this is an Oracle database: pxr-admin only reads it, since the tables behind the "
                         "production schema's views are not ours to write");
}

// The spreadsheet row is written first, then the filter and group rows that carry its identifier.
void SpreadsheetStore::insertSpreadsheet(const NewSpreadsheet& s) {
    db::Command insert = adminCommand("AdminInserePlanilha", session_);
    insert.setVariable("PLANILHA_ID", s.id);
    insert.setVariable("DESCRICAO", s.description);
    insert.setVariable("TITULO", s.title);
    insert.setBytes("PLANILHA_VALORES", s.workbook);
    insert.setVariable("PLANILHA_FORMULAS", s.formulas);
    insert.execute();
    writeFiltersAndGroups(s);
}

void SpreadsheetStore::replaceSpreadsheet(const NewSpreadsheet& s) {
    db::Command update = adminCommand("AdminAtualizaPlanilha", session_);
    update.setVariable("PLANILHA_ID", s.id);
    update.setVariable("DESCRICAO", s.description);
    update.setVariable("TITULO", s.title);
    update.setBytes("PLANILHA_VALORES", s.workbook);
    update.setVariable("PLANILHA_FORMULAS", s.formulas);
    update.execute();
    // Old filters and groups are deleted before the new ones are written, so the lists in `s`
    // replace them entirely; empty lists leave none behind.
    for (const char* name : {"AdminApagaFiltros", "AdminApagaGrupos"}) {
        db::Command erase = adminCommand(name, session_);
        erase.setVariable("PLANILHA_ID", s.id);
        erase.execute();
    }
    writeFiltersAndGroups(s);
}

// One command per kind, with PLANILHA_ID bound once and only FILTRO or GRUPO_ID rebound before
// each execute. Filters are written as given, duplicates included.
void SpreadsheetStore::writeFiltersAndGroups(const NewSpreadsheet& s) {
    db::Command filter = adminCommand("AdminInsereFiltro", session_);
    filter.setVariable("PLANILHA_ID", s.id);
    for (const std::string& f : s.filters) {
        filter.setVariable("FILTRO", f);
        filter.execute();
    }
    db::Command group = adminCommand("AdminInsereGrupo", session_);
    group.setVariable("PLANILHA_ID", s.id);
    for (int g : s.groups) {
        group.setVariable("GRUPO_ID", std::int64_t{g});
        group.execute();
    }
}

// One command carries the whole key and the blob; the header states that a tab with the same key
// is replaced.
void SpreadsheetStore::writeTab(std::int64_t id, int month, int year, int costCentre, const db::Bytes& workbook) {
    db::Command write = adminCommand("AdminGravaAba", session_);
    write.setVariable("PLANILHA_ID", id);
    write.setVariable("MES", std::int64_t{month});
    write.setVariable("ANO", std::int64_t{year});
    write.setVariable("COD_CENTRO_CUSTO", std::int64_t{costCentre});
    write.setBytes("PLANILHA_VALORES", workbook);
    write.execute();
}

}  // namespace pxr::admin
