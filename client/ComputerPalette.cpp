#include "client/ComputerPalette.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>

namespace {

// FNV-1a: the same seed for the same name on every machine and in every run.
std::uint32_t SeedOf(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return hash;
}

// A whole number from lowest to highest, both included, in the same way on every standard library.
std::uint8_t Draw(std::mt19937& random, unsigned lowest, unsigned highest) {
    return static_cast<std::uint8_t>(lowest + random() % (highest - lowest + 1));
}

} // namespace

eng::Color32 ComputerPalette::Next(std::string_view computer) {
    eng::Color32 chosen = FirstColor;
    eng::LabColor chosenLab = eng::LabColor::From(FirstColor);
    if (!computer.empty()) {
        std::mt19937 random(SeedOf(computer));
        float farthest = -1.0f;
        for (int i = 0; i < Draws; ++i) {
            // In this order: red, green, blue.
            const std::uint8_t r = Draw(random, 0, 254);
            const std::uint8_t g = Draw(random, 100, 254);
            const std::uint8_t b = Draw(random, 0, 254);
            const eng::Color32 candidate(r, g, b, 255);
            const eng::LabColor candidateLab = eng::LabColor::From(candidate);
            const float difference = NearestDifference(candidateLab);
            if (difference > farthest) {
                farthest = difference;
                chosen = candidate;
                chosenLab = candidateLab;
            }
            if (difference >= MinimumDifference) break;
        }
    }
    if (recent_.size() == Window) recent_.erase(recent_.begin());
    recent_.push_back(chosenLab);
    return chosen;
}

float ComputerPalette::NearestDifference(const eng::LabColor& color) const {
    float nearest = std::numeric_limits<float>::max();
    for (const eng::LabColor& given : recent_) nearest = std::min(nearest, eng::ColorDifference(color, given));
    return nearest;
}
