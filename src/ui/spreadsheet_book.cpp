#include "pxr/ui/spreadsheet_book.h"

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cell_delegate.h"
#include "page_tab_bar.h"
#include "pxr/ui/dialogs.h"
#include "pxr/ui/sheet_model.h"

namespace pxr::ui {
namespace {

int widestDigit(const QFont& font) {
    const QFontMetrics metrics(font);
    int widest = 1;
    for (char16_t c = u'0'; c <= u'9'; ++c) widest = std::max(widest, metrics.horizontalAdvance(QChar(c)));
    return widest;
}

}  // namespace

struct SpreadSheetBook::Private {
    explicit Private(const sheet::Engine& engine) : workbook(engine) {}

    sheet::Workbook workbook;
    QTableView* view = nullptr;
    SheetModel* model = nullptr;
    PageTabBar* tabs = nullptr;
    QPointer<QMenu> menu;
    Dialogs* dialogs = nullptr;
    int defaultColumnWidth = 64;
    int defaultRowHeight = 17;
    int columnHeaderHeight = 20;
    // Columns and rows given a size or hidden state of their own on the page shown.
    std::vector<int> laidColumns;
    std::vector<int> laidRows;
    std::uint64_t shownRevision = ~std::uint64_t{0};
    bool pendingRefresh = false;
    bool syncing = false;

    const sheet::Page* page() const {
        const sheet::Book& book = workbook.book();
        const int index = book.activePage();
        return index >= 0 && index < book.pageCount() ? &book.page(index) : nullptr;
    }

    void rebuildTabs();
    void applyLayout();
    void applySelection();
    void takeSelection();
};

void SpreadSheetBook::Private::rebuildTabs() {
    const sheet::Book& book = workbook.book();
    QStringList captions;
    captions.reserve(book.pageCount());
    for (int i = 0; i < book.pageCount(); ++i) {
        // "&" would mark a mnemonic in a tab text.
        QString caption = QString::fromStdString(book.page(i).caption());
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        captions.push_back(std::move(caption));
    }
    const QSignalBlocker blocker(tabs);
    tabs->setCaptions(captions, book.activePage());
}

void SpreadSheetBook::Private::applyLayout() {
    QHeaderView* columns = view->horizontalHeader();
    QHeaderView* rows = view->verticalHeader();
    for (int c : laidColumns) {
        view->setColumnHidden(c, false);
        columns->resizeSection(c, defaultColumnWidth);
    }
    for (int r : laidRows) {
        view->setRowHidden(r, false);
        rows->resizeSection(r, defaultRowHeight);
    }
    laidColumns.clear();
    laidRows.clear();
    view->clearSpans();
    columns->setDefaultSectionSize(defaultColumnWidth);
    rows->setDefaultSectionSize(defaultRowHeight);
    columns->setFixedHeight(columnHeaderHeight);

    const sheet::Page* p = page();
    if (!p) return;
    const int digit = widestDigit(cellFont(workbook.book().styles().at(0).font));
    for (const auto& [c, info] : p->columnInfo()) {
        if (c < 0 || c >= sheet::kMaxColumns) continue;
        laidColumns.push_back(c);
        if (info.customSize) columns->resizeSection(c, columnWidthPixels(info.size, digit));
        view->setColumnHidden(c, info.hidden);
    }
    for (const auto& [r, info] : p->rowInfo()) {
        if (r < 0 || r >= sheet::kMaxRows) continue;
        laidRows.push_back(r);
        if (info.customSize) rows->resizeSection(r, rowHeightPixels(info.size));
        view->setRowHidden(r, info.hidden);
    }
    for (const sheet::CellRect& m : p->merges()) {
        const int col1 = std::clamp(m.col1, 0, sheet::kMaxColumns - 1);
        const int row1 = std::clamp(m.row1, 0, sheet::kMaxRows - 1);
        const int col2 = std::clamp(m.col2, col1, sheet::kMaxColumns - 1);
        const int row2 = std::clamp(m.row2, row1, sheet::kMaxRows - 1);
        if (col1 != col2 || row1 != row2) view->setSpan(row1, col1, row2 - row1 + 1, col2 - col1 + 1);
    }
    view->setShowGrid(p->showGrid());
    columns->setVisible(p->showHeaders());
    rows->setVisible(p->showHeaders());
}

void SpreadSheetBook::Private::applySelection() {
    const sheet::Page* p = page();
    if (!p) return;
    const sheet::CellRect s = p->selection();
    const int col1 = std::clamp(s.col1, 0, sheet::kMaxColumns - 1);
    const int row1 = std::clamp(s.row1, 0, sheet::kMaxRows - 1);
    const int col2 = std::clamp(s.col2, col1, sheet::kMaxColumns - 1);
    const int row2 = std::clamp(s.row2, row1, sheet::kMaxRows - 1);
    syncing = true;
    QItemSelectionModel* selection = view->selectionModel();
    const QModelIndex topLeft = model->index(row1, col1);
    selection->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(topLeft, model->index(row2, col2)),
                      QItemSelectionModel::ClearAndSelect);
    syncing = false;
}

