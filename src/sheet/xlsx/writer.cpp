#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <unordered_map>

#include "pxr/sheet/xlsx/xlsx.h"

namespace pxr::sheet {

namespace {

constexpr double kStandardColumnWidth = 2048;  // 8 characters: the format's standard width
constexpr double kDigitPixels = 7;             // width of a digit of the default font
constexpr double kColumnPadding = 5;           // pixels a column adds around its characters

std::string cellName(int col, int row) {
    char name[LXW_MAX_CELL_NAME_LENGTH];
    lxw_rowcol_to_cell(name, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col));
    return name;
}

void check(lxw_error error, const std::string& where) {
    if (error != LXW_NO_ERROR) throw XlsxError("Não foi possível gravar " + where + ": " + lxw_strerror(error));
}

// The width libxlsxwriter takes (characters as Excel shows them) for a width of the model
// (1/256 of a character, padding included, as the file stores it).
double columnWidth(double stored) {
    const double pixels = std::round(stored / 256 * kDigitPixels);
    if (pixels <= kDigitPixels + kColumnPadding) return pixels / (kDigitPixels + kColumnPadding);
    return (pixels - kColumnPadding) / kDigitPixels;
}

// A page's default width of 8 characters is the format's standard column width.
double defaultColumnWidth(const Page& page) {
    return LXW_DEF_COL_WIDTH * page.defaultColumnWidth() / kStandardColumnWidth;
}

// The formula giving an error value; the file holds no error constants outside formulas.
const char* errorFormula(ErrorCode code) {
    switch (code) {
        case ErrorCode::Null: return "=#NULL!";
        case ErrorCode::Div0: return "=#DIV/0!";
        case ErrorCode::Value: return "=#VALUE!";
        case ErrorCode::Ref: return "=#REF!";
        case ErrorCode::Name: return "=#NAME?";
        case ErrorCode::Num: return "=#NUM!";
        case ErrorCode::NA: return "=#N/A";
    }
    return "=#N/A";
}

// The colour of a palette index, or nothing for the automatic colours.
std::optional<lxw_color_t> color(std::uint16_t index) {
    const std::optional<std::uint32_t> rgb = paletteRgb(index);
    if (!rgb) return std::nullopt;
    return *rgb == 0 ? lxw_color_t{LXW_COLOR_BLACK} : *rgb;  // libxlsxwriter reads 0 as "no colour"
}

std::uint8_t verticalAlignment(VAlign align) {
    switch (align) {
        case VAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
        case VAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
        case VAlign::Justify: return LXW_ALIGN_VERTICAL_JUSTIFY;
        case VAlign::Bottom: break;
    }
    return LXW_ALIGN_VERTICAL_BOTTOM;
}

// Line styles 0 to 13 of the two formats are the same list in the same order.
std::uint8_t borderStyle(std::uint8_t style) { return style <= LXW_BORDER_SLANT_DASH_DOT ? style : std::uint8_t{LXW_BORDER_THIN}; }

void describe(lxw_format* f, const Style& s) {
    format_set_font_name(f, s.font.name.c_str());
    format_set_font_size(f, s.font.size);
    if (s.font.bold) format_set_bold(f);
    if (s.font.italic) format_set_italic(f);
    if (s.font.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.font.strikeout) format_set_font_strikeout(f);
    if (const auto c = color(s.font.color)) format_set_font_color(f, *c);
    if (s.numberFormat != "General") format_set_num_format(f, s.numberFormat.c_str());

    const Alignment& a = s.alignment;
    if (a.horizontal != HAlign::General) format_set_align(f, static_cast<std::uint8_t>(a.horizontal));
    if (a.vertical != VAlign::Bottom) format_set_align(f, verticalAlignment(a.vertical));
    if (a.wrap) format_set_text_wrap(f);
    if (a.indent > 0) format_set_indent(f, a.indent);

    const struct {
        const BorderLine& line;
        void (*setStyle)(lxw_format*, std::uint8_t);
        void (*setColor)(lxw_format*, lxw_color_t);
    } sides[] = {
        {s.borders.left, format_set_left, format_set_left_color},
        {s.borders.right, format_set_right, format_set_right_color},
        {s.borders.top, format_set_top, format_set_top_color},
        {s.borders.bottom, format_set_bottom, format_set_bottom_color},
    };
    for (const auto& side : sides) {
        if (side.line.style == 0) continue;
        side.setStyle(f, borderStyle(side.line.style));
        if (const auto c = color(side.line.color)) side.setColor(f, *c);
    }

    // A solid fill has the pattern colour only; libxlsxwriter swaps the two colours of a solid
    // fill given both.
    if (s.fill.pattern != 0 && s.fill.pattern <= LXW_PATTERN_GRAY_0625) {
        format_set_pattern(f, s.fill.pattern);
        if (const auto c = color(s.fill.foreground)) format_set_fg_color(f, *c);
        if (s.fill.pattern != LXW_PATTERN_SOLID)
            if (const auto c = color(s.fill.background)) format_set_bg_color(f, *c);
    }
    if (!s.locked) format_set_unlocked(f);
    if (s.hidden) format_set_hidden(f);
}

// A file name in the temporary folder, removed when the scope ends.
class TemporaryFile {
public:
    TemporaryFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pxr-xlsx-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) throw XlsxError("Não foi possível criar um arquivo temporário para o arquivo .xlsx");
        ::close(fd);
        path_ = pattern;
    }
    ~TemporaryFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class XlsxWriter {
public:
    XlsxWriter(const Book& book, const std::string& path) : book_(book), workbook_(workbook_new(path.c_str())) {
        if (!workbook_) throw XlsxError("Não foi possível criar o arquivo .xlsx");
    }
    ~XlsxWriter() {
        if (workbook_) workbook_close(workbook_);  // after a failure: frees it, the file is discarded
    }
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    void write() {
        for (int p = 0; p < book_.pageCount(); ++p) writePage(p);
        lxw_workbook* workbook = std::exchange(workbook_, nullptr);
        check(workbook_close(workbook), "o arquivo .xlsx");
    }

private:
    lxw_format* format(std::uint16_t style) {
        auto it = formats_.find(style);
        if (it != formats_.end()) return it->second;
        lxw_format* f = workbook_add_format(workbook_);
        if (!f) throw XlsxError("Não foi possível gravar o arquivo .xlsx: memória insuficiente");
        describe(f, book_.styles().at(style));
        return formats_.emplace(style, f).first->second;
    }

    void writePage(int index) {
        const Page& page = book_.page(index);
        const std::string where = "a planilha \"" + page.caption() + "\"";
        check(workbook_validate_sheet_name(workbook_, page.caption().c_str()), where);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook_, page.caption().c_str());
        if (!sheet) throw XlsxError("Não foi possível gravar " + where);

        writeColumns(sheet, page, where);
        worksheet_set_default_row(sheet, page.defaultRowHeight() / 20, LXW_FALSE);
        std::vector<std::pair<int, LineInfo>> rows(page.rowInfo().begin(), page.rowInfo().end());
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [row, info] : rows) {
            lxw_row_col_options options{};
            options.hidden = info.hidden ? 1 : 0;
            const double height = (info.customSize ? info.size : page.defaultRowHeight()) / 20;
            check(worksheet_set_row_opt(sheet, static_cast<lxw_row_t>(row), height, nullptr, &options), where);
        }

        // A merge writes blanks in the top-left cell's format; the cells written afterwards
        // take their own places.
        for (const CellRect& m : page.merges())
            check(worksheet_merge_range(sheet, static_cast<lxw_row_t>(m.row1), static_cast<lxw_col_t>(m.col1),
                                        static_cast<lxw_row_t>(m.row2), static_cast<lxw_col_t>(m.col2), "",
                                        format(page.styleIndex(m.col1, m.row1))),
                  where);
        page.forEachCell([&](int col, int row, const CellContent& content) {
            writeCell(sheet, col, row, content, where);
        });

        const CellRect& s = page.selection();
        worksheet_set_selection(sheet, static_cast<lxw_row_t>(s.row1), static_cast<lxw_col_t>(s.col1),
                                static_cast<lxw_row_t>(s.row2), static_cast<lxw_col_t>(s.col2));
        if (!page.showGrid()) worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);
        if (index == book_.activePage()) worksheet_activate(sheet);
    }

    void writeColumns(lxw_worksheet* sheet, const Page& page, const std::string& where) {
        const double standard = defaultColumnWidth(page);
        int last = page.lastUsedColumn();
        for (const auto& [col, info] : page.columnInfo()) last = std::max(last, col);
        for (int col = 0; col <= last && col < kMaxColumns; ++col) {
            const auto it = page.columnInfo().find(col);
            if (it == page.columnInfo().end()) {
                if (standard != LXW_DEF_COL_WIDTH)
                    check(worksheet_set_column(sheet, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), standard,
                                               nullptr),
                          where);
                continue;
            }
            lxw_row_col_options options{};
            options.hidden = it->second.hidden ? 1 : 0;
            const double width = it->second.customSize ? columnWidth(it->second.size) : standard;
            check(worksheet_set_column_opt(sheet, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), width,
                                           nullptr, &options),
                  where);
        }
    }

    void writeCell(lxw_worksheet* sheet, int col, int row, const CellContent& content, const std::string& where) {
        const auto r = static_cast<lxw_row_t>(row);
        const auto c = static_cast<lxw_col_t>(col);
        lxw_format* f = format(content.style);
        const Value& v = content.value;
        lxw_error error = LXW_NO_ERROR;
        switch (v.kind()) {
            case ValueKind::Empty: error = worksheet_write_blank(sheet, r, c, f); break;
            case ValueKind::Number:
                // The file has no numbers beyond the finite doubles; those show as #NUM!.
                error = std::isfinite(v.number()) ? worksheet_write_number(sheet, r, c, v.number(), f)
                                                  : worksheet_write_formula_str(sheet, r, c, "=#NUM!", f, "#NUM!");
                break;
            case ValueKind::Text:
                error = v.text().empty() ? worksheet_write_blank(sheet, r, c, f)
                                         : worksheet_write_string(sheet, r, c, v.text().c_str(), f);
                break;
            case ValueKind::Boolean: error = worksheet_write_boolean(sheet, r, c, v.boolean() ? 1 : 0, f); break;
            case ValueKind::Error: {
                const char* formula = errorFormula(v.error());
                error = worksheet_write_formula_str(sheet, r, c, formula, f, formula + 1);
                break;
            }
        }
        if (error != LXW_NO_ERROR) check(error, where + ", célula " + cellName(col, row));
    }

    const Book& book_;
    lxw_workbook* workbook_;
    std::unordered_map<std::uint16_t, lxw_format*> formats_;
};

}  // namespace

std::vector<std::byte> writeXlsx(const Book& book) {
    const TemporaryFile file;
    XlsxWriter(book, file.path()).write();
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(file.path(), sizeError);
    std::vector<std::byte> image(sizeError ? 0 : size);
    std::ifstream in(file.path(), std::ios::binary);
    if (sizeError || !in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size())))
        throw XlsxError("Não foi possível ler o arquivo .xlsx gravado");
    return image;
}

}  // namespace pxr::sheet
