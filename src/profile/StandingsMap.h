#pragma once
// Championship standings: driver name -> points, kept in the order drivers were first added.
//
// The order is part of the saved data (the save store writes entries in this order and reads them
// back the same way), so this is a vector of pairs rather than a sorted or hashed map. Names are
// compared byte for byte: no case folding, no Unicode normalisation.
//
// A name index sits beside the vector so that lookups stay logarithmic. Standings are usually a
// dozen drivers, but a save file can claim hundreds of thousands of entries, and decoding one
// with linear lookups would be quadratic. The index is derived from the vector alone, so the
// defaulted equality (vector first, then index) means exactly "same entries in the same order".
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dirtline {

class StandingsMap {
public:
    using Entry = std::pair<std::string, std::int32_t>;

    StandingsMap() = default;
    // A name given twice keeps its first position and takes the later value.
    StandingsMap(std::initializer_list<Entry> entries) {
        for (const Entry& entry : entries) set(entry.first, entry.second);
    }

    bool contains(std::string_view name) const { return _index.find(name) != _index.end(); }

    std::optional<std::int32_t> find(std::string_view name) const {
        auto it = _index.find(name);
        if (it == _index.end()) return std::nullopt;
        return _entries[it->second].second;
    }

    // Replaces the value in place (the driver keeps their position), or appends a new driver.
    void set(std::string_view name, std::int32_t points) { (*this)[name] = points; }

    // Appends the driver with 0 points when missing.
    std::int32_t& operator[](std::string_view name) {
        auto it = _index.find(name);
        if (it != _index.end()) return _entries[it->second].second;
        _entries.emplace_back(std::string(name), 0);
        try {
            _index.emplace(_entries.back().first, _entries.size() - 1);
        } catch (...) {
            _entries.pop_back();
            throw;
        }
        return _entries.back().second;
    }

    // Gives `from`'s points and place to `to`; false when `from` is missing. `to` must not be
    // another driver already in the map (it would take two places).
    bool rename(std::string_view from, std::string_view to) {
        auto it = _index.find(from);
        if (it == _index.end()) return false;
        if (from == to) return true;
        if (contains(to)) throw std::invalid_argument("StandingsMap: '" + std::string(to) + "' is already in the standings");
        const std::size_t position = it->second;
        _index.emplace(std::string(to), position);
        _index.erase(it);
        _entries[position].first = std::string(to);
        return true;
    }

    bool erase(std::string_view name) {
        auto it = _index.find(name);
        if (it == _index.end()) return false;
        std::size_t position = it->second;
        _index.erase(it);
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(position));
        for (auto& [key, at] : _index)
            if (at > position) --at;
        return true;
    }

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const std::vector<Entry>& entries() const { return _entries; }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

    bool operator==(const StandingsMap&) const = default;

private:
    std::vector<Entry> _entries;
    std::map<std::string, std::size_t, std::less<>> _index;  // name -> position in _entries
};

}  // namespace dirtline