void SpreadSheetBook::Private::takeSelection() {
    sheet::Book& book = workbook.book();
    const int index = book.activePage();
    if (syncing || index < 0 || index >= book.pageCount()) return;
    const QItemSelectionModel* selection = view->selectionModel();
    const QItemSelection ranges = selection->selection();
    sheet::CellRect rect;
    if (ranges.isEmpty()) {
        const QModelIndex current = selection->currentIndex();
        if (!current.isValid()) return;
        rect = {current.column(), current.row(), current.column(), current.row()};
    } else {
        rect = {ranges.front().left(), ranges.front().top(), ranges.front().right(),
                ranges.front().bottom()};
        for (const QItemSelectionRange& r : ranges) {
            rect.col1 = std::min(rect.col1, r.left());
            rect.row1 = std::min(rect.row1, r.top());
            rect.col2 = std::max(rect.col2, r.right());
            rect.row2 = std::max(rect.row2, r.bottom());
        }
    }
    book.page(index).setSelection(rect);
}

SpreadSheetBook::SpreadSheetBook(const sheet::Engine& engine, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(engine)) {
    // A new spreadsheet shows one empty page, Sheet1.
    if (d->workbook.book().pageCount() == 0) d->workbook.book().addPage();
    // The child widgets belong to this widget (Qt parent ownership).
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->view = new QTableView(this);
    d->model = new SheetModel(d->workbook, this);
    d->view->setModel(d->model);
    d->view->setItemDelegate(new CellDelegate(d->view));
    d->view->setWordWrap(false);
    d->view->setTextElideMode(Qt::ElideNone);
    d->view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    d->view->setContextMenuPolicy(Qt::CustomContextMenu);
    d->view->setFont(cellFont(d->workbook.book().styles().at(0).font));
    for (QHeaderView* header : {d->view->horizontalHeader(), d->view->verticalHeader()}) {
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setHighlightSections(true);
    }
    d->view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The selection tints the cells instead of covering their fills and colours.
    QPalette palette = d->view->palette();
    palette.setColor(QPalette::Highlight, QColor(0, 96, 192, 56));
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    d->view->setPalette(palette);
    d->view->viewport()->installEventFilter(this);
    layout->addWidget(d->view, 1);
    d->tabs = new PageTabBar(this);
    d->tabs->setShape(QTabBar::RoundedSouth);
    d->tabs->setExpanding(false);
    d->tabs->setDrawBase(false);
    layout->addWidget(d->tabs);

    connect(d->tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0) setActivePage(index);
    });
    connect(d->view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (d->syncing) return;
        d->takeSelection();
        emit selectionChanged();
    });
    connect(d->view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (d->syncing || d->view->selectionModel()->hasSelection()) return;
        d->takeSelection();
        emit selectionChanged();
    });
    connect(d->view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (d->menu) d->menu->popup(d->view->viewport()->mapToGlobal(pos));
    });
    connect(d->model, &SheetModel::editFailed, this, [this](const QString& message) {
        emit cellEditFailed(message);
        // Reported once the editor has closed, not from inside its commit.
        QTimer::singleShot(0, this, [this, message] {
            if (d->dialogs) d->dialogs->showMessage(message);
        });
    });
    refresh();
}

