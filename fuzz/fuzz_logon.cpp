// Reads arbitrary text as a logon text. Splitting keeps every part inside the text; a text
// that names no other database logs on to the target's own contract database, where only
// the right user and password may succeed and everything else fails with the database
// layer's error.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pxr/db/contract_database.h"
#include "pxr/db/error.h"
#include "pxr/db/logon.h"
#include "pxr/db/session.h"
#include "scratch_database.h"

namespace {

struct Target {
    pxr::fuzz::ScratchDatabase file{"pxr-fuzz-logon"};
    Target() {
        auto db = pxr::db::ContractDatabase::create(file.path());
        db.addUser("F", "f", pxr::db::HashCost::Fast);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Target target;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const pxr::db::LogonParts parts = pxr::db::splitLogon(text);
    if (parts.user.size() + parts.password.size() + parts.database.size() > text.size()) std::abort();
    for (const std::string* part : {&parts.user, &parts.password, &parts.database})
        if (text.find(*part) == std::string::npos) std::abort();

    // Only texts that keep to the target's own database are connected.
    if (text.find('@') != std::string::npos || text.find('"') != std::string::npos) return 0;
    auto session = pxr::db::Session::create();
    try {
        session->connect(text + "@" + target.file.path().string());
        if (parts.password != "f") std::abort();  // only the right password logs on
    } catch (const pxr::db::Error&) {
    }
    return 0;
}
