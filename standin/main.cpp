// vantrel-standin: serves the stand-in until it is interrupted (SIGINT or SIGTERM).

#include "standin/StandinOptions.h"
#include "standin/StandinServer.h"

#include <pthread.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <mutex>

int main(int argc, char** argv) {
    try {
        const standin::StandinOptions options =
            standin::ParseStandinOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::cout << standin::StandinUsage();
            return 0;
        }

        // Blocked before the server's threads exist, so that they inherit the mask and only sigwait sees them.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

        // Events wait for the announcement, so that "base=... ca=..." is always the first line and
        // "session=..." the second.
        std::mutex output;
        standin::StandinConfig config = options.config;
        config.onEvent = [&output](const std::string& line) {
            std::lock_guard lock(output);
            std::cout << line << std::endl;
        };
        standin::StandinServer server(config);
        std::unique_lock announcing(output);  // released before the server stops, should anything throw
        server.Start();
        std::cout << "base=" << server.GetBaseUrl() << " ca=" << server.GetCaPath() << "\n"
                  << "session=" << server.GetSession() << std::endl;
        if (server.GetPreviousPort() != 0 && server.GetPreviousPort() != server.GetPort()) {
            std::cout << "Port " << server.GetPreviousPort() << ", used last time, is taken; listening on port "
                      << server.GetPort() << " instead." << std::endl;
        }
        std::cout << "Serving the account of " << server.GetAccount().GetUserName() << " on 127.0.0.1 port "
                  << server.GetPort() << ".\nOpen " << server.GetPageUrl()
                  << " in a browser that trusts the CA above to enter pair codes (the address carries this run's"
                     " session: keep it to yourself). Ctrl+C stops."
                  << std::endl;
        announcing.unlock();

        int received = 0;
        sigwait(&stopSignals, &received);
        server.Stop();
        return 0;
    } catch (const std::invalid_argument& error) {
        std::cerr << "vantrel-standin: " << error.what() << "\n\n" << standin::StandinUsage();
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "vantrel-standin: " << error.what() << "\n";
        return 1;
    }
}