SpreadSheetBook::~SpreadSheetBook() = default;

sheet::Workbook& SpreadSheetBook::workbook() {
    return d->workbook;
}

sheet::Book& SpreadSheetBook::book() {
    return d->workbook.book();
}

void SpreadSheetBook::loadXls(const sheet::Bytes& image) {
    sheet::readXls(d->workbook.book(), d->workbook.engine(), image);
    refresh();
}

void SpreadSheetBook::beginUpdate() {
    d->workbook.book().beginUpdate();
}

void SpreadSheetBook::endUpdate() {
    sheet::Book& book = d->workbook.book();
    book.endUpdate();
    if (!book.isUpdating()) refresh();
}

void SpreadSheetBook::refresh() {
    const sheet::Book& book = d->workbook.book();
    if (book.isUpdating()) {
        d->pendingRefresh = true;
        return;
    }
    d->pendingRefresh = false;
    d->rebuildTabs();
    if (book.revision() != d->shownRevision || d->model->page() != book.activePage()) {
        d->shownRevision = book.revision();
        d->model->setPage(book.activePage());
    } else {
        d->model->cellsChanged();
    }
    d->applyLayout();
    d->applySelection();
    d->view->viewport()->update();
}

int SpreadSheetBook::activePage() const {
    return d->workbook.book().activePage();
}

void SpreadSheetBook::setActivePage(int index) {
    sheet::Book& book = d->workbook.book();
    if (index < 0 || index >= book.pageCount() || index == d->model->page()) return;
    book.setActivePage(index);
    refresh();
    emit activePageChanged(index);
}

bool SpreadSheetBook::showGrid() const {
    const sheet::Page* p = d->page();
    return p ? p->showGrid() : true;
}

void SpreadSheetBook::setShowGrid(bool on) {
    d->workbook.book().setShowGrid(on);
    refresh();
}

bool SpreadSheetBook::showHeaders() const {
    const sheet::Page* p = d->page();
    return p ? p->showHeaders() : true;
}

void SpreadSheetBook::setShowHeaders(bool on) {
    d->workbook.book().setShowHeaders(on);
    refresh();
}

bool SpreadSheetBook::showFormulas() const {
    const sheet::Page* p = d->page();
    return p && p->showFormulas();
}

void SpreadSheetBook::setShowFormulas(bool on) {
    d->workbook.book().setShowFormulas(on);
    refresh();
}

int SpreadSheetBook::defaultColumnWidth() const {
    return d->defaultColumnWidth;
}

void SpreadSheetBook::setDefaultColumnWidth(int pixels) {
    d->defaultColumnWidth = std::max(1, pixels);
    refresh();
}

int SpreadSheetBook::defaultRowHeight() const {
    return d->defaultRowHeight;
}

void SpreadSheetBook::setDefaultRowHeight(int pixels) {
    d->defaultRowHeight = std::max(1, pixels);
    refresh();
}

int SpreadSheetBook::columnHeaderHeight() const {
    return d->columnHeaderHeight;
}

void SpreadSheetBook::setColumnHeaderHeight(int pixels) {
    d->columnHeaderHeight = std::max(1, pixels);
    refresh();
}

QMenu* SpreadSheetBook::contextMenu() const {
    return d->menu;
}

void SpreadSheetBook::setContextMenu(QMenu* menu) {
    d->menu = menu;
}

void SpreadSheetBook::setDialogs(Dialogs* dialogs) {
    d->dialogs = dialogs;
}

QTableView* SpreadSheetBook::view() const {
    return d->view;
}

SheetModel* SpreadSheetBook::model() const {
    return d->model;
}

QTabBar* SpreadSheetBook::tabBar() const {
    return d->tabs;
}

bool SpreadSheetBook::eventFilter(QObject* watched, QEvent* event) {
    // Inside an update bracket the grid is not redrawn; a refresh asked for inside it is done
    // before the first paint after it.
    if (watched == d->view->viewport() && event->type() == QEvent::Paint) {
        if (d->workbook.book().isUpdating()) return true;
        if (d->pendingRefresh) refresh();
    }
    return QWidget::eventFilter(watched, event);
}

void SpreadSheetBook::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

}  // namespace pxr::ui
