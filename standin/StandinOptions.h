#pragma once
// The command line of vantrel-standin:
//
//   --port N       port on 127.0.0.1; 0 (the default) takes the last run's port if free, else a free one
//   --data FILE    the account file; default $VR_ASSETS/standin/sample-account.json
//   --state DIR    issued tokens, the last port and made certificates; default $XDG_STATE_HOME/vantrel-standin,
//                  else ~/.local/state/vantrel-standin
//   --cert FILE --key FILE --ca FILE
//                  serve these certificate files (all three) in place of making fresh ones
//   --help

#include "standin/StandinTypes.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace standin {

struct StandinOptions {
    StandinConfig config;
    bool help = false;
};

// Environment lookup, nullptr for an unset variable.
using EnvironmentLookup = std::function<const char*(const char*)>;
inline const char* ProcessEnvironment(const char* name) { return std::getenv(name); }

// Reads the arguments (without the program name). Throws std::invalid_argument with a message for the
// user when an option is unknown, lacks its value or has a bad one, or when no default can be found.
StandinOptions ParseStandinOptions(const std::vector<std::string>& arguments,
                                   const EnvironmentLookup& environment = ProcessEnvironment);

std::string StandinUsage();

} // namespace standin
