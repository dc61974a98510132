// Feeds arbitrary texts, bound as variables, to the SQL functions that the
// contract database registers on every connection, and to a package routine.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "pxr/db/contract_database.h"
#include "pxr/db/error.h"
#include "pxr/db/package.h"
#include "pxr/db/session.h"
#include "scratch_database.h"
#include "pxr/db/statement.h"

namespace {

struct Target {
    pxr::fuzz::ScratchDatabase file{"pxr-fuzz-db"};
    std::shared_ptr<pxr::db::Session> session = pxr::db::Session::create();
    pxr::db::Query query{pxr::db::StatementDef{
        pxr::db::Control::Planilha, "Fuzz", pxr::db::StatementKind::Query, "",
        "select fnc_get_referencia_formula(:t), to_date(:t), fnc_get_coluna_index(:t), verifica_lista(:t, :t),"
        " lpad(:t, 9, 'x'), translate(:t, 'AB0', 'z'), (select count(*) from json_each(fnc_get_referencia_formula(:t)))",
        {"T"}, {}}};
    pxr::db::Package package;

    Target()
    {
        {
            auto db = pxr::db::ContractDatabase::create(file.path());
            db.addUser("F", "f", pxr::db::HashCost::Fast);
        }
        session->connect("f/f@" + file.path().string());
        query.setSession(session);
        package.setSession(session);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Target target;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        target.query.setVariable("T", text);
        target.query.open();
    } catch (const pxr::db::Error&) {
    }
    try {
        const std::vector<std::string> args = {"P_CONTA", text, "P_MES", text, "P_ANO", text, "P_COD_CENTRO_CUSTO", text};
        target.package.callNumberFunction("FNC_REALIZADO_CCUSTO", args);
    } catch (const pxr::db::Error&) {
    }
    return 0;
}
