#include <QAbstractItemModelTester>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pxr/sheet/calc/engine.h"
#include "pxr/ui/dialogs.h"
#include "pxr/ui/sheet_model.h"
#include "pxr/ui/spreadsheet_book.h"

namespace pxr::ui {
namespace {

using sheet::CellRect;

// Answers the dialogs by recording what they were asked.
struct RecordingDialogs : Dialogs {
    QStringList messages;
    void showWarning(const QString& text) override { messages << text; }
    void showMessage(const QString& text) override { messages << text; }
    std::optional<QString> saveFileName(const SaveFileRequest&) override { return std::nullopt; }
};

// A small budget workbook written as an Excel 97 image: styles, a merge, sizes, hidden lines.
sheet::Bytes budgetImage(const sheet::Engine& engine) {
    sheet::Workbook wb(engine);
    sheet::Book& book = wb.book();
    book.addPage("Resumo");
    book.addPage("Detalhe");
    sheet::Style heading;
    heading.font.bold = true;
    heading.fill.pattern = 1;
    heading.fill.foreground = 13;  // yellow
    heading.borders.bottom = {1, 8};
    sheet::Style money;
    money.numberFormat = "#,##0.00;[Red]-#,##0.00";
    sheet::Style total = money;
    total.borders.top = {1, 8};
    total.borders.bottom = {6, 8};
    total.font.bold = true;
    sheet::Style centred;
    centred.alignment.horizontal = sheet::HAlign::Center;
    centred.font.italic = true;
    const auto h = book.styles().intern(heading);
    const auto m = book.styles().intern(money);
    const auto t = book.styles().intern(total);
    const auto c = book.styles().intern(centred);
    sheet::Page& p = book.page(0);
    wb.setCellText(0, 0, 0, "Conta");
    wb.setCellText(0, 1, 0, "Valor");
    wb.setCellText(0, 2, 0, "Oculta");
    wb.setCellText(0, 3, 0, "Orçado");
    wb.setCellText(0, 0, 1, "Receita");
    wb.setCellText(0, 1, 1, "1234,5");
    wb.setCellText(0, 0, 2, "Devoluções");
    wb.setCellText(0, 1, 2, "-50");
    wb.setCellText(0, 0, 3, "Total");
    wb.setCellText(0, 1, 3, "=B2+B3");
    wb.setCellText(0, 3, 1, "1000");
    wb.setCellText(0, 0, 5, "Resultado do período");
    wb.setCellText(0, 0, 7, "Linha oculta");
    for (int col = 0; col < 4; ++col) p.setStyle(col, 0, h);
    p.setStyle(1, 1, m);
    p.setStyle(1, 2, m);
    p.setStyle(3, 1, m);
    p.setStyle(1, 3, t);
    p.setStyle(0, 5, c);
    p.setColumnWidth(0, 20 * 256);
    p.setColumnWidth(1, 12 * 256);
    p.setColumnHidden(2, true);
    p.setRowHeight(5, 600);
    p.setRowHidden(7, true);
    p.merge({0, 5, 3, 5});
    wb.setCellText(1, 0, 0, "Centro de custo 00010");
    wb.recalculate();
    return sheet::writeXls(book, engine);
}

// Screenshots of the widget for a person to look at.
void saveScreenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(PXR_UI_SCREENSHOTS);
    widget.grab().save(QDir(PXR_UI_SCREENSHOTS).filePath(name + ".png"));
}

class SpreadSheetBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        book.setDialogs(&dialogs);
        book.setDefaultColumnWidth(100);
        book.setDefaultRowHeight(17);
        book.setColumnHeaderHeight(17);
        book.loadXls(budgetImage(engine));
        book.resize(700, 330);
        book.show();
    }
    QString text(int row, int col) const { return model().index(row, col).data().toString(); }
    SheetModel& model() const { return *book.model(); }
    QTableView& view() const { return *book.view(); }

    sheet::Engine engine;
    RecordingDialogs dialogs;
    SpreadSheetBook book{engine};
};

TEST_F(SpreadSheetBookTest, ModelPassesTheItemModelTesterOnAFullSizePage) {
    QAbstractItemModelTester tester(&model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model().rowCount(), 65536);
    EXPECT_EQ(model().columnCount(), 256);
    EXPECT_EQ(model().headerData(255, Qt::Horizontal).toString(), "IV");
    EXPECT_EQ(model().headerData(65535, Qt::Vertical).toString(), "65536");
    // Every change after the first full check is checked as it happens.
    model().setData(model().index(3, 3), "=1+1");
    book.setShowFormulas(true);
}

