#pragma once
// The controls that act in a room at a desktop, read from the room's own components as they are now:
// the desktop emulator's keys and mouse, walking, sprinting and jumping while smooth locomotion is
// the way of moving, snap turns, the teleport key as it acts here (aim and jump, or walk forward),
// and paging where the room has a board. F1 shows it in the window.

#include <string>
#include <vector>

namespace eng {
class Scene;
}

class ControlsLegend {
public:
    struct Line {
        std::string Keys;    // "W A S D / arrows", "Hold G + move the mouse"
        std::string Action;  // what they do here
    };

    static constexpr const char* Hint = "F1: controls";

    // The lines for the scene, in the order the legend shows them.
    static std::vector<Line> For(const eng::Scene& scene);
    // The legend's text: a title line, then "keys: action" lines.
    static std::string Text(const std::vector<Line>& lines);
};
