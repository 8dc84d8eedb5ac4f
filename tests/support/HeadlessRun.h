#pragma once
// A room as a user runs it: the real vantrel-vr, headless, driven by an input script, read back from
// its scene dump.

#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <string>

namespace testing_support {

class HeadlessRun {
public:
    // The dump of `scene` after `frames` frames of tests/app/fixtures/scripts/<script> (the whole
    // script when frames is 0), with more command-line arguments if given. The run must succeed;
    // its output is shown when it does not, and is kept in the folder's "out.txt".
    static nlohmann::json Dump(const TempDir& dir, const std::string& scene, const std::string& script, int frames,
                               const std::string& arguments = {});
    // The object at a path of names ("Cubes/KinematicCube") in a dump, or nullptr.
    static const nlohmann::json* Find(const nlohmann::json& dump, const std::string& path);
    // The component of that type on a dumped object, or an empty node.
    static const nlohmann::json& Component(const nlohmann::json& object, const std::string& type);
};

} // namespace testing_support
