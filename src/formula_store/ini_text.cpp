#include "pxr/formula_store/ini_text.h"

#include "pxr/text/unicode.h"

namespace pxr::formula_store {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerName(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

}  // namespace

IniText IniText::parse(std::string_view text) {
    IniText ini;
    Section* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text::trimmed(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size()) {
            if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
            ++pos;
        }
        if (line.empty() || line.front() == ';') continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &ini.addSection(std::string(text::trimmed(line.substr(1, line.size() - 2))));
            continue;
        }
        if (!current) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            current->entries.push_back(Entry{});
        } else {
            current->entries.push_back(
                Entry{std::string(text::trimmed(line.substr(0, eq))), std::string(text::trimmed(line.substr(eq + 1)))});
        }
    }
    return ini;
}

const IniText::Section* IniText::findSection(std::string_view name) const {
    const auto it = firstByName_.find(lowerName(name));
    return it == firstByName_.end() ? nullptr : &sections_[it->second];
}

std::string IniText::readString(std::string_view section, std::string_view key,
                                std::string_view missing) const {
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries)
            if (!e.key.empty() && sameName(e.key, key)) return e.value;
    }
    return std::string(missing);
}

IniText::Section& IniText::addSection(std::string name) {
    firstByName_.emplace(lowerName(name), sections_.size());
    sections_.push_back(Section{std::move(name), {}});
    return sections_.back();
}

std::string IniText::text() const {
    std::string out;
    for (const Section& s : sections_) {
        out += '[';
        out += s.name;
        out += "]\r\n";
        for (const Entry& e : s.entries) {
            out += e.key;
            out += '=';
            out += e.value;
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace pxr::formula_store
