// "Exportar para Excel": the file name, the choice of content, the copy written and the file
// put in place; and the command that wires them to the form's dialogs and filter state.
#include "pxr/planilha_activex/export.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <stdexcept>

#include "pxr/planilha_activex/planilha_form.h"
#include "pxr/sheet/xlsx/xlsx.h"
#include "pxr/ui/cursor.h"
#include "pxr/ui/dialogs.h"
#include "pxr/ui/spreadsheet_book.h"

namespace pxr::planilha_activex {

namespace {

// The longest sheet name the cleaning keeps, in UTF-16 units; sheetNames also shortens the base of
// a numbered name so that base and suffix together stay within it.
constexpr qsizetype kMaxSheetName = 31;

// Shared text of every failure in writeFileReplacing: the target path and the device's error
// string, thrown as std::runtime_error and shown by actExportarExecute.
QString fileNotWritten(const QString& file, const QString& reason) {
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(file, reason);
}

// At most `length` UTF-16 units, never half a surrogate pair.
QString leftUnits(const QString& text, qsizetype length) {
    if (text.size() <= length) return text;
    // Example: with length 31 and a high surrogate at index 30, the cut moves to 30 units, so the
    // pair starting there is dropped whole.
    if (length > 0 && text.at(length - 1).isHighSurrogate()) --length;
    return text.left(length);
}

QString withoutForbiddenCharacters(const QString& caption) {
    QString name;
    name.reserve(caption.size());
    for (const QChar c : caption) {
        const bool forbidden = c == u':' || c == u'\\' || c == u'/' || c == u'?' || c == u'*' || c == u'[' ||
                               c == u']' || c.unicode() < 0x20;
        name += forbidden ? QChar(u'_') : c;
    }
    while (name.startsWith(u'\'')) name.remove(0, 1);
    while (name.endsWith(u'\'')) name.chop(1);
    return leftUnits(name, kMaxSheetName);
}

// The value a formula cell shows: a failing custom function shows 0.
sheet::Value shownValue(sheet::Workbook& workbook, int page, int col, int row) {
    // Only std::exception is caught; the 0 is what the copy then stores for that cell.
    try {
        return workbook.cellValue(page, col, row);
    } catch (const std::exception&) {
        return sheet::Value(0);
    }
}

}  // namespace

// Only filter index 1 selects xlsx; every other index falls back to xls.
ExportFormat exportFormat(int filterIndex) { return filterIndex == 1 ? ExportFormat::Xlsx : ExportFormat::Xls; }

// The result can differ from `chosen`; exportar compares the two to decide whether it must ask
// before overwriting.
QString exportFileName(const QString& chosen, ExportFormat format) {
    return ui::withExtension(chosen, format == ExportFormat::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
}

// Formulas are kept only after a filter has run with both groups shown, and only when that filter
// chose all cost centres of the group or exactly one, the counts consolidationOf sends to AllTabs
// and ChosenTabs. Example: with a group of 5, choosing 5 or 1 keeps formulas; choosing 3, the
// master case, exports values.
bool exportsFormulas(const std::optional<FilterCounts>& lastFilter, bool costCentreGroupShown, bool filterPanelShown) {
    if (!lastFilter || !costCentreGroupShown || !filterPanelShown) return false;
    return lastFilter->groupSize == lastFilter->chosen || lastFilter->chosen == 1;
}

std::vector<std::string> sheetNames(const std::vector<std::string>& captions) {
    std::vector<QString> names;
    names.reserve(captions.size());
    // Each caption is cleaned first; a name keeps the index of its page, which exportCopy relies
    // on.
    for (const std::string& caption : captions) names.push_back(withoutForbiddenCharacters(QString::fromStdString(caption)));

    // Names kept as they are claim their place first, so that a renamed page never takes the
    // name another page already carries.
    // Captions valid as they stand come before changed ones.
    QSet<QString> taken;
    std::vector<bool> settled(names.size(), false);
    // Names are compared case-folded, so "Jan" and "JAN" collide; a name equal to one already
    // taken, and every empty name, stays unsettled for the renaming loop below.
    for (const bool changedOnes : {false, true})
        for (std::size_t i = 0; i < names.size(); ++i) {
            // A name counts as changed when cleaning altered its caption in any way, the cut to 31
            // units included.
            const bool changed = names[i] != QString::fromStdString(captions[i]);
            const QString key = names[i].toCaseFolded();
            if (changed != changedOnes || names[i].isEmpty() || taken.contains(key)) continue;
            taken.insert(key);
            settled[i] = true;
        }
    // Each unsettled name, in page order, gets the first free suffix.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (settled[i]) continue;
        const QString base = names[i].isEmpty() ? QStringLiteral("Planilha") : names[i];
        // Empty names are numbered from 1 with no space ("Planilha1"), others from 2 in
        // parentheses. Example: two pages "Jan" give "Jan" and "Jan (2)"; if "Jan (2)" is already
        // taken, the second becomes "Jan (3)".
        for (int n = names[i].isEmpty() ? 1 : 2;; ++n) {
            const QString suffix = names[i].isEmpty() ? QString::number(n) : QStringLiteral(" (%1)").arg(n);
            // The base is cut to leave room for the suffix: a 31-unit name with " (2)" (4 units)
            // keeps 27 units of base.
            const QString candidate = leftUnits(base, kMaxSheetName - suffix.size()) + suffix;
            if (taken.contains(candidate.toCaseFolded())) continue;
            taken.insert(candidate.toCaseFolded());
            names[i] = candidate;
            break;
        }
    }
    std::vector<std::string> result;
    result.reserve(names.size());
    for (const QString& name : names) result.push_back(name.toStdString());
    return result;
}

namespace {

// A copy of every page of the workbook under valid sheet names, each formula cell holding
// the value shown now (Values) or keeping its formula with that value as its result.
sheet::Book exportCopy(sheet::Workbook& visible, ExportContent content) {
    // One formula cell: its page, column, row and the value the visible workbook shows for it.
    struct Shown {
        int page, col, row;
        sheet::Value value;
    };
    const sheet::Book& book = visible.book();
    std::vector<Shown> shown;
    std::vector<std::string> captions;
    // Captions and formula positions come from the visible book page by page, so page indexes in
    // `shown` match those of the copy.
    for (int p = 0; p < book.pageCount(); ++p) {
        captions.push_back(book.page(p).caption());
        book.page(p).forEachFormula([&](int col, int row, const sheet::FormulaCode&) { shown.push_back({p, col, row, {}}); });
    }
    // Every shown value is read before the copy changes anything.
    for (Shown& s : shown) s.value = shownValue(visible, s.page, s.col, s.row);

    sheet::Book copy;
    // Automatic recalculation stays off in the copy while pages are copied and the shown values
    // are written into it.
    copy.setAutoRecalc(false);
    // Pages are copied in the same order, so index p of the copy is page p of the book and
    // names[p] belongs to it.
    for (int p = 0; p < book.pageCount(); ++p) copy.copyPageFrom(book, p);
    const std::vector<std::string> names = sheetNames(captions);
    for (int p = 0; p < copy.pageCount(); ++p) copy.page(p).setCaption(names[static_cast<std::size_t>(p)]);
    copy.setActivePage(book.activePage());
    for (const Shown& s : shown) {
        sheet::Page& page = copy.page(s.page);
        // Values replaces each formula by its shown value; Formulas keeps the formula and stores
        // that value as its result.
        if (content == ExportContent::Values)
            page.setValue(s.col, s.row, s.value);
        else
            page.setFormulaResult(s.col, s.row, s.value);
    }
    return copy;
}

}  // namespace

sheet::Bytes exportImage(sheet::Workbook& visible, ExportContent content) {
    return sheet::writeXls(exportCopy(visible, content), visible.engine());
}

// The xlsx image always carries values, whatever the filter state.
sheet::Bytes exportXlsxImage(sheet::Workbook& visible) { return sheet::writeXlsx(exportCopy(visible, ExportContent::Values)); }

// QSaveFile writes to a temporary file and replaces `target` only on commit; when `write` throws,
// the QSaveFile is destroyed uncommitted and an existing target stays as it was.
void writeFileReplacing(const QString& target, const std::function<void(QIODevice&)>& write) {
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error(fileNotWritten(target, file.errorString()).toStdString());
    write(file);
    if (!file.commit()) throw std::runtime_error(fileNotWritten(target, file.errorString()).toStdString());
}

void writeFileReplacing(const QString& target, const sheet::Bytes& bytes) {
    writeFileReplacing(target, [&](QIODevice& device) {
        const auto size = static_cast<qint64>(bytes.size());
        // A short write throws inside the callback, so commit is never reached.
        if (device.write(reinterpret_cast<const char*>(bytes.data()), size) != size)
            throw std::runtime_error(fileNotWritten(target, device.errorString()).toStdString());
    });
}

// --- the command ------------------------------------------------------------------------------

void TPXR_Planilha::actExportarExecute() {
    // Every std::exception of the export, such as a file that could not be written, ends as a
    // message box.
    try {
        exportar();
    } catch (const std::exception& e) {
        dialogs_->showMessage(QString::fromStdString(e.what()));
    }
}

// Portuguese Yes/No labels with No as default, so Enter keeps the existing file; returns true only
// when Yes is clicked.
bool TPXR_Planilha::askOverwrite(const QString& file) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                    QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(file),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("overwriteQuestion"));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TPXR_Planilha::exportar() {
    // A book without pages exports nothing and shows nothing.
    if (cxSpreadSheetBook->book().pageCount() == 0) return;
    ui::SaveFileRequest request;
    // Pipe-separated description and pattern pairs: the xls entry first, the xlsx entry second.
    request.filter = QStringLiteral("Microsoft Excel 97 and later|*.xls|Excel 2007 and later|*.xlsx");
    const std::optional<QString> chosen = dialogs_->saveFileName(request);
    if (!chosen) return;
    const ExportFormat format = exportFormat(dialogs_->selectedFilterIndex());
    // The dialog asked about the name chosen; ask about the file really written.
    const QString target = exportFileName(*chosen, format);
    // Asks only when the extension changed the name and that file exists; No ends the export
    // before anything is written.
    if (target != *chosen && QFileInfo::exists(target) && !askOverwrite(target)) return;

    ui::ScreenCursorGuard hourglass(ui::cursors::crHourGlass);
    sheet::Workbook& visible = cxSpreadSheetBook->workbook();
    if (format == ExportFormat::Xlsx) {
        writeFileReplacing(target, exportXlsxImage(visible));
        return;
    }
    // A hidden group counts as not shown, so hiding either group always exports values.
    const bool formulas = exportsFormulas(lastFilter_, !cxGroupBoxCcusto->isHidden(), !cxGroupBoxFiltros->isHidden());
    writeFileReplacing(target, exportImage(visible, formulas ? ExportContent::Formulas : ExportContent::Values));
}

}  // namespace pxr::planilha_activex
