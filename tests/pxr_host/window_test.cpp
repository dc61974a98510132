// The host with the three real control libraries: logon, answers to requests, settings.

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <filesystem>

#include "connect_dialog.h"
#include "control_page.h"
#include "fixture.h"
#include "host_window.h"
#include "postings_dialog.h"
#include "pxr/com/registry.h"
#include "pxr/db/package.h"
#include "pxr/db/session.h"
#include "pxr/planilha_activex/type_library.h"

namespace pxr::host {
namespace {

QString demoDatabase() { return QString::fromStdString(test::demoDatabase().string()); }

struct Host {
    std::filesystem::path folder = test::scratchFolder();
    QString settingsFile = QString::fromStdString((folder / "pxr-host.ini").string());
    HostWindow window{HostSettings(settingsFile), demoDatabase()};
};

TEST(HostLogon, QuotesThePartsTheLogonTextWouldSplitAt) {
    struct Case {
        const char *user, *password, *database, *logon;
    } cases[] = {
        {"demo", "demo", "/tmp/demo.db", "demo/demo@\"/tmp/demo.db\""},
        {"demo", "a/b@c", "pxr", "demo/\"a/b@c\"@pxr"},
        {"ana@empresa", "x", "pxr", "\"ana@empresa\"/x@pxr"},
        {"demo", "", "pxr", "demo/@pxr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logonText(QString::fromUtf8(c.user), QString::fromUtf8(c.password), QString::fromUtf8(c.database)),
                  QString::fromUtf8(c.logon));
}

TEST(HostLogon, AWrongPasswordKeepsTheDialogAndARememberedLogonKeepsNoPassword) {
    Host host;
    ConnectDialog* dialog = host.window.makeConnectDialog();
    EXPECT_EQ(dialog->database(), demoDatabase());  // the demo database by default
    dialog->setUser(QStringLiteral("demo"));
    dialog->setPassword(QStringLiteral("errada"));
    dialog->show();
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->password().isEmpty());
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("error"));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isHidden());
    EXPECT_FALSE(error->text().isEmpty());
    EXPECT_FALSE(host.window.isConnected());

    dialog->setPassword(QStringLiteral("demo"));
    dialog->setRemember(true);
    dialog->accept();
    EXPECT_TRUE(host.window.isConnected());
    QFile settings(host.settingsFile);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray saved = settings.readAll();
    EXPECT_TRUE(saved.contains("user=demo"));
    EXPECT_TRUE(saved.contains(test::demoDatabase().filename().string().c_str()));
    // The demo user's password is its name: only the user key may hold that text.
    const QSettings parsed(host.settingsFile, QSettings::IniFormat);
    for (const QString& key : parsed.allKeys()) {
        if (key != QStringLiteral("logon/user")) {
            EXPECT_NE(parsed.value(key).toString(), QStringLiteral("demo")) << key.toStdString();
        }
    }
    EXPECT_FALSE(saved.toLower().contains("senha") || saved.toLower().contains("password"));
    EXPECT_EQ(settings.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // The next dialog starts from what was saved.
    ConnectDialog* next = host.window.makeConnectDialog();
    EXPECT_EQ(next->user(), QStringLiteral("demo"));
    EXPECT_EQ(next->database(), demoDatabase());
}

TEST(HostRequestsAnswered, FormationGoesToTheCellDetailControl) {
    Host host;
    ASSERT_TRUE(host.window.logOn(QString::fromStdString(test::demoLogon())).isEmpty());
    host.window.answerPlanilhaRequest(QStringLiteral("FORMULA=PLANILHA&PARAMETROS=102;2008;101,103"));
    EXPECT_EQ(host.window.currentPage(), Page::Detalhe);
    QWidget* detail = host.window.page(Page::Detalhe).controlWidget();
    ASSERT_TRUE(detail);
    auto* tabs = detail->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(host.window.lastAnswer(), nullptr);
}

TEST(HostRequestsAnswered, EachRequestGetsItsAnswer) {
    Host host;
    // Before any logon the cell-detail control's put fails; the host shows its text.
    host.window.answerPlanilhaRequest(QStringLiteral("FORMULA=PLANILHA&PARAMETROS=102;2008;101"));
    auto* failed = qobject_cast<QMessageBox*>(host.window.lastAnswer());
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->text().isEmpty());

