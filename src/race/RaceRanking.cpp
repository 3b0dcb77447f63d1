/*
 * Orders cars by a stable sort over a chain of comparisons, each consulted only when the one
 * before it finds the two cars equal.
 */
#include "race/RaceRanking.h"

#include <algorithm>

#include "vehicles/BaseController.h"

namespace dirtline {

bool RaceRanking::Ahead(const BaseController& a, const BaseController& b) {
    bool aFinished = a.FinalRank() != 0, bFinished = b.FinalRank() != 0;
    if (aFinished != bFinished) return aFinished;
    // Two unfinished cars both hold rank 0, so they fall through to the score.
    if (a.FinalRank() != b.FinalRank()) return a.FinalRank() < b.FinalRank();
    int aScore = a.Score(), bScore = b.Score();
    if (aScore != bScore) return aScore > bScore;
    return a.DistanceToNextWaypoint() < b.DistanceToNextWaypoint();
}

std::vector<BaseController*> RaceRanking::Sort(std::vector<BaseController*> cars) {
    std::stable_sort(cars.begin(), cars.end(),
                     [](const BaseController* a, const BaseController* b) { return Ahead(*a, *b); });
    return cars;
}

}  // namespace dirtline
