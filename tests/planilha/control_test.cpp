// The earlier control as a host sees it: the library loaded, the control created by its
// class factory, properties put by dispatch id, commands run by the user's actions, the
// modal dialogs answered as a person would.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <filesystem>
#include <unistd.h>

#include "database_fixture.h"
#include "pxr/com/host.h"
#include "pxr/com/registry.h"
#include "pxr/planilha/consulta_functions.h"
#include "pxr/planilha/type_library.h"
#include "pxr/sheet/xls/xls.h"
#include "scratch_folder.h"

namespace pxr::planilha::test {
namespace {

using com::Variant;

const com::Guid kClsid = com::guidOf("{67382A64-8348-4A8F-8017-FFFE894A9527}");

const com::LoadedLibrary& library() {
    static const com::LoadedLibrary lib(PXR_PLANILHA_LIBRARY);
    return lib;
}

struct Sink final : com::EventSink {
    std::vector<com::DispId> calls;
    std::function<void()> onMostrar;
    com::HResult invoke(com::DispId id, std::span<Variant>) override {
        calls.push_back(id);
        if (id == dispid::MostrarLancamentos && onMostrar) onMostrar();
        return com::S_OK;
    }
    int count(com::DispId id) const { return static_cast<int>(std::count(calls.begin(), calls.end(), id)); }
};

// Answers the modal dialogs in turn: message boxes with their first button unless told
// "Não", save dialogs with a file name or a cancel. Every text shown is kept.
class Person : public QObject {
public:
    Person() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start();
    }
    std::deque<QString> answers;  // a file name, "cancel", "Não"
    std::vector<QString> seen;    // message texts, and "save dialog"

private:
    void answer() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen.push_back(box->text());
            QAbstractButton* b = box->buttons().front();
            if (!answers.empty() && answers.front() == QStringLiteral("Não")) {
                answers.pop_front();
                b = box->button(QMessageBox::No);
            } else if (box->button(QMessageBox::Yes)) {
                b = box->button(QMessageBox::Yes);
            }
            b->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            seen.push_back(QStringLiteral("save dialog"));
            const QString a = answers.empty() ? QStringLiteral("cancel") : answers.front();
            if (!answers.empty()) answers.pop_front();
            if (a == QStringLiteral("cancel")) {
                dialog->reject();
            } else {
                dialog->selectFile(a);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        }
    }
    QTimer timer_;
};

class Control : public ::testing::Test {
protected:
    void SetUp() override {
        control = library().create(kClsid);
        form = static_cast<QWidget*>(control->widget());
        sink = std::make_shared<Sink>();
    }
    com::Dispatcher& d() { return control->dispatch(); }
    QString text(com::DispId id) {
        Variant v;
        EXPECT_EQ(d().get(id, v), com::S_OK);
        return QString::fromStdU16String(v.toBStr());
    }
    void connectTo(const std::string& user = "demo") {
        ASSERT_EQ(d().put(dispid::p_string_conexao, Variant::bstr(QString::fromStdString(demoLogon(user)).toStdU16String())),
                  com::S_OK);
    }
    com::HResult open(std::int32_t id) { return d().put(dispid::p_planilha_id, Variant::i4(id)); }
    void run(const char* action) { form->findChild<QAction*>(QString::fromLatin1(action))->trigger(); }
    QString caption() { return form->findChild<QGroupBox*>(QStringLiteral("cxGroupBoxPlanilha"))->title(); }
    QAbstractItemModel* model() { return form->findChild<QTableView*>()->model(); }
    // The text a cell shows, by A1 name.
    QString shown(int col, int row) { return model()->index(row, col).data(Qt::DisplayRole).toString(); }
    void type(int col, int row, const QString& t) { model()->setData(model()->index(row, col), t, Qt::EditRole); }
    void select(int col, int row) {
        QTableView* view = form->findChild<QTableView*>();
        view->setCurrentIndex(view->model()->index(row, col));
    }

    std::unique_ptr<com::Control> control;
    QWidget* form = nullptr;
    std::shared_ptr<Sink> sink;
    Person person;
};

