#include "pxr/com/registry.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pxr/com/result.h"

namespace pxr::com {

std::string Registry::defaultPath() {
    if (const char* p = std::getenv("PXR_REGISTRY"); p && *p) return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/pxr/registry.json";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/pxr/registry.json";
}

Registry::Registry(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_);
    if (!in) return;
    try {
        const auto json = nlohmann::json::parse(in);
        for (const auto& [key, values] : json.items())
            for (const auto& [name, value] : values.items()) keys_[key][name] = value.get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        throw ComError(E_FAIL, "Registro corrompido em " + path_ + ": " + e.what());
    }
}

void Registry::setValue(const std::string& key, const std::string& name, const std::string& value) {
    keys_[key][name] = value;
}

std::optional<std::string> Registry::value(const std::string& key, const std::string& name) const {
    auto k = keys_.find(key);
    if (k == keys_.end()) return std::nullopt;
    auto v = k->second.find(name);
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

void Registry::removeKey(const std::string& key) {
    const std::string below = key + "\\";
    for (auto it = keys_.begin(); it != keys_.end();)
        it = (it->first == key || it->first.rfind(below, 0) == 0) ? keys_.erase(it) : std::next(it);
}

bool Registry::hasKey(const std::string& key) const { return keys_.count(key) != 0; }

void Registry::save() const {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, values] : keys_) json[key] = values;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    const std::string temporary = path_ + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        // Owner-only before anything is written: the file names the libraries a host loads.
        std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
        if (!out || ec || !(out << json.dump(2) << '\n') || !out.flush())
            throw ComError(SELFREG_E_CLASS, "Cannot create file " + path_);
    }
    std::filesystem::rename(temporary, path_, ec);
    if (ec) throw ComError(SELFREG_E_CLASS, "Cannot create file " + path_);
}

std::optional<std::string> Registry::serverPath(const std::string& clsidOrProgId) const {
    std::string clsid = clsidOrProgId;
    if (clsid.empty() || clsid.front() != '{') {
        auto c = value("Software\\Classes\\" + clsidOrProgId + "\\CLSID");
        if (!c) return std::nullopt;
        clsid = *c;
    }
    return value("Software\\Classes\\CLSID\\" + clsid + "\\InprocServer32");
}

}  // namespace pxr::com
