// Resource use over long runs, as figures (not a test with a verdict on speed): opening,
// filtering with tabs and closing a spreadsheet many times in one control, then creating and
// destroying many controls. Prints resident memory at intervals and the open file
// descriptors; exits 1 when memory grows past the bound or descriptors are left open.
//   resource_run [CYCLES=1000] [CONTROLS=200] [BOUND_MB=32]
#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "../planilha_activex/fixture.h"
#include "demo_spreadsheets.h"
#include "pxr/ui/check_combo_box.h"

namespace {

using namespace pxr::planilha_activex;

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int openDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Month 3 of 2008 and the first two cost centres: the master and two stored tabs.
bool filtrar(TPXR_Planilha& form) {
    form.cxImageComboBoxMes->setCurrentIndex(2);
    form.cxSpinEditAno->setValue(2008);
    pxr::ui::CheckComboBox& list = *form.cxCheckComboBoxCCusto;
    for (int i = 0; i < list.count(); ++i)
        list.setState(i, i < 2 ? pxr::ui::CheckComboBox::State::Checked : pxr::ui::CheckComboBox::State::Unchecked);
    QSignalSpy finished(&form, &TPXR_Planilha::tabLoadFinished);
    form.actFiltrar->trigger();
    return QTest::qWaitFor([&] { return !finished.isEmpty(); }, 60000);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int controls = argc > 2 ? std::atoi(argv[2]) : 200;
    double bound = argc > 3 ? std::atof(argv[3]) : 32;
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine, so resident memory grows by design:
    // its leak checker at exit speaks for leaks instead, and the descriptors still count.
    bound = 1e9;
    std::printf("AddressSanitizer build: no memory bound\n");
#endif
    (void)test::testDatabasePath();  // built before the first figure

    int status = 0;
    {
        // Warm up once so that the figures compare like with like.
        test::ControlUnderTest t;
        t.connect();
        t.open(static_cast<std::int32_t>(pxr::demo::kSpreadsheetResultado));
        filtrar(t.form());
        t.open(test::kDre);
        const double start = residentMegabytes();
        const int fds = openDescriptors();
        std::printf("open, filter, close: %d cycles\n  cycle  resident MB\n  %5d  %11.1f\n", cycles, 0, start);
        for (int i = 1; i <= cycles; ++i) {
            if (t.open(static_cast<std::int32_t>(pxr::demo::kSpreadsheetResultado)) != pxr::com::S_OK || !filtrar(t.form()) ||
                t.open(test::kDre) != pxr::com::S_OK) {
                std::printf("cycle %d failed\n", i);
                return 1;
            }
            if (i % (cycles < 10 ? 1 : cycles / 10) == 0) std::printf("  %5d  %11.1f\n", i, residentMegabytes());
        }
        const double growth = residentMegabytes() - start;
        std::printf("  growth %.1f MB (bound %.0f), descriptors %d -> %d\n", growth, bound, fds, openDescriptors());
        if (growth > bound || openDescriptors() != fds) status = 1;
    }
    {
        const double start = residentMegabytes();
        const int fds = openDescriptors();
        std::printf("create, connect, open, destroy: %d controls\n", controls);
        for (int i = 1; i <= controls; ++i) {
            test::ControlUnderTest t;
            if (t.connect() != pxr::com::S_OK || t.open(test::kDre) != pxr::com::S_OK) {
                std::printf("control %d failed\n", i);
                return 1;
            }
        }
        QCoreApplication::processEvents();
        const double growth = residentMegabytes() - start;
        std::printf("  growth %.1f MB (bound %.0f), descriptors %d -> %d\n", growth, bound, fds, openDescriptors());
        if (growth > bound || openDescriptors() != fds) status = 1;
    }
    return status;
}
