#include "platform/render/RenderQuality.h"

#include <algorithm>
#include <cmath>

namespace dirtline {
namespace {

constexpr double windowSeconds = 1.0;  // frames are judged a second at a time
constexpr double roomShare = 0.8;      // High must be predicted under this share of the budget
constexpr double longestWait = 60.0;   // the longest wait before trying High again
constexpr double hitchWork = 2.0 * RenderQuality::budgetSeconds;  // the most one frame counts for

}  // namespace

void RenderQuality::setMode(Mode mode) {
    _mode = mode;
    _roomNeeded = 3.0;
    stepTo(mode == Mode::Low ? Level::Low : Level::High);
}

float RenderQuality::scale(glm::ivec2 pixels) const {
    const double area = static_cast<double>(std::max(pixels.x, 1)) * static_cast<double>(std::max(pixels.y, 1));
    const double budget = _level == Level::Low ? lowPixels : highPixels;
    return area <= budget ? 1.0f : static_cast<float>(std::sqrt(budget / area));
}

void RenderQuality::setDefaultMode(Mode mode) {
    _defaultMode = mode;
    setMode(mode);
}

void RenderQuality::stepTo(Level level) {
    _level = level;
    _windowSeconds = _windowWork = 0.0;
    _windowFrames = 0;
    _roomSeconds = 0.0;
}

void RenderQuality::frameWorked(double seconds) {
    if (_mode != Mode::Auto || !(seconds >= 0.0)) return;
    // A frame's wall time is at least its budget: the cap sleeps out the rest.
    _windowSeconds += std::max(seconds, budgetSeconds);
    _windowWork += std::min(seconds, hitchWork);
    ++_windowFrames;
    if (_windowSeconds < windowSeconds) return;
    const double average = _windowWork / _windowFrames;
    _windowSeconds = _windowWork = 0.0;
    _windowFrames = 0;
    if (_level == Level::High) {
        if (average > budgetSeconds) {
            _highAverage = average;
            _measureRatio = true;
            stepTo(Level::Low);
        }
        return;
    }
    if (_measureRatio) {
        _measureRatio = false;
        if (average > 0.0) _lowToHigh = std::max(1.0, _highAverage / average);
    }
    if (average * _lowToHigh < roomShare * budgetSeconds) {
        _roomSeconds += windowSeconds;
        if (_roomSeconds >= _roomNeeded) {
            _roomNeeded = std::min(longestWait, _roomNeeded * 2.0);
            stepTo(Level::High);
        }
    } else {
        _roomSeconds = 0.0;
    }
}

}  // namespace dirtline
