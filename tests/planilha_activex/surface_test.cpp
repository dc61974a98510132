// The control as a host meets it: the library loaded, the control made by its class factory,
// properties and events by dispatch id.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>
#include <QTest>

#include "fixture.h"
#include "pxr/com/host.h"
#include "pxr/com/registry.h"
#include "pxr/planilha_activex/type_library.h"

namespace pxr::planilha_activex::test {
namespace {

using com::Variant;

const com::LoadedLibrary& library() {
    static const com::LoadedLibrary loaded(PLANILHA_LIBRARY);
    return loaded;
}

std::unique_ptr<com::Control> createControl() { return library().create(typeLibrary().coclass.clsid); }

Variant get(com::Control& control, com::DispId id) {
    Variant v;
    EXPECT_EQ(control.dispatch().get(id, v), com::S_OK);
    return v;
}

std::u16string wide(const std::string& s) { return com::toWide(s); }

TEST(PlanilhaSurface, FreshControlAndPFormula) {
    auto control = createControl();
    EXPECT_EQ(get(*control, dispid::p_planilha_id), Variant::i4(0));
    for (com::DispId id : {dispid::p_string_conexao, dispid::p_formula, dispid::p_referencia})
        EXPECT_EQ(get(*control, id), Variant::bstr(u"")) << id;
    EXPECT_EQ(get(*control, -518), Variant::bstr(u"PXR_Planilha"));

    ASSERT_EQ(control->dispatch().put(dispid::p_formula, Variant::bstr(u"=RealizadoCcusto(B3;1;2008;A3)")), com::S_OK);
    EXPECT_EQ(get(*control, dispid::p_formula), Variant::bstr(u"=RealizadoCcusto(B3;1;2008;A3)"));
    EXPECT_EQ(get(*control, dispid::p_planilha_id), Variant::i4(0));
    EXPECT_EQ(get(*control, dispid::p_string_conexao), Variant::bstr(u""));
    EXPECT_EQ(get(*control, dispid::p_referencia), Variant::bstr(u""));
    EXPECT_EQ(get(*control, -518), Variant::bstr(u"PXR_Planilha"));
}

TEST(PlanilhaSurface, RegistrationNamesTheLibrary) {
    const std::string file = (std::filesystem::temp_directory_path() / "pxr-planilha-activex-registry.json").string();
    std::filesystem::remove(file);
    qputenv("PXR_REGISTRY", QByteArray::fromStdString(file));
    ASSERT_EQ(library().registerServer(), com::S_OK);
    EXPECT_EQ(com::Registry(file).serverPath("PXR_Planilha_ActiveX.PXR_Planilha"),
              std::filesystem::canonical(PLANILHA_LIBRARY).string());
    ASSERT_EQ(library().unregisterServer(), com::S_OK);
    EXPECT_EQ(com::Registry(file).serverPath("PXR_Planilha_ActiveX.PXR_Planilha"), std::nullopt);
    qunsetenv("PXR_REGISTRY");
    std::filesystem::remove(file);
}

TEST(PlanilhaSurface, OnCreateOnceOnTheFirstSink) {
    auto control = createControl();
    auto sink = std::make_shared<RecordingSink>();
    control->events().connect(sink);
    control->events().connect(sink);
    EXPECT_EQ(sink->calls, std::vector<com::DispId>{3});
}

TEST(PlanilhaSurface, WrongPasswordFailsWithTheDatabaseMessage) {
    auto control = createControl();
    const std::string wrong = logon("errada");
    EXPECT_EQ(control->dispatch().put(dispid::p_string_conexao, Variant::bstr(wide(wrong))), com::E_UNEXPECTED);
    const std::string message = com::fromWide(control->dispatch().lastErrorInfo().description);
    // The contract file's own message, or the server's.
    const char* expected = testBackend() == TestBackend::Sqlite ? "usuário ou senha inválidos"
                                                                : "password authentication failed for user \"demo\"";
    EXPECT_NE(message.find(expected), std::string::npos) << message;
    EXPECT_EQ(get(*control, dispid::p_string_conexao), Variant::bstr(wide(wrong)));
}

// A logon without "@" reaches the database that PXR_DATABASE names, a file or a data source.
TEST(PlanilhaSurface, ALogonWithoutDatabaseUsesTheDefaultOne) {
    const std::string full = logon();
    qputenv("PXR_DATABASE", QByteArray::fromStdString(full.substr(full.find('@') + 1)));
    auto control = createControl();
    EXPECT_EQ(control->dispatch().put(dispid::p_string_conexao, Variant::bstr(u"demo/demo")), com::S_OK)
        << com::fromWide(control->dispatch().lastErrorInfo().description);
    EXPECT_EQ(control->dispatch().put(dispid::p_planilha_id, Variant::i4(kDre)), com::S_OK)
        << com::fromWide(control->dispatch().lastErrorInfo().description);
    qunsetenv("PXR_DATABASE");
}

TEST(PlanilhaSurface, OpeningBeforeConnectingFails) {
    auto control = createControl();
    EXPECT_EQ(control->dispatch().put(dispid::p_planilha_id, Variant::i4(kDre)), com::E_UNEXPECTED);
    EXPECT_FALSE(control->dispatch().lastErrorInfo().description.empty());
    EXPECT_EQ(get(*control, dispid::p_planilha_id), Variant::i4(kDre));
}

TEST(PlanilhaSurface, AKeyTheHostSwallowsNeverReachesTheControl) {
    struct Case {
        const char* id;
        std::int16_t replacement;
        QString expectedText;
    };
    const Case cases[] = {{"swallowed", 0, QStringLiteral("2008")}, {"passed on", -1, QStringLiteral("7")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto control = createControl();
        auto sink = std::make_shared<RecordingSink>();
        control->events().connect(sink);
        auto& d = control->dispatch();
        ASSERT_EQ(d.put(dispid::p_string_conexao, Variant::bstr(wide(logon()))), com::S_OK);
        ASSERT_EQ(d.put(dispid::p_planilha_id, Variant::i4(kOnlyYear)), com::S_OK);
        ASSERT_EQ(d.put(5, Variant::boolean(true)), com::S_OK);  // KeyPreview

        auto* form = static_cast<QWidget*>(control->widget());
        form->show();
        QApplication::setActiveWindow(form);
        auto* year = form->findChild<QSpinBox*>(QStringLiteral("cxSpinEditAno"));
        ASSERT_NE(year, nullptr);
        year->setValue(2008);
        year->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), year);
        year->selectAll();
        sink->keyReplacement = c.replacement;
        QTest::keyClick(year, Qt::Key_7);
        EXPECT_EQ(year->text(), c.expectedText);
        EXPECT_NE(std::find(sink->calls.begin(), sink->calls.end(), 11), sink->calls.end());
    }
}

}  // namespace
}  // namespace pxr::planilha_activex::test
