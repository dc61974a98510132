#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pxr::sheet {

struct Font {
    std::string name = "Arial";
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    std::uint16_t color = 0x7FFF;  // palette index; 0x7FFF is the automatic colour
    friend bool operator==(const Font&, const Font&) = default;
};

enum class HAlign : std::uint8_t { General, Left, Center, Right, Fill, Justify, CenterAcross };
enum class VAlign : std::uint8_t { Top, Center, Bottom, Justify };

struct Alignment {
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    bool wrap = false;
    std::uint8_t indent = 0;
    friend bool operator==(const Alignment&, const Alignment&) = default;
};

struct BorderLine {
    std::uint8_t style = 0;  // line style of the file format; 0 is none
    std::uint16_t color = 64;
    friend bool operator==(const BorderLine&, const BorderLine&) = default;
};

struct Borders {
    BorderLine left, right, top, bottom;
    friend bool operator==(const Borders&, const Borders&) = default;
};

struct Fill {
    std::uint8_t pattern = 0;  // 0 none, 1 solid, ...
    std::uint16_t foreground = 64;
    std::uint16_t background = 65;
    friend bool operator==(const Fill&, const Fill&) = default;
};

struct Style {
    Font font;
    std::string numberFormat = "General";
    Alignment alignment;
    Borders borders;
    Fill fill;
    bool locked = true;
    bool hidden = false;
    friend bool operator==(const Style&, const Style&) = default;
};

// The RGB colour (0xRRGGBB) of a palette index of the workbook file format: the standard
// palette, indexes 0 to 63. Nothing for the automatic colours (64 and above).
std::optional<std::uint32_t> paletteRgb(std::uint16_t index);

// The styles of a book. Index 0 is the default style; equal styles share one index.
class StyleTable {
public:
    StyleTable();
    std::uint16_t intern(const Style& style);
    const Style& at(std::uint16_t index) const;
    std::size_t size() const { return styles_.size(); }

private:
    std::vector<Style> styles_;
    std::unordered_multimap<std::size_t, std::uint16_t> byHash_;
};

}  // namespace pxr::sheet
