/*
 * Turns the command line into a StandinOptions and fills what the arguments leave open from
 * environment variables. ParseStandinOptions walks the arguments once, a later option overwriting
 * an earlier one. Only afterwards does it check the certificate options and look up defaults, so a
 * variable is read only when its option left the setting empty.
 */
#include "standin/StandinOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace standin {

namespace {

// An unset variable and an empty one look the same to the callers.
std::string FromEnvironment(const EnvironmentLookup& environment, const char* name) {
    const char* value = environment(name);
    return value != nullptr ? value : "";
}

int ParsePort(const std::string& text) {
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // from_chars stops at the first character that is no digit, so the end check is what rejects
    // "80x". Empty text fails with an error, and "-1" parses but falls to the range check.
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
        throw std::invalid_argument("--port takes a number from 0 to 65535, not \"" + text + "\"");
    }
    return port;
}

std::string DefaultStateDir(const EnvironmentLookup& environment) {
    const std::string stateHome = FromEnvironment(environment, "XDG_STATE_HOME");
    // An empty path is not absolute, so this one test passes over an unset variable as well as a
    // relative one.
    if (std::filesystem::path(stateHome).is_absolute()) return stateHome + "/vantrel-standin";
    const std::string home = FromEnvironment(environment, "HOME");
    if (home.empty()) throw std::invalid_argument("HOME is not set: pass --state DIR");
    return home + "/.local/state/vantrel-standin";
}

std::string DefaultDataPath(const EnvironmentLookup& environment) {
    const std::string assets = FromEnvironment(environment, "VR_ASSETS");
    if (assets.empty()) throw std::invalid_argument("pass --data FILE, or set VR_ASSETS to the assets folder");
    return assets + "/standin/sample-account.json";
}

} // namespace

StandinOptions ParseStandinOptions(const std::vector<std::string>& arguments, const EnvironmentLookup& environment) {
    StandinOptions options;
    StandinConfig& config = options.config;
    TlsFiles tls;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            // Parsing goes on after --help, so a bad option behind it still throws.
            options.help = true;
            continue;
        }
        if (i + 1 == arguments.size()) throw std::invalid_argument(option + " needs a value");
        const std::string& value = arguments[++i];
        if (option == "--port") config.port = ParsePort(value);
        else if (option == "--data") config.dataPath = value;
        else if (option == "--state") config.stateDir = value;
        else if (option == "--cert") tls.certPath = value;
        else if (option == "--key") tls.keyPath = value;
        else if (option == "--ca") tls.caCertPath = value;
        else throw std::invalid_argument("unknown option " + option);
    }
    // Returns before the defaults are looked up, so the help can be shown with neither HOME nor
    // VR_ASSETS set.
    if (options.help) return options;

    // Each path that is not empty counts as one: --cert and --key alone make 2 and are rejected,
    // none or all three pass.
    const int given = !tls.certPath.empty() + !tls.keyPath.empty() + !tls.caCertPath.empty();
    if (given != 0 && given != 3) throw std::invalid_argument("--cert, --key and --ca go together");
    if (given == 3) config.tls = tls;
    if (config.dataPath.empty()) config.dataPath = DefaultDataPath(environment);
    if (config.stateDir.empty()) config.stateDir = DefaultStateDir(environment);
    return options;
}

std::string StandinUsage() {
    return "Usage: vantrel-standin [--port N] [--data FILE] [--state DIR] [--cert FILE --key FILE --ca FILE]\n"
           "A local HTTPS stand-in of the Vantrel remote-command service, on 127.0.0.1.\n"
           "  --port N     port to listen on; 0 (the default) picks one\n"
           "  --data FILE  the account: user, computers and commands (default $VR_ASSETS/standin/sample-account.json)\n"
           "  --state DIR  issued tokens and made certificates\n"
           "               (default $XDG_STATE_HOME/vantrel-standin or ~/.local/state/vantrel-standin)\n"
           "  --cert FILE --key FILE --ca FILE\n"
           "               serve these certificates in place of making fresh ones\n"
           "With no --port, the port of the last run in the state folder is used again when it is free.\n"
           "The first line written to standard output is \"base=https://localhost:PORT ca=/path/to/ca.pem\",\n"
           "the second \"session=SECRET\": the web page's session, which pairing and /admin requests need (as the\n"
           "cookie __Host-session=SECRET or the query value session=SECRET).\n";
}

} // namespace standin
