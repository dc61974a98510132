#include "pxr/db/admin_catalogue.h"

#include <vector>

#include "messages.h"
#include "pxr/db/error.h"
#include "text.h"

namespace pxr::db {
namespace {

using enum FieldType;

FieldDef number(std::string name) { return {std::move(name), Number, 0, false}; }
FieldDef text(std::string name, int size) { return {std::move(name), String, size, false}; }
FieldDef blob(std::string name) { return {std::move(name), Blob, 0, false}; }

// A statement the tool reads with: a text for every dialect.
StatementDef reading(const char* name, std::string oracle, std::string sqlite, std::string postgres,
                     std::vector<std::string> variables, std::vector<FieldDef> fields)
{
    return {Control::Admin,           name,   StatementKind::Query, std::move(oracle), std::move(sqlite),
            std::move(variables),     std::move(fields), BusyCursor::Hourglass, std::move(postgres)};
}

// A statement the tool writes with: no Oracle text.
StatementDef writing(const char* name, std::string sqlite, std::string postgres, std::vector<std::string> variables)
{
    return {Control::Admin, name, StatementKind::Block, {}, std::move(sqlite), std::move(variables), {},
            BusyCursor::Hourglass, std::move(postgres)};
}

// Integer keys on PostgreSQL: text that is no whole number matches nothing and
// stores as null (which the tables refuse).
#define PXR_PG_INT(var) "zgp.inteiro_ou_nulo(:" var ")"

std::vector<StatementDef> buildAdminCatalogue()
{
    std::vector<StatementDef> s;
    // The stored spreadsheets in identifier order, with how many tabs each has
    // and when it last changed.
    s.push_back(reading(
        "AdminPlanilhas",
        "select pl.planilha_id, pl.titulo, pl.descricao, to_char(nvl(pl.date_update, pl.date_insert)) alterada, "
        "(select count(*) from zgp.v$planilha_abas ab where ab.planilha_id = pl.planilha_id) abas from zgp.v$planilha "
        "pl order by pl.planilha_id",
        "select pl.planilha_id, pl.titulo, pl.descricao, coalesce(pl.date_update, pl.date_insert) alterada, "
        "(select count(*) from v$planilha_abas ab where ab.planilha_id = pl.planilha_id) abas from v$planilha pl "
        "order by pl.planilha_id",
        "select pl.planilha_id, pl.titulo, pl.descricao, to_char(coalesce(pl.date_update, pl.date_insert), "
        "'DD/MM/YYYY HH24:MI:SS') alterada, (select count(*) from zgp.v$planilha_abas ab where ab.planilha_id = "
        "pl.planilha_id) abas from zgp.v$planilha pl order by pl.planilha_id",
        {},
        {number("PLANILHA_ID"), text("TITULO", 20), text("DESCRICAO", 60), text("ALTERADA", 19), number("ABAS")}));
    // The organisational groups linked to a spreadsheet.
    s.push_back(reading("AdminGruposPlanilha",
                        "select ogp.grupo_id from zgp.v$org_grupo_planilha ogp where ogp.planilha_id = :planilha_id "
                        "order by 1",
                        "select ogp.grupo_id from v$org_grupo_planilha ogp where ogp.planilha_id = :planilha_id "
                        "order by 1",
                        "select ogp.grupo_id from zgp.v$org_grupo_planilha ogp where ogp.planilha_id = " PXR_PG_INT(
                            "planilha_id") " order by 1",
                        {"PLANILHA_ID"}, {number("GRUPO_ID")}));
    // Every cost centre the spreadsheet's groups hold, whoever may see it.
    s.push_back(reading(
        "AdminCentrosGrupos",
        "select distinct ogi.cod_centro_custo codigo from zgp.v$org_grupo_item ogi inner join zgp.v$org_grupo_planilha "
        "ogp on ogp.grupo_id = ogi.grupo_id where ogp.planilha_id = :planilha_id order by 1",
        "select distinct ogi.cod_centro_custo codigo from v$org_grupo_item ogi inner join v$org_grupo_planilha ogp on "
        "ogp.grupo_id = ogi.grupo_id where ogp.planilha_id = :planilha_id order by 1",
        "select distinct ogi.cod_centro_custo codigo from zgp.v$org_grupo_item ogi inner join zgp.v$org_grupo_planilha "
        "ogp on ogp.grupo_id = ogi.grupo_id where ogp.planilha_id = " PXR_PG_INT("planilha_id") " order by 1",
        {"PLANILHA_ID"}, {number("CODIGO")}));
    // Whether an organisational group exists.
    s.push_back(reading("AdminGrupo", "select count(*) qtde from zgp.v$org_grupo g where g.grupo_id = :grupo_id",
                        "select count(*) qtde from v$org_grupo g where g.grupo_id = :grupo_id",
                        "select count(*) qtde from zgp.v$org_grupo g where g.grupo_id = " PXR_PG_INT("grupo_id"),
                        {"GRUPO_ID"}, {number("QTDE")}));
    // Every stored tab of a spreadsheet with its workbook, by year, month and cost centre.
    s.push_back(reading(
        "AdminAbas",
        "select ab.mes, ab.ano, ab.cod_centro_custo, ab.planilha_valores from zgp.v$planilha_abas ab where "
        "ab.planilha_id = :planilha_id order by ab.ano, ab.mes, ab.cod_centro_custo",
        "select ab.mes, ab.ano, ab.cod_centro_custo, ab.planilha_valores from v$planilha_abas ab where ab.planilha_id "
        "= :planilha_id order by ab.ano, ab.mes, ab.cod_centro_custo",
        "select ab.mes, ab.ano, ab.cod_centro_custo, ab.planilha_valores from zgp.v$planilha_abas ab where "
        "ab.planilha_id = " PXR_PG_INT("planilha_id") " order by ab.ano, ab.mes, ab.cod_centro_custo",
        {"PLANILHA_ID"}, {number("MES"), number("ANO"), number("COD_CENTRO_CUSTO"), blob("PLANILHA_VALORES")}));
    // The identifier a new spreadsheet gets.
    s.push_back(reading("AdminProximoId", "select nvl(max(pl.planilha_id), 0) + 1 proximo from zgp.v$planilha pl",
                        "select coalesce(max(pl.planilha_id), 0) + 1 proximo from v$planilha pl",
                        "select coalesce(max(pl.planilha_id), 0) + 1 proximo from zgp.v$planilha pl", {},
                        {number("PROXIMO")}));

    s.push_back(writing(
        "AdminInserePlanilha",
        "insert into v$planilha (planilha_id, diretorio_id, descricao, titulo, date_insert, date_update, "
        "planilha_valores, planilha_formulas) values (:planilha_id, null, :descricao, :titulo, strftime('%d/%m/%Y "
        "%H:%M:%S', 'now'), null, :planilha_valores, :planilha_formulas)",
        "insert into zgp.v$planilha (planilha_id, diretorio_id, descricao, titulo, date_insert, date_update, "
        "planilha_valores, planilha_formulas) values (" PXR_PG_INT("planilha_id") ", null, :descricao, :titulo, "
        "localtimestamp(0), null, :planilha_valores, :planilha_formulas)",
        {"PLANILHA_ID", "DESCRICAO", "TITULO", "PLANILHA_VALORES", "PLANILHA_FORMULAS"}));
    s.push_back(writing(
        "AdminAtualizaPlanilha",
        "update v$planilha set descricao = :descricao, titulo = :titulo, date_update = strftime('%d/%m/%Y %H:%M:%S', "
        "'now'), planilha_valores = :planilha_valores, planilha_formulas = :planilha_formulas where planilha_id = "
        ":planilha_id",
        "update zgp.v$planilha set descricao = :descricao, titulo = :titulo, date_update = localtimestamp(0), "
        "planilha_valores = :planilha_valores, planilha_formulas = :planilha_formulas where planilha_id = " PXR_PG_INT(
            "planilha_id"),
        {"DESCRICAO", "TITULO", "PLANILHA_VALORES", "PLANILHA_FORMULAS", "PLANILHA_ID"}));
    s.push_back(writing("AdminApagaFiltros", "delete from planilha_filtro where planilha_id = :planilha_id",
                        "delete from zgp.planilha_filtro where planilha_id = " PXR_PG_INT("planilha_id"),
                        {"PLANILHA_ID"}));
    s.push_back(writing("AdminInsereFiltro",
                        "insert into planilha_filtro (planilha_id, filtro) values (:planilha_id, :filtro)",
                        "insert into zgp.planilha_filtro (planilha_id, filtro) values (" PXR_PG_INT(
                            "planilha_id") ", :filtro)",
                        {"PLANILHA_ID", "FILTRO"}));
    s.push_back(writing("AdminApagaGrupos", "delete from v$org_grupo_planilha where planilha_id = :planilha_id",
                        "delete from zgp.v$org_grupo_planilha where planilha_id = " PXR_PG_INT("planilha_id"),
                        {"PLANILHA_ID"}));
    s.push_back(writing("AdminInsereGrupo",
                        "insert into v$org_grupo_planilha (grupo_id, planilha_id) values (:grupo_id, :planilha_id)",
                        "insert into zgp.v$org_grupo_planilha (grupo_id, planilha_id) values (" PXR_PG_INT(
                            "grupo_id") ", " PXR_PG_INT("planilha_id") ")",
                        {"GRUPO_ID", "PLANILHA_ID"}));
    // A tab replaces the one stored for the same spreadsheet, month, year and cost centre.
    s.push_back(writing(
        "AdminGravaAba",
        "insert into v$planilha_abas (planilha_id, mes, ano, cod_centro_custo, planilha_valores) values "
        "(:planilha_id, :mes, :ano, :cod_centro_custo, :planilha_valores) on conflict (planilha_id, ano, mes, "
        "cod_centro_custo) do update set planilha_valores = excluded.planilha_valores",
        "insert into zgp.v$planilha_abas (planilha_id, mes, ano, cod_centro_custo, planilha_valores) values "
        "(" PXR_PG_INT("planilha_id") ", " PXR_PG_INT("mes") ", " PXR_PG_INT("ano") ", " PXR_PG_INT(
            "cod_centro_custo") ", :planilha_valores) on conflict (planilha_id, ano, mes, cod_centro_custo) do "
                                "update set planilha_valores = excluded.planilha_valores",
        {"PLANILHA_ID", "MES", "ANO", "COD_CENTRO_CUSTO", "PLANILHA_VALORES"}));
    return s;
}

#undef PXR_PG_INT

} // namespace

std::span<const StatementDef> adminStatementCatalogue()
{
    static const std::vector<StatementDef> catalogue = buildAdminCatalogue();
    return catalogue;
}

const StatementDef& adminStatement(std::string_view name)
{
    for (const StatementDef& def : adminStatementCatalogue())
        if (equalsIgnoreCase(def.name, name))
            return def;
    throw Error(msg::unknownStatement(name));
}

bool adminCanWrite(Dialect dialect)
{
    return dialect != Dialect::Oracle;
}

} // namespace pxr::db
