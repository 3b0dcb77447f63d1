#pragma once
// The 32 physics and drawing layers, named in data/layers.json.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace dirtline {

class LayerTable {
public:
    static constexpr int count = 32;
    // Reads the names; an unreadable file is logged and leaves only "Default".
    void load(const std::filesystem::path& file);
    // -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    void setName(int layer, std::string name) { _names.at(static_cast<std::size_t>(layer)) = std::move(name); }

private:
    std::array<std::string, count> _names{"Default"};
};

}  // namespace dirtline
