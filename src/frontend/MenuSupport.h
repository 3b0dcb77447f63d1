#pragma once
// What the championship menus, the shop and the trophy room share: the live profile and
// standings (they exist once the game has booted through "Preload"), the scene references set in
// the scene file (a missing one ends the operation with a message naming it), and the ranking of
// a standings map.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "profile/OpponentsStats.h"
#include "profile/PlayerStats.h"
#include "profile/SaveStoreError.h"

namespace dirtline::menu {

inline PlayerStats& profile() {
    if (!PlayerStats::Instance) throw std::runtime_error("there is no player profile (the game did not boot through \"Preload\")");
    return *PlayerStats::Instance;
}

inline OpponentsStats& standings() {
    if (!OpponentsStats::Instance)
        throw std::runtime_error("there are no standings (the game did not boot through \"Preload\")");
    return *OpponentsStats::Instance;
}

template <class T>
T& required(T* reference, const std::string& field) {
    if (!reference) throw std::runtime_error("the scene did not set '" + field + "'");
    return *reference;
}

// One entry per driver with the sum of their points, highest first; drivers with equal points
// keep the order in which the map first lists them.
inline std::vector<StandingsMap::Entry> ranked(const StandingsMap& standings) {
    StandingsMap totals;
    for (const auto& [name, points] : standings) totals[name] += points;
    std::vector<StandingsMap::Entry> out(totals.begin(), totals.end());
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

// What a menu line says of a save the disk refused: the reason without the keys, which the log
// names ("Not saved: No space left on device").
inline std::string notSavedText(const SaveStoreError& e) {
    std::string_view reason = e.what();
    if (std::size_t at = reason.rfind(": "); at != std::string_view::npos) reason.remove_prefix(at + 2);
    return "Not saved: " + std::string(reason);
}

}  // namespace dirtline::menu
