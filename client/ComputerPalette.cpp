#include "client/ComputerPalette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// FNV-1a: the same seed for the same name on every machine and in every run.
std::uint64_t SeedOf(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// SplitMix64: a generator that is one word to seed, for each computer, and draws the same numbers on
// every machine.
class NameRandom {
public:
    explicit NameRandom(std::uint64_t seed) : state_(seed) {}
    // A whole number from lowest to highest, both included.
    std::uint8_t Draw(unsigned lowest, unsigned highest) {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<std::uint8_t>(lowest + (z >> 32) % (highest - lowest + 1));
    }

private:
    std::uint64_t state_;
};

} // namespace

eng::Color32 ComputerPalette::Next(std::string_view computer) {
    eng::Color32 chosen = FirstColor;
    eng::LabColor chosenLab = eng::LabColor::From(FirstColor);
    if (!computer.empty()) {
        NameRandom random(SeedOf(computer));
        float farthest = -1.0f;
        for (int i = 0; i < Draws; ++i) {
            // In this order: red, green, blue.
            const std::uint8_t r = random.Draw(0, 254);
            const std::uint8_t g = random.Draw(100, 254);
            const std::uint8_t b = random.Draw(0, 254);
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
    // Compared squared, the root taken once: ColorDifference for the nearest.
    float nearest = std::numeric_limits<float>::max();
    for (const eng::LabColor& given : recent_) {
        const float l = color.L - given.L, a = color.a - given.a, b = color.b - given.b;
        nearest = std::min(nearest, l * l + a * a + b * b);
    }
    return std::sqrt(nearest);
}
