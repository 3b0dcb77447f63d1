/*
 * Fills a fixed table of layer names from JSON whose keys are layer numbers, and answers lookups
 * both ways. Layers the file leaves out keep the name they had.
 */
#include "platform/scene/LayerTable.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace dirtline {

void LayerTable::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        Log::error("Layer table " + file.string() + ": cannot be opened");
        return;
    }
    try {
        // The last argument lets the file contain comments.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, true, true);
        const nlohmann::json& layers = j.at("layers");
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            // Keys are text, so "8" names slot 8. A key that is not a number throws and ends the
            // loading, with names read earlier kept.
            int index = std::stoi(it.key());
            if (index < 0 || index >= count) {
                Log::error("Layer table " + file.string() + ": layer number " + it.key() + " is outside 0..31");
                continue;
            }
            _names[static_cast<std::size_t>(index)] = it.value().get<std::string>();
        }
    } catch (const std::exception& e) {
        Log::error("Layer table " + file.string() + ": " + e.what());
    }
}

int LayerTable::NameToLayer(std::string_view name) const {
    // Unnamed layers are skipped, so an empty name gives -1; of duplicates the lowest number wins.
    for (int i = 0; i < count; ++i)
        if (!_names[static_cast<std::size_t>(i)].empty() && _names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
    // Static, because a reference to it is returned.
    static const std::string none;
    return layer >= 0 && layer < count ? _names[static_cast<std::size_t>(layer)] : none;
}

}  // namespace dirtline