TEST_F(SpreadSheetBookTest, ShowsTheActivePageWithItsSizesHiddenLinesAndMerges) {
    saveScreenshot(book, "book");
    ASSERT_EQ(book.tabBar()->count(), 2);
    EXPECT_EQ(book.tabBar()->tabText(0), "Resumo");
    EXPECT_EQ(book.tabBar()->tabText(1), "Detalhe");
    const QFontMetrics arial(cellFont(sheet::Font{}));
    int digit = 0;
    for (char d = '0'; d <= '9'; ++d) digit = std::max(digit, arial.horizontalAdvance(QChar(d)));
    struct Size {
        const char* id;
        int actual, expected;
    };
    const std::vector<Size> sizes = {
        {"column A, 20 characters", view().columnWidth(0), columnWidthPixels(20 * 256, digit)},
        {"column B, 12 characters", view().columnWidth(1), columnWidthPixels(12 * 256, digit)},
        {"column D, default", view().columnWidth(3), 100},
        {"row 1, default", view().rowHeight(0), 17},
        {"row 6, 30 points", view().rowHeight(5), 40},
        {"column header", view().horizontalHeader()->height(), 17},
    };
    for (const Size& s : sizes) EXPECT_EQ(s.actual, s.expected) << s.id;
    EXPECT_TRUE(view().isColumnHidden(2));
    EXPECT_TRUE(view().isRowHidden(7));
    EXPECT_FALSE(view().isRowHidden(6));
    EXPECT_EQ(view().columnSpan(5, 0), 4);
}

TEST_F(SpreadSheetBookTest, CellsShowDisplayedTextsFontsAlignmentFillsAndFormatColours) {
    struct Case {
        int row, col;
        QString text;
        Qt::Alignment horizontal;
        QColor foreground;  // invalid: automatic
    };
    const std::vector<Case> cases = {
        {0, 0, "Conta", Qt::AlignLeft, {}},
        {1, 1, "1.234,50", Qt::AlignRight, {}},
        {2, 1, "-50,00", Qt::AlignRight, Qt::red},
        {3, 1, "1.184,50", Qt::AlignRight, {}},
        {5, 0, "Resultado do período", Qt::AlignHCenter, {}},
    };
    for (const Case& c : cases) {
        const QModelIndex index = model().index(c.row, c.col);
        EXPECT_EQ(index.data().toString(), c.text) << c.row << "," << c.col;
        EXPECT_EQ(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                  c.horizontal) << c.row << "," << c.col;
        EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>(), c.foreground) << c.row << "," << c.col;
    }
    EXPECT_TRUE(model().index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model().index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(model().index(3, 1).data(SheetModel::BordersRole).value<sheet::Borders>().bottom.style, 6);
    EXPECT_FALSE(model().index(4, 1).data(Qt::BackgroundRole).isValid());
}

TEST_F(SpreadSheetBookTest, GridHeadersAndFormulasSwitchesApplyToEveryPage) {
    book.setShowGrid(false);
    book.setShowHeaders(false);
    book.setShowFormulas(true);
    saveScreenshot(book, "book_no_grid_no_headers_formulas");
    for (int page : {1, 0}) {
        book.setActivePage(page);
        EXPECT_FALSE(view().showGrid()) << page;
        EXPECT_TRUE(view().horizontalHeader()->isHidden()) << page;
        EXPECT_TRUE(view().verticalHeader()->isHidden()) << page;
        EXPECT_TRUE(book.showFormulas()) << page;
    }
    EXPECT_EQ(text(3, 1), "=B2+B3");
    book.setShowFormulas(false);
    book.setShowGrid(true);
    book.setShowHeaders(true);
    EXPECT_EQ(text(3, 1), "1.184,50");
    EXPECT_TRUE(view().showGrid());
    EXPECT_FALSE(view().horizontalHeader()->isHidden());
}

TEST_F(SpreadSheetBookTest, SelectionFollowsTheEngineAndTheEngineFollowsTheView) {
    book.book().page(0).setSelection({1, 1, 3, 4});
    book.refresh();
    const QItemSelection shown = view().selectionModel()->selection();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front().topLeft(), model().index(1, 1));
    EXPECT_EQ(shown.front().bottomRight(), model().index(4, 3));

    struct Case {
        QItemSelection selected;
        CellRect expected;
    };
    const std::vector<Case> cases = {
        {QItemSelection(model().index(2, 0), model().index(6, 2)), {0, 2, 2, 6}},
        {QItemSelection(model().index(9, 4), model().index(9, 4)), {4, 9, 4, 9}},
    };
    for (const Case& c : cases) {
        view().selectionModel()->select(c.selected, QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(book.book().page(0).selection(), c.expected);
    }
    book.setActivePage(1);
    EXPECT_EQ(book.book().activePage(), 1);
}

