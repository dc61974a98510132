#include "pxr/ui/sheet_model.h"

#include <cmath>
#include <exception>

#include "pxr/sheet/format/number_format.h"

namespace pxr::ui {
namespace {

Qt::Alignment horizontal(sheet::HAlign align, sheet::ValueKind kind) {
    switch (align) {
    case sheet::HAlign::Left: return Qt::AlignLeft;
    case sheet::HAlign::Center:
    case sheet::HAlign::CenterAcross: return Qt::AlignHCenter;
    case sheet::HAlign::Right: return Qt::AlignRight;
    case sheet::HAlign::Justify: return Qt::AlignJustify;
    case sheet::HAlign::Fill: return Qt::AlignLeft;
    case sheet::HAlign::General: break;
    }
    // General: numbers to the right, texts to the left, booleans and errors centred.
    switch (kind) {
    case sheet::ValueKind::Number: return Qt::AlignRight;
    case sheet::ValueKind::Boolean:
    case sheet::ValueKind::Error: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

Qt::Alignment vertical(sheet::VAlign align) {
    switch (align) {
    case sheet::VAlign::Top: return Qt::AlignTop;
    case sheet::VAlign::Center:
    case sheet::VAlign::Justify: return Qt::AlignVCenter;
    case sheet::VAlign::Bottom: break;
    }
    return Qt::AlignBottom;
}

}  // namespace

QString columnName(int col) {
    QString name;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QColor paletteColor(std::uint16_t index) {
    const std::optional<std::uint32_t> rgb = sheet::paletteRgb(index);
    return rgb ? QColor::fromRgb(*rgb) : QColor();
}

QFont cellFont(const sheet::Font& font) {
    QFont f(QString::fromStdString(font.name));
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeout);
    return f;
}

int columnWidthPixels(double width, int digitWidth) {
    if (width <= 0 || digitWidth <= 0) return 0;
    return static_cast<int>((width + std::floor(128.0 / digitWidth)) * digitWidth / 256.0);
}

int rowHeightPixels(double twips) {
    return twips <= 0 ? 0 : static_cast<int>(std::lround(twips / 15.0));
}

SheetModel::SheetModel(sheet::Workbook& workbook, QObject* parent)
    : QAbstractTableModel(parent), workbook_(workbook) {}

void SheetModel::setPage(int page) {
    beginResetModel();
    page_ = page;
    fonts_.clear();
    endResetModel();
}

void SheetModel::reset() {
    setPage(page_);
}

void SheetModel::cellsChanged() {
    fonts_.clear();
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

const sheet::Page* SheetModel::currentPage() const {
    const sheet::Book& book = workbook_.book();
    return page_ >= 0 && page_ < book.pageCount() ? &book.page(page_) : nullptr;
}

int SheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : sheet::kMaxRows;
}

int SheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : sheet::kMaxColumns;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    const sheet::Page* page = currentPage();
    if (!page || !index.isValid()) return {};
    const int col = index.column();
    const int row = index.row();
    try {
        switch (role) {
        case Qt::DisplayRole:
            if (page->isEmpty(col, row)) return {};
            return QString::fromStdString(page->showFormulas()
                                              ? workbook_.cellEditText(page_, col, row)
                                              : workbook_.cellDisplayText(page_, col, row));
        case Qt::EditRole:
            return QString::fromStdString(workbook_.cellEditText(page_, col, row));
        default:
            break;
        }
        const std::uint16_t styleIndex = page->styleIndex(col, row);
        const sheet::Style& style = workbook_.book().styles().at(styleIndex);
        switch (role) {
        case Qt::FontRole: {
            if (styleIndex == 0) return {};
            if (fonts_.size() <= styleIndex) fonts_.resize(styleIndex + 1);
            if (!fonts_[styleIndex]) fonts_[styleIndex] = cellFont(style.font);
            return *fonts_[styleIndex];
        }
        case Qt::TextAlignmentRole: return alignment(*page, style, col, row);
        case Qt::BackgroundRole: {
            if (style.fill.pattern == 0) return {};
            const QColor color = paletteColor(style.fill.foreground);
            return color.isValid() ? QVariant(color) : QVariant();
        }
        case Qt::ForegroundRole: return foreground(*page, style, col, row);
        case BordersRole:
            if (style.borders == sheet::Borders{}) return {};
            return QVariant::fromValue(style.borders);
        case WrapRole: return style.alignment.wrap;
        default: return {};
        }
    } catch (const std::exception&) {
        return {};  // a cell that cannot be shown stays blank rather than failing the view
    }
}

QVariant SheetModel::alignment(const sheet::Page& page, const sheet::Style& style, int col,
                               int row) const {
    sheet::ValueKind kind = page.valueKind(col, row);
    if (page.showFormulas() && page.hasFormula(col, row)) kind = sheet::ValueKind::Text;
    return QVariant::fromValue(horizontal(style.alignment.horizontal, kind) |
                               vertical(style.alignment.vertical));
}

QVariant SheetModel::foreground(const sheet::Page& page, const sheet::Style& style, int col,
                                int row) const {
    if (!page.showFormulas() && style.numberFormat.find('[') != std::string::npos &&
        !page.isEmpty(col, row)) {
        const auto formatted = sheet::formatValue(page.value(col, row), style.numberFormat,
                                                  workbook_.engine().locale());
        if (formatted.color.set) {
            const QColor color = paletteColor(static_cast<std::uint16_t>(formatted.color.index));
            if (color.isValid()) return color;
        }
    }
    const QColor color = paletteColor(style.font.color);
    return color.isValid() ? QVariant(color) : QVariant();
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) return columnName(section);
    return QString::number(section + 1);
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !currentPage()) return false;
    try {
        workbook_.setCellText(page_, index.column(), index.row(),
                              value.toString().toStdString());
    } catch (const std::exception& e) {
        emit editFailed(QString::fromUtf8(e.what()));
        return false;
    }
    // Formulas anywhere on the page may depend on the cell.
    cellsChanged();
    return true;
}

}  // namespace pxr::ui
