/*
 * Drives the host window through a fixed script without anyone at the display, saving a PNG grab
 * of the window, dialog or answer that each step shows. runTour creates one Tour. Tour runs each
 * step body, numbers it, and turns any exception or unexpected modal message into a StepFailed
 * that names the step. The first failure ends the script, and runTour then returns 1. While the
 * steps pump the event loop through waitUntil and settle, a repeating watchdog timer fills in file
 * dialogs with saveAs_ and closes any other modal, keeping its text in unexpected_ for step to
 * report. Later steps work on what earlier steps logged on to, opened or selected.
 */
#include "tour.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "connect_dialog.h"
#include "control_page.h"
#include "host_window.h"
#include "postings_dialog.h"
#include "pxr/sheet/formula/formula_text.h"

namespace pxr::host {

namespace {

// Thrown by step. The message is prefixed with the step's number and name, and runTour catches it
// like any other std::exception.
class StepFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each round pumps events for up to 50 ms and then sleeps 10 ms, so timers, the watchdog and
// worker signals all run. done is tested before the clock, so a condition that already holds
// returns true at once, even with a timeout of 0.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

// Pumps events for ms milliseconds with no condition, letting repaints and queued signals land
// before a grab or the next action.
void settle(int ms = 150) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class Tour {
public:
    // window and plan are kept by reference, so both must outlive the Tour.
    Tour(HostWindow& window, const TourPlan& plan) : window_(window), plan_(plan) {
        // A modal message nobody is there to close would hold the tour: the watchdog takes its
        // text for the report and closes it.
        watchdog_.setInterval(300);
        // The timer only fires while events are processed: inside waitUntil, settle, or a modal
        // dialog's own loop.
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            // File dialogs are only filled in while saveAs_ is set. Otherwise they fall through
            // and are closed as unexpected.
            if (auto* files = qobject_cast<QFileDialog*>(modal); files && !saveAs_.isEmpty()) {
                // The name typed and the dialog closed as Save closes it; the dialog's own checks
                // would wait for its folder view, which an offscreen run may never fill.
                files->setDirectory(QFileInfo(saveAs_).absolutePath());
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                // If the name field is not found, the dialog stays open and the next tick, 300 ms
                // later, tries again.
                if (!name) return;
                name->setText(saveAs_);
                // Until the export step clears saveAs_, any further file dialog would be given the
                // same name.
                static_cast<QDialog*>(files)->done(QDialog::Accepted);
                return;
            }
            const auto* box = qobject_cast<QMessageBox*>(modal);
            // Message boxes report their text and other modals only their title. A later modal
            // overwrites an earlier one's text.
            unexpected_ = box ? box->text() : modal->windowTitle();
            modal->close();
        });
        watchdog_.start();
    }

    // number_ counts steps started, failed ones included. unexpected_ is cleared first, so a
    // message closed during an earlier step cannot fail this one.
    void step(const QString& name, const std::function<void()>& body) {
        ++number_;
        unexpected_.clear();
        try {
            body();
            // A body that returns normally still fails if the watchdog closed a modal during it.
            // The throw is caught just below and wrapped again with the step prefix.
            if (!unexpected_.isEmpty()) throw StepFailed("a message appeared: " + unexpected_.toStdString());
        } catch (const std::exception& e) {
            // For example, a third step "filtrado" whose filtrar times out reports "step 3
            // (filtrado): the tabs did not finish loading".
            throw StepFailed("step " + std::to_string(number_) + " (" + name.toStdString() + "): " + e.what());
        }
    }

    void save(QWidget& widget, const QString& name) {
        settle();
        // The step number is zero-padded to two digits: step 4 named "filtrado" writes
        // out/pxr-host-04-filtrado.png when outDir is "out".
        const QString file = QDir(plan_.outDir).filePath(QStringLiteral("pxr-host-%1-%2.png").arg(number_, 2, 10, QLatin1Char('0')).arg(name));
        if (!widget.grab().save(file)) throw std::runtime_error("cannot write " + file.toStdString());
        // Each written path goes to standard output, one per line.
        std::printf("%s\n", qPrintable(file));
    }

    void open(Page page, int id) {
        window_.showPage(page);
        // The page is shown before it is opened. Any non-empty error string from the window counts
        // as failure.
        if (const QString error = window_.openSpreadsheet(page, id); !error.isEmpty())
            throw std::runtime_error(error.toStdString());
        settle();
    }

    QWidget& control(Page page) {
        // A null control widget means failure for every helper that reaches the control through
        // here.
        QWidget* widget = window_.page(page).controlWidget();
        if (!widget) throw std::runtime_error("the control is not available");
        return *widget;
    }

    void trigger(Page page, const char* action) {
        // The action is looked up by object name anywhere below the control, so only its name has
        // to match.
        auto* a = control(page).findChild<QAction*>(QString::fromLatin1(action));
        if (!a) throw std::runtime_error(std::string("the control has no ") + action);
        a->trigger();
    }

