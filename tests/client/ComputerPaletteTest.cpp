// The computers' colours without a board: the same name always brings the same colour, and colours
// close together on a board plainly differ, however alike the names are.

#include "client/ComputerPalette.h"
#include "platform/ui/Contrast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<eng::Color32> ColoursOf(const std::vector<std::string>& computers) {
    ComputerPalette palette;
    std::vector<eng::Color32> colours;
    for (const std::string& computer : computers) colours.push_back(palette.Next(computer));
    return colours;
}

float Difference(eng::Color32 a, eng::Color32 b) { return eng::ColorDifference(eng::LabColor::From(a), eng::LabColor::From(b)); }

TEST(ComputerPalette, ANameKeepsItsColourAndNoColourLooksLikeAnyOfTheWindowBeforeIt) {
    // Two thousand names a character apart, after the nameless computer.
    std::vector<std::string> computers{""};
    for (int i = 0; i < 2000; ++i) computers.push_back("host-" + std::to_string(10000 + i).substr(1));
    const std::vector<eng::Color32> colours = ColoursOf(computers);
    EXPECT_EQ(ColoursOf(computers), colours) << "another run";
    EXPECT_EQ(colours[0], ComputerPalette::FirstColor);
    for (std::size_t i = 1; i < colours.size(); ++i) {
        const eng::Color32 c = colours[i];
        EXPECT_EQ(c.a, 255);
        EXPECT_LE(c.r, 254);
        EXPECT_GE(c.g, 100);
        EXPECT_LE(c.g, 254);
        EXPECT_LE(c.b, 254);
        const std::size_t from = i > ComputerPalette::Window ? i - ComputerPalette::Window : 0;
        for (std::size_t j = from; j < i; ++j) {
            ASSERT_GE(Difference(colours[j], c), ComputerPalette::MinimumDifference) << computers[j] << " and " << computers[i];
        }
    }
}

TEST(ComputerPalette, ColourDifferencesAreThoseOfCielab) {
    struct Case {
        eng::Color32 a, b;
        float difference;  // CIE76 delta E from reference L*a*b* values
    };
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 100.0f},
        {{255, 0, 0}, {0, 255, 0}, 170.6f},  // L*a*b* (53.24, 80.09, 67.20) and (87.73, -86.18, 83.18)
        {{128, 128, 128}, {128, 128, 128}, 0.0f},
        {{50, 50, 50}, {50, 55, 50}, 4.4f},  // noticed side by side, not at a glance
    };
    for (const Case& c : cases) EXPECT_NEAR(Difference(c.a, c.b), c.difference, 0.3f);
}

} // namespace
