#pragma once
// The user's account as the stand-in serves it: the user's name and the computers with their commands,
// read from a JSON file:
//
//   {"user": {"name": "Ada Lovelace"},
//    "computers": [{"name": "Workstation", "commands": ["Shutdown", "Lock screen"]}, ...]}
//
// Names are any UTF-8 text, the empty text included; order is kept as written.

#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct Computer {
    std::string name;
    std::vector<std::string> commands;
};

class Account {
public:
    // Reads and checks the file; throws std::runtime_error naming the file and what is wrong with it.
    static Account Load(const std::string& path);

    const std::string& GetUserName() const { return userName_; }
    const std::vector<Computer>& GetComputers() const { return computers_; }

    // Whether the computer named computer has a command named command (exact, case-sensitive).
    bool HasCommand(std::string_view computer, std::string_view command) const;

private:
    std::string userName_;
    std::vector<Computer> computers_;
};

} // namespace standin
