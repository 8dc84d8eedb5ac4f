#pragma once
// The colours of the board's computers, given in board order. A computer's colour is drawn from a
// generator of its own, seeded from its name, so it keeps its colour from run to run: red and blue
// from 0..254, green from 100..254. A draw that looks too like the colour of one of the Window
// computers given just before (closer than MinimumDifference) is drawn again, up to Draws times, and
// failing that the draw farthest from them is taken. Window is more computers than a board page
// shows, and over lists of that many computers there is always a draw that fits, so any two
// computers on a page, and any two of a list of up to Window + 1 computers, plainly differ. A
// computer without a name keeps FirstColor.

#include "platform/core/Color.h"
#include "platform/ui/Contrast.h"

#include <cstddef>
#include <string_view>
#include <vector>

class ComputerPalette {
public:
    static constexpr eng::Color32 FirstColor{50, 50, 50, 255};
    static constexpr float MinimumDifference = 20.0f;  // CIE76 delta E (eng::ColorDifference)
    static constexpr std::size_t Window = 32;
    static constexpr int Draws = 64;

    // The colour of the next computer of the board.
    eng::Color32 Next(std::string_view computer);

private:
    // The least difference between `color` and the colours of the computers before.
    float NearestDifference(const eng::LabColor& color) const;

    std::vector<eng::LabColor> recent_;  // the last Window colours given, oldest first
};
