#include "pxr/sheet/model/style.h"

#include <array>
#include <functional>
#include <stdexcept>

#include "pxr/sheet/model/errors.h"

namespace pxr::sheet {

namespace {

// The standard colour palette of the file format, indexes 8 to 63 (0 to 7 repeat its first eight).
constexpr std::array<std::uint32_t, 56> kPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

std::size_t hashStyle(const Style& s) {
    std::size_t h = std::hash<std::string>{}(s.numberFormat);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(s.font.name));
    mix(std::hash<double>{}(s.font.size));
    mix(s.font.bold | s.font.italic << 1 | s.font.underline << 2 | s.font.strikeout << 3);
    mix(s.font.color);
    mix(static_cast<std::size_t>(s.alignment.horizontal) << 8 |
        static_cast<std::size_t>(s.alignment.vertical) << 4 | s.alignment.wrap);
    mix(s.borders.left.style | s.borders.right.style << 4 | s.borders.top.style << 8 |
        s.borders.bottom.style << 12);
    mix(s.fill.pattern | s.fill.foreground << 8 | std::size_t(s.fill.background) << 24);
    return h;
}

}  // namespace

InvalidPageError::InvalidPageError(int index)
    : SheetError("Índice de página inválido: " + std::to_string(index)) {}

StyleTable::StyleTable() { intern(Style{}); }

std::uint16_t StyleTable::intern(const Style& style) {
    const std::size_t h = hashStyle(style);
    auto [first, last] = byHash_.equal_range(h);
    for (auto it = first; it != last; ++it)
        if (styles_[it->second] == style) return it->second;
    if (styles_.size() >= 0xFFFF) throw SheetError("Estilos demais na pasta de trabalho");
    const auto index = static_cast<std::uint16_t>(styles_.size());
    styles_.push_back(style);
    byHash_.emplace(h, index);
    return index;
}

const Style& StyleTable::at(std::uint16_t index) const {
    return index < styles_.size() ? styles_[index] : styles_[0];
}

std::optional<std::uint32_t> paletteRgb(std::uint16_t index) {
    if (index < 8) return kPalette[index];
    if (index < 64) return kPalette[index - 8];
    return std::nullopt;
}

}  // namespace pxr::sheet
