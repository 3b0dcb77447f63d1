#pragma once
// Walks every visible widget of the live canvases and lists what a player would see as broken:
// controls that overlap, controls in the screen's unsafe rim (rounded corners, notches) or too
// small for a thumb, widgets cut by the screen's edge, text that spills out of its box, and texts
// whose letters run into each other's (a label and its count read as one word).
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace dirtline {
class Engine;
}

namespace dirtline::test {

struct LayoutRules {
    // Controls keep this share of the screen's width from the left and right edges and of its
    // height from the top and bottom.
    float safeMargin = 0.03f;
    // Controls are at least this share of the screen's short side in both directions.
    float smallestControl = 0.07f;
    // Two texts side by side on one line keep at least this share of the smaller one's letter
    // size between their letters, most of a space; texts stacked on each other must not overlap.
    float textGap = 0.2f;
    // Objects (by path) whose children slide through the screen, such as a strip of pictures:
    // their widgets may be cut by the edge, and those wholly off screen are not looked at.
    std::vector<std::string> slidingContent;
};

// One line per fault, naming the widget by path; empty when the screen is sound.
std::vector<std::string> layoutFaults(Engine& engine, const LayoutRules& rules);

}  // namespace dirtline::test
