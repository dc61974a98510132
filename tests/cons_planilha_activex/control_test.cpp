// The cell-detail control as a host sees it: the library loaded, the control created by its
// class factory, its two properties put by dispatch id, its pages read from the book's view
// and tab bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTableView>
#include <filesystem>
#include <unistd.h>

#include "pxr/com/host.h"
#include "pxr/com/registry.h"
#include "pxr/cons_planilha_activex/type_library.h"
#include "tab_database.h"

namespace pxr::cons_planilha_activex::test {
namespace {

using com::Variant;

const com::Guid kClsid = com::guidOf("{B3A0EAF1-DB04-4A12-8D1D-94A087F6D49E}");
constexpr const char* kProgId = "PXR_Cons_Planilha_ActiveX.PXR_Cons_PlanilhaX";

const com::LoadedLibrary& library() {
    static const com::LoadedLibrary lib(PXR_CONS_PLANILHA_LIBRARY);
    return lib;
}

struct Sink final : com::EventSink {
    std::vector<com::DispId> calls;
    com::HResult invoke(com::DispId id, std::span<Variant>) override {
        calls.push_back(id);
        return com::S_OK;
    }
};

std::u16string wide(const std::string& s) { return QString::fromStdString(s).toStdU16String(); }

class Control : public ::testing::Test {
protected:
    void SetUp() override {
        control = library().create(kClsid);
        form = static_cast<QWidget*>(control->widget());
        form->resize(750, 550);
    }
    com::Dispatcher& d() { return control->dispatch(); }
    QString text(com::DispId id) {
        Variant v;
        EXPECT_EQ(d().get(id, v), com::S_OK);
        return QString::fromStdU16String(v.toBStr());
    }
    std::string error() { return com::fromWide(d().lastErrorInfo().description); }
    com::HResult logon(const std::string& logon) { return d().put(dispid::p_string_conexao, Variant::bstr(wide(logon))); }
    com::HResult parametro(const std::string& text) { return d().put(dispid::p_parametro, Variant::bstr(wide(text))); }

    QTabBar* tabs() { return form->findChild<QTabBar*>(); }
    QTableView* view() { return form->findChild<QTableView*>(); }
    QStringList captions() {
        QStringList all;
        for (int i = 0; i < tabs()->count(); ++i) all << tabs()->tabText(i);
        return all;
    }
    void showPage(int index) {
        tabs()->setCurrentIndex(index);
        QApplication::processEvents();
    }
    QString shown(int col, int row) { return view()->model()->index(row, col).data(Qt::DisplayRole).toString(); }

