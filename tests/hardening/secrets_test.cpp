// A password never travels further than the logon: not into an error message, an exception
// text, the control's error information or the registry file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../planilha_activex/fixture.h"
#include "pxr/com/registry.h"
#include "pxr/db/error.h"
#include "pxr/db/session.h"

namespace pxr::planilha_activex::test {
namespace {

constexpr const char* kSecret = "Segr3do-Unico";

TEST(Secrets, APasswordIsInNoMessage) {
    const std::string database = testDatabasePath().string();
    const std::string logons[] = {
        std::string("demo/") + kSecret + "@" + database,                    // wrong password
        std::string("ninguem/") + kSecret + "@" + database,                 // unknown user
        std::string("demo/") + kSecret + "@/nao/existe.db",                  // no such file
        std::string("demo/") + kSecret + "@odbc:DSN=pxr_nao_existe",        // no such data source
        std::string("demo/\"") + kSecret + "@x\"@" + database,              // quoted, with "@"
    };
    for (const std::string& logon : logons) {
        SCOPED_TRACE(logon);
        auto session = db::Session::create();
        try {
            session->connect(logon);
            ADD_FAILURE() << "logged on";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).find(kSecret), std::string::npos) << e.what();
        }

        ControlUnderTest t;
        EXPECT_NE(t.connect(logon), com::S_OK);
        const std::u16string description = t.dispatch().lastErrorInfo().description;
        EXPECT_EQ(std::string(description.begin(), description.end()).find(kSecret), std::string::npos);
        for (const QString& message : t.dialogs.messages) EXPECT_FALSE(message.contains(QString::fromLatin1(kSecret)));
    }
    // Registering the controls writes library paths and names, never a logon.
    std::ifstream registry(com::Registry::defaultPath());
    std::stringstream text;
    text << registry.rdbuf();
    EXPECT_EQ(text.str().find(kSecret), std::string::npos);
}

}  // namespace
}  // namespace pxr::planilha_activex::test