TEST_F(SpreadSheetBookTest, TypingGoesThroughTheTextSetterAndRefusedTextIsReported) {
    struct Case {
        const char* typed;
        bool accepted;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"=B2*2", true, "2469"},
        {"42,5", true, "42,5"},
        {"=B2+", false, ""},
        {"", true, ""},
    };
    QSignalSpy failed(&book, &SpreadSheetBook::cellEditFailed);
    for (const Case& c : cases) {
        EXPECT_EQ(model().setData(model().index(9, 1), c.typed), c.accepted) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(text(9, 1), c.shown) << c.typed;
        }
    }
    EXPECT_EQ(failed.count(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages.size(), 1);
    // A dependent formula follows a typed value at once when the book recalculates automatically.
    model().setData(model().index(1, 1), "2000");
    EXPECT_EQ(text(3, 1), "1.950,00");
}

// Whether an image has anything but the colour of its first pixel.
bool drawsSomething(const QImage& image) {
    const QRgb base = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != base) return true;
    return false;
}

TEST_F(SpreadSheetBookTest, NothingIsDrawnInsideAnUpdateBracket) {
    book.beginUpdate();
    book.book().page(0).setValue(0, 8, sheet::Value("novo"));
    EXPECT_FALSE(drawsSomething(view().viewport()->grab().toImage()));
    book.endUpdate();
    EXPECT_TRUE(drawsSomething(view().viewport()->grab().toImage()));
    EXPECT_EQ(text(8, 0), "novo");
}

TEST_F(SpreadSheetBookTest, ContextMenuAndHidingLikeAnyComponent) {
    QMenu menu;
    menu.addAction("Exibir Grade");
    book.setContextMenu(&menu);
    emit view().customContextMenuRequested(QPoint(10, 10));
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    book.hide();
    EXPECT_TRUE(book.isHidden());
    book.book().page(0).setValue(0, 0, sheet::Value("depois"));
    book.show();
    EXPECT_EQ(text(0, 0), "depois");
}

TEST_F(SpreadSheetBookTest, LastRowsOfAFullPageAreReachable) {
    sheet::Page& page = book.book().page(0);
    for (int row = 0; row < sheet::kMaxRows; row += 97) page.setValue(0, row, sheet::Value(row));
    page.setValue(0, sheet::kMaxRows - 1, sheet::Value("fim"));
    page.selectCell(0, sheet::kMaxRows - 1);
    book.refresh();
    view().scrollTo(model().index(sheet::kMaxRows - 1, 0));
    EXPECT_TRUE(view().viewport()->rect().intersects(view().visualRect(model().index(sheet::kMaxRows - 1, 0))));
    EXPECT_EQ(text(sheet::kMaxRows - 1, 0), "fim");
    saveScreenshot(book, "book_last_rows");
}

// The view asks for the cells it shows: a page whose every row holds a formula computes only
// the formulas on screen.
TEST(SpreadSheetBookFullPage, OnlyTheCellsOnScreenAreComputed) {
    sheet::Engine engine;
    int computed = 0;
    const sheet::CustomFunctionDefinition counter{-1, "CONTADOR",
                                                  [&](sheet::FunctionHandler& h) { h.setNumber(++computed); }};
    engine.registerFunctions(std::span(&counter, 1));
    SpreadSheetBook book(engine);
    book.resize(600, 400);
    book.workbook().book().setAutoRecalc(false);
    for (int row = 0; row < sheet::kMaxRows; ++row) book.workbook().setCellText(0, 0, row, "=CONTADOR()");
    book.show();
    book.view()->scrollTo(book.model()->index(40000, 0), QAbstractItemView::PositionAtTop);
    computed = 0;
    book.grab();
    EXPECT_GT(computed, 0);
    EXPECT_LT(computed, 100);
    EXPECT_EQ(book.model()->index(40000, 0).data().toString().isEmpty(), false);
}