    std::unique_ptr<com::Control> control;
    QWidget* form = nullptr;
};

TEST_F(Control, SurfaceRegistryAndIdl) {
    for (com::DispId id : {dispid::p_string_conexao, dispid::p_parametro}) EXPECT_EQ(text(id), QString()) << id;
    struct Named {
        const char16_t* name;
        com::DispId id;
    };
    for (const Named& n : {Named{u"Visible", 1}, Named{u"HelpKeyword", 17}, Named{u"p_string_conexao", 18},
                           Named{u"p_parametro", 19}}) {
        com::DispId id = 0;
        EXPECT_EQ(d().idOfName(n.name, id), com::S_OK);
        EXPECT_EQ(id, n.id);
    }

    // The header as laid out, the book below it with one empty sheet.
    const std::pair<const char*, const char*> labels[] = {
        {"LabelTitulo", "Planilha"},
        {"LabelQual", "Abaixo está sendo exibida a planilha referente aos valores da célula que você clicou."}};
    for (const auto& [name, caption] : labels)
        EXPECT_EQ(form->findChild<QLabel*>(QString::fromLatin1(name))->text(), QString::fromUtf8(caption));
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("LabelTitulo"))->font().bold());
    EXPECT_FALSE(form->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
    EXPECT_EQ(tabs()->count(), 1);

    // Events: OnCreate on the first connection, EventoGenerico never.
    auto sink = std::make_shared<Sink>();
    control->events().connect(sink);
    EXPECT_EQ(std::count(sink->calls.begin(), sink->calls.end(), dispid::EventoGenerico), 0);

    const auto registryPath = std::filesystem::temp_directory_path() / ("pxr-cons-registry-" + std::to_string(::getpid()));
    setenv("PXR_REGISTRY", registryPath.c_str(), 1);
    ASSERT_EQ(library().registerServer(), com::S_OK);
    com::Registry registry(registryPath.string());
    const std::string key = "Software\\Classes\\CLSID\\" + kClsid.toString();
    EXPECT_EQ(registry.value(key), "PXR_Cons_PlanilhaX Control");
    EXPECT_EQ(registry.value(key + "\\ProgID"), kProgId);
    EXPECT_EQ(registry.value(key + "\\MiscStatus\\1"), "73728");
    EXPECT_EQ(registry.value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(registry.serverPath(kProgId), std::filesystem::canonical(PXR_CONS_PLANILHA_LIBRARY).string());
    EXPECT_EQ(library().unregisterServer(), com::S_OK);
    std::filesystem::remove(registryPath);
    unsetenv("PXR_REGISTRY");

    const std::string idl = com::printIdl(typeLibrary());
    for (const char* part : {"helpstring(\"PXR_Cons_Planilha_ActiveX Library\")", "TxHelpType", "EventoGenerico",
                             "p_parametro", "IPXR_Cons_PlanilhaXEvents"})
        EXPECT_NE(idl.find(part), std::string::npos) << part;
}

TEST_F(Control, PagesOfAYearAndItsCostCentresInCodeOrder) {
    ASSERT_EQ(logon(demoLogon()), com::S_OK) << error();
    ASSERT_EQ(parametro("51;2008;101,102,103"), com::S_OK) << error();
    EXPECT_EQ(text(dispid::p_parametro), QStringLiteral("51;2008;101,102,103"));
    // Two tabs share a caption and each page keeps it; the second sheet of 102 is left out.
    EXPECT_EQ(captions(), (QStringList{"Centro", "Dois", "Centro"}));

    const QString figures[] = {QStringLiteral("101,00"), QStringLiteral("102,00"), QStringLiteral("103,00")};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        showPage(page);
        EXPECT_EQ(shown(0, 0), figures[page]);
        // The stored result of a function unknown here, never evaluated.
        EXPECT_EQ(shown(1, 0), QStringLiteral("7"));
        EXPECT_EQ(shown(0, 2), QStringLiteral("Mescla"));
        EXPECT_EQ(view()->columnSpan(2, 0), 2);
        EXPECT_GT(view()->columnWidth(0), view()->columnWidth(1));
        EXPECT_TRUE(view()->isColumnHidden(3));
        EXPECT_GT(view()->rowHeight(1), view()->rowHeight(0));
    }

    // The same text again builds the pages again from the database.
    ASSERT_EQ(parametro("51;2008;101,102,103"), com::S_OK) << error();
    EXPECT_EQ(captions(), (QStringList{"Centro", "Dois", "Centro"}));
    ASSERT_EQ(parametro("51;2007;101"), com::S_OK) << error();
    EXPECT_EQ(captions(), (QStringList{"Antigo"}));
}

TEST_F(Control, TextsThatFindNoTabLeaveTheBookAsItWas) {
    ASSERT_EQ(logon(demoLogon()), com::S_OK) << error();
    ASSERT_EQ(parametro("51;2008;201"), com::S_OK) << error();
    for (const char* given : {"51;2008", "51", "", " 51;2008;201", "51;2009;201", "51;2008;999"}) {
        SCOPED_TRACE(given);
        EXPECT_EQ(parametro(given), com::S_OK) << error();
        EXPECT_EQ(text(dispid::p_parametro), QString::fromUtf8(given));
        EXPECT_EQ(captions(), (QStringList{"Vendas"}));
    }
}

TEST_F(Control, FailuresKeepTheTextAndWhatTheBookShows) {
    const QStringList fresh = captions();
    // Before any connection: no session.
    EXPECT_NE(parametro("51;2008;101"), com::S_OK);
    EXPECT_FALSE(error().empty());
    EXPECT_EQ(text(dispid::p_parametro), QStringLiteral("51;2008;101"));
    EXPECT_EQ(captions(), fresh);

    // A wrong password fails and the statements keep the session they had.
    ASSERT_EQ(logon(demoLogon()), com::S_OK) << error();
    const std::string wrong = pxr::test::logonFor(tabDatabasePath(), "demo", "errada");
    EXPECT_NE(logon(wrong), com::S_OK);
    EXPECT_FALSE(error().empty());
    EXPECT_EQ(text(dispid::p_string_conexao).toStdString(), wrong);
    ASSERT_EQ(parametro("51;2008;201"), com::S_OK) << error();
    EXPECT_EQ(captions(), (QStringList{"Vendas"}));

    // A tab that does not read: the put fails, the page before it stays, the book is not
    // left frozen and takes the next text.
    EXPECT_NE(parametro("52;2008;101,102,103"), com::S_OK);
    EXPECT_FALSE(error().empty());
    EXPECT_EQ(captions(), (QStringList{"Um"}));
    EXPECT_TRUE(view()->updatesEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(parametro("51;2008;102"), com::S_OK) << error();
    EXPECT_EQ(captions(), (QStringList{"Dois"}));
    EXPECT_EQ(shown(0, 0), QStringLiteral("102,00"));
}

}  // namespace
}  // namespace pxr::cons_planilha_activex::test
