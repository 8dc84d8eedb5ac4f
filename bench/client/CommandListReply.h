#pragma once
// A command list reply of `count` records for the board benchmarks: ten commands to a computer, names
// in mixed case, records in shuffled order (the service's order is free, so sorting has work to do),
// written as compactly as a service sends it, so that 300,000 records stay under the web client's
// 16 MB cap on a reply.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

inline std::string CommandListReply(int count) {
    std::vector<std::string> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int computer = i / 10;
        const std::string command = (i % 3 ? "Volume " : "restart ") + std::to_string(i % 10);
        records.push_back(R"({"name":")" + command + R"(","computer":{"name":")" + (computer % 2 ? "pc " : "PC ") +
                          std::to_string(computer) + R"("}})");
    }
    std::shuffle(records.begin(), records.end(), std::mt19937(42));
    std::string reply = R"({"records":[)";
    for (std::size_t i = 0; i < records.size(); ++i) reply += (i ? "," : "") + records[i];
    return reply + "]}";
}