// Every page of a fixture workbook shows the page's hidden columns and rows and its merges.
TEST(SpreadSheetBookFixtures, PagesOfFixtureWorkbooksShowAsTheEngineReadsThem) {
    const QDir fixtures(PXR_UI_FIXTURES);
    sheet::Engine engine;
    for (const char* name : {"lo_budget", "gnumeric_budget", "xlwt_display", "lo_features"}) {
        SpreadSheetBook book(engine);
        book.resize(900, 400);
        book.show();
        book.loadXls(sheet::readFileBytes(fixtures.filePath(QString(name) + ".xls").toStdString()));
        ASSERT_EQ(book.tabBar()->count(), book.book().pageCount()) << name;
        for (int i = 0; i < book.book().pageCount(); ++i) {
            book.setActivePage(i);
            const sheet::Page& page = book.book().page(i);
            EXPECT_EQ(book.tabBar()->tabText(i).replace("&&", "&").toStdString(), page.caption()) << name;
            for (const auto& [col, info] : page.columnInfo())
                EXPECT_EQ(book.view()->isColumnHidden(col), info.hidden) << name << " column " << col;
            for (const auto& [row, info] : page.rowInfo())
                EXPECT_EQ(book.view()->isRowHidden(row), info.hidden) << name << " row " << row;
            for (const CellRect& m : page.merges()) {
                EXPECT_EQ(book.view()->rowSpan(m.row1, m.col1), m.row2 - m.row1 + 1) << name;
                EXPECT_EQ(book.view()->columnSpan(m.row1, m.col1), m.col2 - m.col1 + 1) << name;
            }
            EXPECT_EQ(book.view()->showGrid(), page.showGrid()) << name;
            EXPECT_EQ(book.view()->horizontalHeader()->isHidden(), !page.showHeaders()) << name;
            saveScreenshot(book, QString("%1_page%2").arg(name).arg(i + 1));
        }
    }
}

// Hundreds of pages coming, changing and going at once give the tabs a plain tab bar shows
// for the same captions: texts, current tab and sizes.
TEST(SpreadSheetBookTabs, ManyPagesChangedAtOnceShowAsAPlainTabBarShowsThem) {
    sheet::Engine engine;
    SpreadSheetBook book(engine);
    book.resize(700, 300);
    book.show();
    sheet::Book& pages = book.book();
    const auto caption = [](int i, const char* name) {
        return QString("%1 - %2 %3").arg(i * 10, 5, 10, QChar('0')).arg(name).arg(i).toStdString();
    };
    struct Step {
        const char* id;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"300 pages", [&] { for (int i = 1; i < 300; ++i) pages.addPage(caption(i, "Centro")); }},
        {"every third renamed, a middle page active",
         [&] {
             for (int i = 0; i < 300; i += 3) pages.page(i).setCaption(caption(i, "Centro de custo renomeado"));
             pages.setActivePage(150);
         }},
        {"three left, one with an ampersand",
         [&] {
             while (pages.pageCount() > 3) pages.deletePage(pages.pageCount() - 1);
             pages.page(1).setCaption("P & D");
             pages.setActivePage(2);
         }},
        {"a larger font",
         [&] {
             QFont font = book.tabBar()->font();
             font.setPointSize(font.pointSize() + 6);
             book.tabBar()->setFont(font);
         }},
        {"one new page", [&] {
             pages.clearPages();
             pages.addPage();
         }},
    };
    for (const Step& step : steps) {
        step.change();
        book.refresh();
        const QTabBar& tabs = *book.tabBar();
        QTabBar plain;
        plain.setShape(tabs.shape());
        plain.setExpanding(tabs.expanding());
        plain.setDrawBase(tabs.drawBase());
        plain.setFont(tabs.font());
        plain.resize(tabs.size());
        for (int i = 0; i < tabs.count(); ++i) plain.addTab(tabs.tabText(i));
        plain.setCurrentIndex(tabs.currentIndex());

        ASSERT_EQ(tabs.count(), pages.pageCount()) << step.id;
        EXPECT_EQ(tabs.currentIndex(), pages.activePage()) << step.id;
        for (int i = 0; i < tabs.count(); ++i) {
            EXPECT_EQ(tabs.tabText(i).replace("&&", "&").toStdString(), pages.page(i).caption()) << step.id << ", tab " << i;
            EXPECT_EQ(tabs.tabRect(i).size(), plain.tabRect(i).size()) << step.id << ", tab " << i;
        }
        EXPECT_EQ(tabs.sizeHint(), plain.sizeHint()) << step.id;
        if (&step == &steps[1]) saveScreenshot(book, "book_300_pages");
    }
}

TEST(SpreadSheetBookFixtures, AnUnreadableImageFailsClearlyAndLeavesTheBookAsItWas) {
    const QDir fixtures(PXR_UI_FIXTURES "/hostile");
    sheet::Engine engine;
    SpreadSheetBook book(engine);
    book.workbook().setCellText(0, 0, 0, "antes");
    for (const QString& file : fixtures.entryList({"*.xls"}, QDir::Files)) {
        EXPECT_THROW(book.loadXls(sheet::readFileBytes(fixtures.filePath(file).toStdString())),
                     sheet::XlsError) << file.toStdString();
        EXPECT_EQ(book.model()->index(0, 0).data().toString(), "antes") << file.toStdString();
    }
}

}  // namespace
}  // namespace pxr::ui
