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

    bool contains(std::string_view name) const { return index_.find(name) != index_.end(); }

    std::optional<std::int32_t> find(std::string_view name) const {
        auto it = index_.find(name);
        if (it == index_.end()) return std::nullopt;
        return entries_[it->second].second;
    }

    // Replaces the value in place (the driver keeps their position), or appends a new driver.
    void set(std::string_view name, std::int32_t points) { (*this)[name] = points; }

    // Appends the driver with 0 points when missing.
    std::int32_t& operator[](std::string_view name) {
        auto it = index_.find(name);
        if (it != index_.end()) return entries_[it->second].second;
        entries_.emplace_back(std::string(name), 0);
        try {
            index_.emplace(entries_.back().first, entries_.size() - 1);
        } catch (...) {
            entries_.pop_back();
            throw;
        }
        return entries_.back().second;
    }

    bool erase(std::string_view name) {
        auto it = index_.find(name);
        if (it == index_.end()) return false;
        std::size_t position = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
        for (auto& [key, at] : index_)
            if (at > position) --at;
        return true;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const StandingsMap&) const = default;

private:
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;  // name -> position in entries_
};

}  // namespace dirtline
