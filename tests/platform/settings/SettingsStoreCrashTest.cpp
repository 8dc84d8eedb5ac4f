// A writer process is killed with SIGKILL at chosen moments, most of them inside a flush; every time,
// the store must open cleanly and hold exactly what its last completed flush wrote.

#include "platform/settings/SettingsStore.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace {

using eng::SettingsStore;

// Large enough to span many pages, with a size and bytes that change with the counter, so a flush that
// was cut short cannot pass for a whole one.
std::string Payload(std::int32_t counter) {
    std::string payload(20000 + (counter % 7) * 9000, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>('a' + (counter + i) % 26);
    return payload;
}

// The child: flushes counter and payload together, again and again, and reports each completed flush.
[[noreturn]] void RunWriter(const std::string& path, int reportFd) {
    eng::Log::SetEchoToStderr(false);
    SettingsStore store(path);
    std::int32_t counter = store.GetInt("counter", 0);
    for (int round = 0; round < 100000; ++round) {
        ++counter;
        store.SetInt("counter", counter);
        store.SetString("payload", Payload(counter));
        if (!store.Flush()) ::_exit(2);
        if (::write(reportFd, &counter, sizeof counter) != sizeof counter) ::_exit(3);
    }
    ::_exit(4);
}

off_t FileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

TEST(SettingsStoreCrash, KilledWriterLeavesTheLastCompletedFlush) {
    testing_support::TempDir dir;
    const std::string path = dir.File("settings.db");
    // The seed picks when to strike (VR_FAULT_SEED, 1 by default); the exact moment still depends on timing.
    const char* seedText = std::getenv("VR_FAULT_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 1u;
    SCOPED_TRACE("VR_FAULT_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);

    for (int kill = 0; kill < 10; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunWriter(path, fds[1]);
        }
        ::close(fds[1]);

        std::int32_t reported = 0;
        const int reportsBeforeKill = std::uniform_int_distribution<int>(1, 6)(random);
        for (int i = 0; i < reportsBeforeKill; ++i) {
            ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        }
        if (kill % 2 == 0) {
            // Strike while a transaction is under way: its journal holds the pages it is replacing.
            for (int poll = 0; poll < 1000000 && FileSize(path + "-journal") == 0; ++poll) {
            }
        } else {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer stopped by itself: " << status;
        // Every report in the pipe followed a completed flush.
        while (::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
        }
        ::close(fds[0]);

        testing_support::LogCapture log;
        SettingsStore store(path);
        EXPECT_TRUE(log.Lines().empty());
        const std::int32_t counter = store.GetInt("counter", -1);
        // The flush after the last report may have completed before the kill landed, no later one.
        EXPECT_GE(counter, reported);
        EXPECT_LE(counter, reported + 1);
        EXPECT_TRUE(store.GetString("payload") == Payload(counter)) << "payload does not match the counter";
    }
    for (const auto& item : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_FALSE(item.path().filename().string().starts_with("settings.db.corrupt-")) << item.path();
    }
}

} // namespace
