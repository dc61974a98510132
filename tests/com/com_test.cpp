#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "pxr/com/host.h"
#include "pxr/com/registry.h"

// LeakSanitizer (GCC 12's) dies at exit walking the thread-local memory that a library loaded
// and unloaded again leaves behind, instead of checking; this program's check skips
// thread-local memory. Only sanitizer builds read this hook.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

namespace pxr::com {
namespace {

const Guid kClsid = guidOf("{44444444-5555-6666-7777-888888888888}");

class RecordingSink final : public EventSink {
public:
    std::vector<DispId> calls;
    std::int16_t replaceKeyWith = -1;
    HResult result = S_OK;
    HResult invoke(DispId dispid, std::span<Variant> args) override {
        calls.push_back(dispid);
        if (dispid == 11 && replaceKeyWith >= 0) *args[0].toI2Ref() = replaceKeyWith;
        return result;
    }
};

class HostSurface : public ::testing::Test {
protected:
    void SetUp() override {
        registryPath = std::filesystem::temp_directory_path() / ("pxr-registry-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(registryPath);
        setenv("PXR_REGISTRY", registryPath.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove(registryPath); }
    std::filesystem::path registryPath;
    LoadedLibrary library{TEST_CONTROL_LIBRARY};
};

TEST_F(HostSurface, PropertiesByDispatchId) {
    auto control = library.create(kClsid);
    Dispatcher& d = control->dispatch();
    struct Case {
        DispId dispid;
        Variant put;
        Variant expected;
    };
    const Case cases[] = {
        {1, Variant::boolean(false), Variant::boolean(false)},
        {1, Variant::i4(5), Variant::boolean(true)},  // converted as automation converts
        {-518, Variant::bstr(u"Orçamento"), Variant::bstr(u"Orçamento")},
        {-501, Variant::color(0x00FF00), Variant::color(0x00FF00)},
        {15, Variant::i2(-11), Variant::i2(-11)},
        {16, Variant::i4(1), Variant::i4(1)},
        {20, Variant::i4(2024), Variant::i4(2024)},
        {20, Variant::r8(41.6), Variant::i4(42)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dispid);
        ASSERT_EQ(d.put(c.dispid, c.put), S_OK);
        Variant v;
        ASSERT_EQ(d.get(c.dispid, v), S_OK);
        EXPECT_EQ(v, c.expected);
    }
    DispId id = 0;
    EXPECT_EQ(d.idOfName(u"P_PLANILHA_ID", id), S_OK);
    EXPECT_EQ(id, 20);
    EXPECT_EQ(d.idOfName(u"Nada", id), DISP_E_UNKNOWNNAME);
}

TEST_F(HostSurface, FailuresBecomeResultsWithErrorInformation) {
    auto control = library.create(kClsid);
    Dispatcher& d = control->dispatch();
    EXPECT_EQ(d.put(30, Variant::bstr(u"x")), E_UNEXPECTED);
    // The library's own error information, read through the control as a host reads it.
    EXPECT_EQ(d.lastErrorInfo().description, u"ORA-12154: TNS:could not resolve the connect identifier specified");
    EXPECT_EQ(d.lastErrorInfo().source, u"PXR_Teste.Teste");
    EXPECT_TRUE(errorInfo().description.empty());  // the host's own module knows nothing of it
    Variant v;
    EXPECT_EQ(d.get(20, v), S_OK);
    EXPECT_TRUE(d.lastErrorInfo().description.empty());

    EXPECT_EQ(d.put(9, Variant::boolean(true)), DISP_E_MEMBERNOTFOUND);   // read-only
    EXPECT_EQ(d.get(99, v), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(d.put(-518, Variant::i4(1)), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(d.put(15, Variant::i4(100000)), DISP_E_TYPEMISMATCH);     // out of a 16-bit range
    std::vector<Variant> none;
    EXPECT_EQ(d.invoke(40, MemberKind::Method, none), DISP_E_BADPARAMCOUNT);
}

TEST_F(HostSurface, FontStaysLinkedToTheForm) {
    auto control = library.create(kClsid);
    Variant v;
    ASSERT_EQ(control->dispatch().get(-512, v), S_OK);
    auto font = v.toFont();
    FontDesc desc = font->font();
    desc.bold = true;
    desc.size = 12;
    font->setFont(desc);
    Variant again;
    control->dispatch().get(-512, again);
    EXPECT_EQ(again.toFont()->font(), desc);
    EXPECT_EQ(control->dispatch().invoke(-512, MemberKind::PropertyPutRef, std::span(&v, 1)), S_OK);
}

TEST_F(HostSurface, EventsReachTheSink) {
    auto control = library.create(kClsid);
    std::int16_t key = 65;
    Variant arg = Variant::i2(key);
    Variant result;
    // No sink: events go nowhere and nothing fails.
    ASSERT_EQ(control->dispatch().invoke(40, MemberKind::Method, std::span(&arg, 1), &result), S_OK);
    EXPECT_EQ(result.toI2(), 65);

    auto sink = std::make_shared<RecordingSink>();
    control->events().connect(sink);
    control->events().connect(sink);  // OnCreate only on the first connection
    EXPECT_EQ(sink->calls, (std::vector<DispId>{3}));
    sink->replaceKeyWith = 0;  // the host swallows the key
    ASSERT_EQ(control->dispatch().invoke(40, MemberKind::Method, std::span(&arg, 1), &result), S_OK);
    EXPECT_EQ(result.toI2(), 0);
    EXPECT_EQ(sink->calls, (std::vector<DispId>{3, 11, 4}));

    sink->result = E_FAIL;  // a failing sink reaches the raising code
    sink->replaceKeyWith = -1;
    EXPECT_EQ(control->dispatch().invoke(40, MemberKind::Method, std::span(&arg, 1), &result), E_FAIL);
}

TEST_F(HostSurface, RegistrationWritesAndRemovesTheEntries) {
    ASSERT_EQ(library.registerServer(), S_OK);
    Registry registry(registryPath.string());
    const std::string key = "Software\\Classes\\CLSID\\" + kClsid.toString();
    EXPECT_EQ(registry.value(key), "Teste Control");
    EXPECT_EQ(registry.value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(registry.value(key + "\\MiscStatus\\1"), "73728");
    EXPECT_EQ(registry.value(key + "\\ProgID"), "PXR_Teste.Teste");
    EXPECT_EQ(registry.value(key + "\\TypeLib"), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_TRUE(registry.hasKey(key + "\\Control"));
    // Only its owner may read or change the file, and no temporary file is left beside it.
    EXPECT_EQ(std::filesystem::status(registryPath).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(std::filesystem::exists(registryPath.string() + ".tmp"));
    const auto path = registry.serverPath("PXR_Teste.Teste");
    ASSERT_TRUE(path);
    EXPECT_NE(path->find("test_control"), std::string::npos);
    EXPECT_EQ(registry.serverPath(kClsid.toString()), path);
    // A host finds the library through the registry and creates the control from there.
    LoadedLibrary found(*path);
    EXPECT_NE(found.create(kClsid), nullptr);

    ASSERT_EQ(library.unregisterServer(), S_OK);
    Registry after(registryPath.string());
    EXPECT_FALSE(after.hasKey(key));
    EXPECT_FALSE(after.serverPath("PXR_Teste.Teste"));
}

TEST_F(HostSurface, FactoryRefusesOtherClassesAndCountsObjects) {
    ClassFactory* factory = nullptr;
    EXPECT_EQ(library.getClassFactory(guidOf("{00000000-0000-0000-0000-000000000001}"), &factory), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(library.canUnloadNow(), S_OK);
    {
        auto control = library.create(kClsid);
        EXPECT_EQ(library.canUnloadNow(), S_FALSE);
    }
    EXPECT_EQ(library.canUnloadNow(), S_OK);
    EXPECT_THROW(LoadedLibrary("/nonexistent/libnada.so"), ComError);
}

TEST(Guids, ParseAndPrint) {
    const auto g = Guid::parse("{3cdf6606-0c43-4302-8708-8353914bcab1}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->toString(), "{3CDF6606-0C43-4302-8708-8353914BCAB1}");
    EXPECT_EQ(Guid::parse("3CDF6606-0C43-4302-8708-8353914BCAB1"), g);
    for (const char* bad : {"", "{3CDF6606-0C43-4302-8708-8353914BCAB}", "{3CDF6606X0C43-4302-8708-8353914BCAB1}",
                            "{3CDF6606-0C43-4302-8708-8353914BCAG1}"})
        EXPECT_FALSE(Guid::parse(bad)) << bad;
}

TEST(Strings, WideConversionsRoundTrip) {
    for (const char* s : {"", "abc", "Orçamento já", "€ 𝄞"}) EXPECT_EQ(fromWide(toWide(s)), s);
    EXPECT_EQ(toWide("ç"), u"ç");
}

}  // namespace
}  // namespace pxr::com
