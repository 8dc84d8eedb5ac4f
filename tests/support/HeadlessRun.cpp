/*
 * Runs the application as a separate process and reads back the scene it dumped as JSON. Dump
 * builds the command line, waits for the run to end and parses the file; Find and Component then
 * pick nodes out of that result. Both return pointers or references into the dump, which must
 * outlive them.
 */
#include "tests/support/HeadlessRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {

nlohmann::json HeadlessRun::Dump(const TempDir& dir, const std::string& scene, const std::string& script, int frames,
                                 const std::string& arguments) {
    const char* build = std::getenv("VR_BUILD_DIR");
    std::ostringstream command;
    command << (build ? build : ".") << "/vantrel-vr --headless --scene " << scene << " --settings " << dir.File("s.db")
            << " --script tests/app/fixtures/scripts/" << script;
    if (frames > 0) command << " --frames " << frames;
    if (!arguments.empty()) command << " " << arguments;
    command << " --dump " << dir.File("dump.json") << " > " << dir.File("out.txt") << " 2>&1";
    EXPECT_EQ(std::system(command.str().c_str()), 0) << std::ifstream(dir.File("out.txt")).rdbuf();
    std::ifstream dump(dir.File("dump.json"));
    // With exceptions off, a missing or malformed dump yields a discarded value instead of a
    // throw.
    return nlohmann::json::parse(dump, nullptr, false);
}

const nlohmann::json* HeadlessRun::Find(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* level = &dump["objects"];
    const nlohmann::json* found = nullptr;
    // Each name narrows the search to the children of the last match: "Cubes/KinematicCube" looks
    // for Cubes among the top objects, then KinematicCube below it. Among siblings of the same
    // name the last one wins, and an empty path gives nullptr.
    std::istringstream names(path);
    for (std::string name; std::getline(names, name, '/');) {
        found = nullptr;
        for (const auto& o : *level) {
            if (o["name"] == name) found = &o;
        }
        if (!found) return nullptr;
        level = &(*found)["children"];
    }
    return found;
}

const nlohmann::json& HeadlessRun::Component(const nlohmann::json& object, const std::string& type) {
    for (const auto& c : object["components"]) {
        if (c["type"] == type) return c;
    }
    // Static, so the returned reference stays valid after the call.
    static const nlohmann::json none;
    return none;
}

} // namespace testing_support
