#pragma once
// What a car needs of the race it is in: the checkpoints it counts, in lap order, and how many laps
// of them finish the race. The race manager implements it; a car finds it in its scene when it
// wakes, so the vehicles never need the race's own classes.
#include <vector>

namespace dirtline {

class GameObject;

class IRaceCourse {
public:
    virtual ~IRaceCourse() = default;
    virtual const std::vector<GameObject*>& CourseCheckpoints() const = 0;
    // Laps of the checkpoints that finish the race: the race's laps on a closed loop, else one.
    virtual int LapsToFinish() const = 0;
};

}  // namespace dirtline