    QTableView& sheetView(Page page) {
        QWidget& widget = control(page);
        QWidget* book = widget.findChild<QWidget*>(QStringLiteral("cxSpreadSheetBook"));
        // The search stays inside the spreadsheet book when the control has one, and otherwise
        // covers the whole control. The first QTableView found is used.
        auto* view = (book ? book : &widget)->findChild<QTableView*>();
        if (!view || !view->model()) throw std::runtime_error("the control shows no sheet");
        return *view;
    }

    void select(QTableView& view, const QModelIndex& index) {
        view.setCurrentIndex(index);
        view.scrollTo(index);
        settle();
    }

    // Selects a cell by its name, such as G5.
    void selectCell(Page page, const QString& name) {
        int col = 0, row = 0;
        // The col and row that parseCellName fills in are used unchanged as the model's column and
        // row.
        if (!sheet::parseCellName(name.toStdString(), col, row)) throw std::runtime_error("no cell " + name.toStdString());
        QTableView& view = sheetView(page);
        select(view, view.model()->index(row, col));
    }

    // Selects the first cell whose formula calls the ledger function of actual figures.
    void selectLedgerCell(Page page) {
        QTableView& view = sheetView(page);
        const QAbstractItemModel* model = view.model();
        // The search covers at most 400 rows by 60 columns, row by row, so the first match in
        // reading order is chosen. EditRole yields the formula text, not the value.
        for (int r = 0; r < std::min(model->rowCount(), 400); ++r)
            for (int c = 0; c < std::min(model->columnCount(), 60); ++c) {
                const QModelIndex index = model->index(r, c);
                if (index.data(Qt::EditRole).toString().contains(QStringLiteral("RealizadoCcusto("), Qt::CaseInsensitive)) {
                    select(view, index);
                    return;
                }
            }
        throw std::runtime_error("no cell calls RealizadoCcusto");
    }