    ASSERT_TRUE(host.window.logOn(QString::fromStdString(test::demoLogon())).isEmpty());
    host.window.answerPlanilhaRequest(QStringLiteral("FORMULA=REALIZADO&MES=3&ANO=2008&CONTAS=3.1.01&CCUSTO=103"));
    auto* postings = qobject_cast<PostingsDialog*>(host.window.lastAnswer());
    ASSERT_TRUE(postings);
    auto session = db::Session::create();
    session->connect(test::demoLogon());
    db::Package package(session);
    const std::vector<std::string> parameters{"P_CONTA", "3.1.01", "P_MES", "3", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "103"};
    EXPECT_NEAR(postings->total(), package.callNumberFunction("FNC_REALIZADO_CCUSTO", parameters).value_or(0), 1e-6);
    EXPECT_TRUE(postings->selectionText().startsWith(QStringLiteral("Data\tConta\tCentro de custo\tHistórico\tDocumento\tValor\n")));

    host.window.answerPlanilhaRequest(
        QStringLiteral("FORMULA=RECEITA&COD_CENTRO_CUSTO=103&MES=3&ANO=2008&MODALIDADE=Varejo&TIPO_VENDA=À vista"));
    auto* revenue = qobject_cast<QMessageBox*>(host.window.lastAnswer());
    ASSERT_TRUE(revenue);
    EXPECT_TRUE(revenue->text().contains(QStringLiteral("Modalidade: Varejo")));
    EXPECT_TRUE(revenue->text().contains(QStringLiteral("Tipo de venda: À vista")));

    host.window.answerPlanilhaRequest(QStringLiteral("FORMULA=SALDO&X=1"));
    auto* unknown = qobject_cast<QMessageBox*>(host.window.lastAnswer());
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->text().contains(QStringLiteral("FORMULA=SALDO&X=1")));

    // The earlier control's request: one ledger call gives the postings list, anything else
    // shows the formula and its values.
    host.window.answerConsultaRequest(QStringLiteral("=RealizadoCcusto(B2;C2;2008;103)"), QStringLiteral("B2=3.1.01;C2=3;"));
    auto* earlier = qobject_cast<PostingsDialog*>(host.window.lastAnswer());
    ASSERT_TRUE(earlier);
    EXPECT_NEAR(earlier->total(), postings->total(), 1e-6);
    host.window.answerConsultaRequest(QStringLiteral("=SOMA(B2:B4)"), QStringLiteral("B2=1;B3=2;"));
    auto* plain = qobject_cast<QMessageBox*>(host.window.lastAnswer());
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->text().contains(QStringLiteral("=SOMA(B2:B4)")));
    EXPECT_TRUE(plain->text().contains(QStringLiteral("B3 = 2")));
}

TEST(HostControls, FoundByProgrammaticIdOrShownAsUnavailable) {
    const std::string built = PXR_PLANILHA_LIBRARY;
    const std::string progId = planilha_activex::typeLibrary().progId();
    EXPECT_EQ(locateLibrary(progId, "/nowhere/lib.so", built), built);
    EXPECT_EQ(locateLibrary(progId, "/nowhere/lib.so", "/nowhere/either.so"), "");

    com::Registry registry;
    const std::filesystem::path copy = test::scratchFolder() / "libPXR_Planilha_ActiveX.so";
    std::filesystem::copy_file(built, copy);
    const std::string clsid = "{00000000-0000-0000-0000-000000000001}";
    registry.setValue("Software\\Classes\\" + progId + "\\CLSID", "", clsid);
    registry.setValue("Software\\Classes\\CLSID\\" + clsid + "\\InprocServer32", "", copy.string());
    registry.save();
    EXPECT_EQ(locateLibrary(progId, "/nowhere/lib.so", built), copy.string());
    registry.removeKey("Software\\Classes\\" + progId);
    registry.save();

    ControlKind missing{&planilha_activex::typeLibrary(), QStringLiteral("Planilha"), "/nowhere/libNone.so", 1, 2};
    ControlPage page(missing);
    EXPECT_FALSE(page.available());
    auto* message = page.findChild<QLabel*>(QStringLiteral("unavailable"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->text().contains(QStringLiteral("libNone.so")));
    EXPECT_FALSE(page.connectTo(QStringLiteral("demo/demo@x")).isEmpty());
}

}  // namespace
}  // namespace pxr::host