TEST_F(Control, SurfaceOfAFreshControl) {
    const struct {
        com::DispId id;
        Variant expected;
    } fresh[] = {
        {dispid::p_string_conexao, Variant::bstr(u"")}, {dispid::p_planilha_id, Variant::i4(0)},
        {dispid::p_formula, Variant::bstr(u"")},        {dispid::p_referencia, Variant::bstr(u"")},
        {212, Variant::boolean(false)},                 {213, Variant::i4(0)},
    };
    for (const auto& f : fresh) {
        Variant v;
        ASSERT_EQ(d().get(f.id, v), com::S_OK) << f.id;
        EXPECT_EQ(v, f.expected) << f.id;
    }
    // ScreenSnap and SnapBuffer take puts and keep nothing; p_formula and p_referencia store.
    EXPECT_EQ(d().put(212, Variant::boolean(true)), com::S_OK);
    EXPECT_EQ(d().put(213, Variant::i4(99)), com::S_OK);
    Variant v;
    d().get(212, v);
    EXPECT_EQ(v, Variant::boolean(false));
    d().get(213, v);
    EXPECT_EQ(v, Variant::i4(0));
    d().put(dispid::p_formula, Variant::bstr(u"=A1"));
    EXPECT_EQ(text(dispid::p_formula), QStringLiteral("=A1"));
    com::DispId id = 0;
    EXPECT_EQ(d().idOfName(u"Cursor", id), com::DISP_E_UNKNOWNNAME);

    // OnCreate once, on the first connection; OnEvento01 never.
    control->events().connect(sink);
    control->events().connect(sink);
    EXPECT_EQ(sink->count(203), 1);
    EXPECT_EQ(sink->count(dispid::OnEvento01), 0);

    // The form as laid out: toolbar captions, group box, actions with their tips.
    const std::pair<const char*, const char*> buttons[] = {
        {"ToolButton1", "Recalcular"}, {"btn1", "Atualizar..."}, {"btn2", "Exportar..."}, {"ToolButton2", "Lançamentos..."}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(form->findChild<QToolButton*>(QString::fromLatin1(name))->text(), QString::fromUtf8(caption));
    EXPECT_EQ(form->findChild<QToolButton*>(QStringLiteral("btn1"))->menu()->actions().size(), 2);
    EXPECT_EQ(caption(), QStringLiteral("Planilha"));
    EXPECT_FALSE(form->findChild<QTableView*>()->isHidden());
    for (QAction* a : form->findChildren<QAction*>())
        if (a->objectName().startsWith(QStringLiteral("act"))) {
            EXPECT_TRUE(a->isEnabled() && a->isVisible());
        }
}

TEST_F(Control, RegistryEntriesAndIdl) {
    const auto registryPath = std::filesystem::temp_directory_path() / ("pxr-consulta-registry-" + std::to_string(::getpid()));
    setenv("PXR_REGISTRY", registryPath.c_str(), 1);
    ASSERT_EQ(library().registerServer(), com::S_OK);
    com::Registry registry(registryPath.string());
    const std::string key = "Software\\Classes\\CLSID\\" + kClsid.toString();
    EXPECT_EQ(registry.value(key), "ActiveDemo Control");
    EXPECT_EQ(registry.value(key + "\\ProgID"), "DemoActiveX.ActiveDemo");
    EXPECT_EQ(registry.value(key + "\\MiscStatus\\1"), "73728");
    EXPECT_EQ(registry.value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(registry.serverPath("DemoActiveX.ActiveDemo"), std::filesystem::canonical(PXR_PLANILHA_LIBRARY).string());
    EXPECT_EQ(library().unregisterServer(), com::S_OK);
    std::filesystem::remove(registryPath);
    unsetenv("PXR_REGISTRY");

    const std::string idl = com::printIdl(typeLibrary());
    for (const char* part : {"helpstring(\"DemoActiveX Library\")", "TxMouseButton", "MostrarLancamentos", "p_referencia"})
        EXPECT_NE(idl.find(part), std::string::npos) << part;
    EXPECT_EQ(idl.find("TxHelpType"), std::string::npos);
}

TEST_F(Control, OpenAndRefreshShowTheirCaptionsAndTheStoredWorkbook) {
    connectTo();
    ASSERT_EQ(open(kDetalhe), com::S_OK);
    EXPECT_TRUE(person.seen.empty());
    EXPECT_EQ(caption(), QStringLiteral("Planilha Detalhe"));
    const QString figure = shown(4, 0);
    EXPECT_NE(figure, QStringLiteral("0,00"));
    EXPECT_EQ(shown(4, 1), QStringLiteral("104"));  // the stale sum recomputed at opening
    EXPECT_EQ(shown(6, 2), QStringLiteral("#NOME"));  // Concat is not a function here
    EXPECT_EQ(shown(5, 1), QStringLiteral("2"));  // a text cell is skipped in number mode

    struct Case {
        const char* action;
        QString sum;  // E2 after A1 typed as 5 and the stored workbook brought back
    };
    for (const Case& c : {Case{"actAtualizar", QStringLiteral("1")}, Case{"actAtualizarRecalcular", QStringLiteral("104")}}) {
        SCOPED_TRACE(c.action);
        type(0, 0, QStringLiteral("5"));
        type(4, 0, QStringLiteral("7"));
        EXPECT_EQ(shown(4, 1), QStringLiteral("6"));
        run(c.action);
        EXPECT_TRUE(person.seen.empty());
        EXPECT_EQ(caption(), QStringLiteral("Planilha: Detalhe"));
        EXPECT_EQ(shown(0, 0), QStringLiteral("103"));
        EXPECT_EQ(shown(4, 1), c.sum);
        if (std::string(c.action) == "actAtualizarRecalcular") {
            EXPECT_EQ(shown(4, 0), figure);
        }
    }
    // Recalcular computes the ledger figure again for another month.
    type(2, 0, QStringLiteral("4"));
    run("actRecalcularFormulas");
    EXPECT_TRUE(person.seen.empty());
    EXPECT_NE(shown(4, 0), figure);
    EXPECT_NE(shown(4, 0), QStringLiteral("0,00"));
}

TEST_F(Control, FailedOpeningsSayErroAoAbrirAndFail) {
    const struct {
        const char* id;
        bool connected;
        std::int32_t planilha;
    } cases[] = {{"no connection", false, kDetalhe},
                 {"no such spreadsheet", true, 4711},
                 {"corrupt image", true, kCorruptImage},
                 {"broken formula text", true, kBrokenFormulas}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SetUp();
        if (c.connected) connectTo();
        person.seen.clear();
        EXPECT_NE(open(c.planilha), com::S_OK);
        ASSERT_EQ(person.seen.size(), 1u);
        EXPECT_EQ(person.seen[0], QStringLiteral("Erro ao abrir."));
        Variant v;
        d().get(dispid::p_planilha_id, v);
        EXPECT_EQ(v, Variant::i4(c.planilha));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // A logon that fails fails the put and keeps the string; nothing is shown.
    SetUp();
    person.seen.clear();
    const std::u16string wrong =
        QString::fromStdString(pxr::test::logonFor(demoDatabasePath(), "demo", "errada")).toStdU16String();
    EXPECT_NE(d().put(dispid::p_string_conexao, Variant::bstr(wrong)), com::S_OK);
    EXPECT_EQ(text(dispid::p_string_conexao).toStdU16String(), wrong);
    EXPECT_TRUE(person.seen.empty());
    // A refresh before any connection says what is wrong and ends there.
    SetUp();
    person.seen.clear();
    run("actAtualizar");
    ASSERT_EQ(person.seen.size(), 1u);
    EXPECT_TRUE(person.seen[0].contains(QStringLiteral("sessão")));
}

TEST_F(Control, DrillDownPutsTheFormulaAndTheValuesItReads) {
    connectTo();
    ASSERT_EQ(open(kDetalhe), com::S_OK);
    control->events().connect(sink);
    QString formulaAtEvent;
    sink->onMostrar = [&] { formulaAtEvent = text(dispid::p_formula); };

    const struct {
        const char* id;
        int col, row;
        const char* formula;
        const char* referencia;
        bool raised;
    } cases[] = {
        {"four references", 4, 0, "=RealizadoCcusto(B1;C1;D1;A1)", "B1=5.1.01;C1=3;D1=2008;A1=103;", true},
        {"no reference", 6, 0, "=Area(0,125;1)", "", true},
        {"values holding ; and =", 5, 1, "=Area(F1;2)", "F1=x;y=z;", true},
        {"a plain value", 0, 0, "103", "", true},
        {"reference outside the sheet", 5, 2, "Area(IV1;IW1)", "IV1=;", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        person.seen.clear();
        const int before = sink->count(dispid::MostrarLancamentos);
        select(c.col, c.row);
        run("actVisualizarLancamentos");
        EXPECT_EQ(text(dispid::p_referencia), QString::fromUtf8(c.referencia));
        EXPECT_EQ(sink->count(dispid::MostrarLancamentos) - before, c.raised ? 1 : 0);
        if (c.raised) {
            EXPECT_TRUE(person.seen.empty());
            EXPECT_EQ(formulaAtEvent, QString::fromUtf8(c.formula));
        } else {
            ASSERT_EQ(person.seen.size(), 1u);
            EXPECT_TRUE(person.seen[0].contains(QStringLiteral("IW1"))) << person.seen[0].toStdString();
        }
    }
    // Without a sink both properties are filled and nothing else happens.
    control->events().disconnect();
    select(4, 0);
    run("actVisualizarLancamentos");
    EXPECT_EQ(text(dispid::p_formula), QStringLiteral("=RealizadoCcusto(B1;C1;D1;A1)"));
    EXPECT_EQ(text(dispid::p_referencia), QStringLiteral("B1=5.1.01;C1=3;D1=2008;A1=103;"));
}

TEST_F(Control, ExportWritesWhatTheUserSees) {
    connectTo();
    ASSERT_EQ(open(kDetalhe), com::S_OK);
    const pxr::test::ScratchFolder dir("pxr-consulta-export");
    const QString txt = QString::fromStdString((dir / "Resultado.txt").string());
    const auto xls = dir / "Resultado.xls";
    const QString warning = QStringLiteral(
        "Ao exportar a planilha para o Excel, as fórmulas personalizadas serão substituídas\r\n"
        "por seus valores correspondentes atuais para evitar erros ao abrir o arquivo.");

    // Cancelled: the warning came first, nothing is written.
    person.answers = {QStringLiteral("cancel")};
    run("actExportar");
    EXPECT_EQ(person.seen, (std::vector<QString>{warning, QStringLiteral("save dialog")}));
    EXPECT_FALSE(std::filesystem::exists(xls));

    // Resultado.txt with a Resultado.xls there: asked about the .xls; "Não" writes nothing.
    sheet::writeFileBytes(xls.string(), sheet::Bytes{std::byte{1}});
    person.seen.clear();
    person.answers = {txt, QStringLiteral("Não")};
    run("actExportar");
    ASSERT_EQ(person.seen.size(), 3u);
    EXPECT_TRUE(person.seen[2].contains(QStringLiteral("Resultado.xls")));
    EXPECT_EQ(std::filesystem::file_size(xls), 1u);

    person.seen.clear();
    person.answers = {txt};
    run("actExportar");
    EXPECT_EQ(person.seen.size(), 3u);
    sheet::Engine engine;
    ConsultaContext context;
    registerConsultaFunctions(engine, context);
    sheet::Book book;
    sheet::readXls(book, engine, sheet::readFileBytes(xls.string()));
    const sheet::Page& page = book.page(0);
    EXPECT_FALSE(page.hasFormula(4, 0));  // the ledger figure is its value
    EXPECT_EQ(page.value(4, 0).kind(), sheet::ValueKind::Number);
    EXPECT_TRUE(page.hasFormula(4, 1));   // a built-in sum stays a formula
    const struct {
        int col, row;
        sheet::Value value;
    } values[] = {{6, 0, sheet::Value(0.125)}, {6, 1, sheet::Value(1234.5)}};
    for (const auto& v : values) {
        EXPECT_FALSE(page.hasFormula(v.col, v.row) && v.value.kind() == sheet::ValueKind::Number);
        EXPECT_EQ(page.value(v.col, v.row), v.value) << v.col << "," << v.row;
    }
    EXPECT_TRUE(page.hasFormula(6, 2));  // Concat, unknown here, is no custom call
    EXPECT_EQ(book.styles().at(page.styleIndex(6, 1)).numberFormat, "#,##0.00");

    // xlrd, a reader we did not write, sees the same values.
    const std::string script = "/usr/bin/python3 -c \"import sys, xlrd; s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
                               "print(' '.join('%.17g' % s.cell_value(r, c) for r, c in ((0, 4), (0, 6), (1, 6), (1, 4))))\" " +
                               xls.string() + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(script.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    if (out.empty()) GTEST_SKIP() << "xlrd is not installed";
    char expected[128];
    std::snprintf(expected, sizeof expected, "%.17g 0.125 1234.5 104\n", page.value(4, 0).number());
    EXPECT_EQ(out, expected);
}

TEST_F(Control, BesideTheMainControlEachLibraryKeepsItsOwnFunctions) {
    // The main control registers its 24 functions when it opens a spreadsheet.
    const com::LoadedLibrary mainLibrary(PXR_PLANILHA_ACTIVEX_LIBRARY);
    auto other = mainLibrary.create(com::guidOf("{43852949-D2F0-4312-8B30-057BB1C7146E}"));
    com::DispId conexao = 0, planilhaId = 0;
    ASSERT_EQ(other->dispatch().idOfName(u"p_string_conexao", conexao), com::S_OK);
    ASSERT_EQ(other->dispatch().idOfName(u"p_planilha_id", planilhaId), com::S_OK);
    ASSERT_EQ(other->dispatch().put(conexao, Variant::bstr(QString::fromStdString(demoLogon("demo")).toStdU16String())), com::S_OK);
    ASSERT_EQ(other->dispatch().put(planilhaId, Variant::i4(kDetalhe)), com::S_OK);
    auto* otherForm = static_cast<QWidget*>(other->widget());
    QAbstractItemModel* otherModel =
        otherForm->findChild<QWidget*>(QStringLiteral("cxSpreadSheetBook"))->findChild<QTableView*>()->model();

    connectTo();
    ASSERT_EQ(open(kDetalhe), com::S_OK);
    EXPECT_EQ(shown(6, 2), QStringLiteral("#NOME"));  // Concat stays unknown here
    EXPECT_NE(otherModel->index(2, 6).data().toString(), QStringLiteral("#NOME"));
    EXPECT_EQ(shown(4, 0), otherModel->index(0, 4).data().toString());  // RealizadoCcusto agrees
    EXPECT_NE(shown(4, 0), QStringLiteral("0,00"));
}

// What a person sees after opening the month result: written where PXR_SCREENSHOTS names.
TEST_F(Control, ScreenshotOfTheMonthResult) {
    connectTo();
    ASSERT_EQ(open(201), com::S_OK);
    form->resize(765, 591);
    form->show();
    QApplication::processEvents();
    const QPixmap shot = form->grab();
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(caption(), QStringLiteral("Planilha Resultado do Mês"));
    if (const char* dir = std::getenv("PXR_SCREENSHOTS")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/planilha_consulta.png")));
    }
    // The occupancy sheet: Area of width and depth, the month's cost per square metre.
    ASSERT_EQ(open(202), com::S_OK);
    EXPECT_EQ(shown(3, 4), QStringLiteral("102,00"));
    EXPECT_NE(shown(4, 4), QStringLiteral("0,00"));
    EXPECT_EQ(shown(3, 10), QStringLiteral("102,00"));  // Area of the range B5:C5
    if (const char* dir = std::getenv("PXR_SCREENSHOTS")) {
        QApplication::processEvents();
        EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/planilha_consulta_ocupacao.png")));
    }
}

}  // namespace
}  // namespace pxr::planilha::test