    // Checks the first `count` cost centres of the filter panel (all when negative).
    void chooseCostCentres(int count) {
        QWidget* list = control(Page::Planilha).findChild<QWidget*>(QStringLiteral("cxCheckComboBoxCCusto"));
        auto* view = list ? list->findChild<QListView*>() : nullptr;
        if (!view || !view->model()) throw std::runtime_error("the filter panel has no cost-centre list");
        QAbstractItemModel& model = *view->model();
        for (int r = 0; r < model.rowCount(); ++r)
            model.setData(model.index(r, 0), count < 0 || r < count ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        list->update();
    }

    // "Filtrar!", then waits until the tabs, which arrive from a worker, have stayed the same
    // in number a while.
    void filtrar() {
        QWidget* book = control(Page::Planilha).findChild<QWidget*>(QStringLiteral("cxSpreadSheetBook"));
        // When no tab bar is found, the count is taken as 0 and the wait below just lasts 1.5 s.
        auto* tabs = book ? book->findChild<QTabBar*>() : nullptr;
        trigger(Page::Planilha, "actFiltrar");
        int last = -1;
        QElapsedTimer still;
        still.start();
        // Each change in the tab count restarts the stillness clock. For example, counts 0, 3, 7,
        // 7 seen over time finish 1.5 s after 7 first appears. The result is not checked; the
        // export wait below decides failure.
        waitUntil([&] {
            const int now = tabs ? tabs->count() : 0;
            if (now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() > 1500;
        }, 30000);
        // Export is offered again once the job has ended.
        auto* exportar = control(Page::Planilha).findChild<QAction*>(QStringLiteral("actExportar"));
        if (!exportar || !waitUntil([&] { return exportar->isEnabled(); }, 30000))
            throw std::runtime_error("the tabs did not finish loading");
    }

    QWidget& awaitAnswer(QWidget* before) {
        // before is the answer that existed before the request was triggered, so a stale answer is
        // not taken for the new one.
        if (!waitUntil([&] { return window_.lastAnswer() && window_.lastAnswer() != before; }, 10000))
            throw std::runtime_error("the host did not answer the request");
        return *window_.lastAnswer();
    }

    HostWindow& window_;
    const TourPlan& plan_;
    QTimer watchdog_;
    QString unexpected_;
    // Set only by the export step, around its trigger.
    QString saveAs_;  // the name the next save dialog is given
    int number_ = 0;
};

}  // namespace

int runTour(HostWindow& window, const TourPlan& plan) {
    // The output folder is created before any step tries to save into it.
    QDir().mkpath(plan.outDir);
    window.show();
    Tour tour(window, plan);
    try {
        tour.step(QStringLiteral("conectar"), [&] {
            ConnectDialog* dialog = window.makeConnectDialog();
            dialog->setUser(plan.user);
            dialog->setPassword(plan.password);
            dialog->setDatabase(plan.database);
            dialog->setRemember(false);
            dialog->show();
            // The picture is taken before logOn, so it shows the filled-in dialog.
            tour.save(*dialog, QStringLiteral("conectar"));
            // The demo logon is the tour's own: nothing of it goes into the settings.
            if (const QString error = window.logOn(dialog->logon()); !error.isEmpty())
                throw std::runtime_error(error.toStdString());
            dialog->deleteLater();
        });
        tour.step(QStringLiteral("planilha"), [&] {
            tour.open(Page::Planilha, plan.planilha);
            tour.save(window, QStringLiteral("planilha"));
        });
        tour.step(QStringLiteral("painel-de-filtros"), [&] {
            tour.open(Page::Planilha, plan.filtered);
            tour.save(window, QStringLiteral("painel-de-filtros"));
        });
        tour.step(QStringLiteral("filtrado"), [&] {
            QWidget& control = tour.control(Page::Planilha);
            auto* month = control.findChild<QComboBox*>(QStringLiteral("cxImageComboBoxMes"));
            auto* year = control.findChild<QSpinBox*>(QStringLiteral("cxSpinEditAno"));
            if (!month || !year) throw std::runtime_error("the filter panel has no month or year");
            // The combo's index is the month minus one: plan month 3 selects index 2.
            month->setCurrentIndex(plan.month - 1);
            year->setValue(plan.year);
            tour.filtrar();
            tour.save(window, QStringLiteral("filtrado"));
        });
        // The other two ways "Filtrar!" shows the figures: one cost centre's stored tab, and the
        // master recomputed for a few of them.
        tour.step(QStringLiteral("filtrado-um-centro"), [&] {
            tour.chooseCostCentres(1);
            tour.filtrar();
            tour.save(window, QStringLiteral("filtrado-um-centro"));
        });
        tour.step(QStringLiteral("filtrado-mestre"), [&] {
            tour.chooseCostCentres(3);
            tour.filtrar();
            tour.save(window, QStringLiteral("filtrado-mestre"));
        });
        tour.step(QStringLiteral("exportar"), [&] {
            const QString file = QDir(plan.outDir).absoluteFilePath(QStringLiteral("pxr-host-exportado.xls"));
            // The old export is removed so that the size check below only sees a file this run
            // wrote.
            QFile::remove(file);
            // Set before the trigger, so the watchdog already has the name when the save dialog
            // appears.
            tour.saveAs_ = file;
            tour.trigger(Page::Planilha, "actExportar");
            const bool written = waitUntil([&] { return QFileInfo(file).size() > 0; }, 20000);
            // Cleared whether or not the file was written, so later file dialogs are treated as
            // unexpected.
            tour.saveAs_.clear();
            if (!written)
                throw std::runtime_error("the export wrote no file" +
                                         (tour.unexpected_.isEmpty() ? std::string() : ": " + tour.unexpected_.toStdString()));
            std::printf("%s\n", qPrintable(file));
        });
        tour.step(QStringLiteral("lancamentos"), [&] {
            tour.open(Page::Planilha, plan.drillDown);
            tour.selectCell(Page::Planilha, plan.drillCell);
            // Taken before the trigger, for awaitAnswer to compare against.
            QWidget* before = window.lastAnswer();
            tour.trigger(Page::Planilha, "actVisualizarLancamentos");
            QWidget& answer = tour.awaitAnswer(before);
            // Only this step checks what kind of window answered.
            if (!qobject_cast<PostingsDialog*>(&answer)) throw std::runtime_error("the answer is no postings list");
            tour.save(answer, QStringLiteral("lancamentos"));
            answer.close();
        });
        tour.step(QStringLiteral("formacao"), [&] {
            // The drill-down spreadsheet is the one opened in the postings step, and it is still
            // loaded on this page.
            window.showPage(Page::Planilha);
            tour.selectCell(Page::Planilha, plan.drillCell);
            tour.trigger(Page::Planilha, "actAbrirPlanilha");
            // The request counts as answered only once the window switches to the cell-detail
            // page.
            if (!waitUntil([&] { return window.currentPage() == Page::Detalhe; }, 10000))
                throw std::runtime_error("the cell-detail control was not shown");
            tour.save(window, QStringLiteral("formacao"));
        });
        tour.step(QStringLiteral("receita"), [&] {
            window.showPage(Page::Planilha);
            tour.selectCell(Page::Planilha, plan.drillCell);
            QWidget* before = window.lastAnswer();
            tour.trigger(Page::Planilha, "actAberturaReceita");
            QWidget& answer = tour.awaitAnswer(before);
            tour.save(answer, QStringLiteral("receita"));
            answer.close();
        });
        tour.step(QStringLiteral("consulta-anterior"), [&] {
            tour.open(Page::Consulta, plan.consulta);
            tour.save(window, QStringLiteral("consulta-anterior"));
        });
        tour.step(QStringLiteral("consulta-resposta"), [&] {
            // Works on the spreadsheet opened in the previous step, on the earlier control's page.
            tour.selectLedgerCell(Page::Consulta);
            QWidget* before = window.lastAnswer();
            tour.trigger(Page::Consulta, "actVisualizarLancamentos");
            QWidget& answer = tour.awaitAnswer(before);
            tour.save(answer, QStringLiteral("consulta-resposta"));
            answer.close();
        });
    } catch (const std::exception& e) {
        // Steps after the failed one do not run. The message already names the step when it came
        // from step.
        std::fprintf(stderr, "pxr-host: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace pxr::host
