/*
 * Reads an account from JSON and answers whether a named computer offers a named command. Load
 * checks as it descends: Member insists on a key, Text on a string, and both throw with a
 * description of the place that grows more exact at each level. The account is returned only after
 * every entry has passed, so a caller gets a complete one or an exception.
 */
#include "standin/Account.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace standin {

namespace {

// The result refers into `object`, so the parsed document has to outlive it.
const nlohmann::json& Member(const nlohmann::json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) throw std::runtime_error(where + " has no \"" + key + "\"");
    return object.at(key);
}

std::string Text(const nlohmann::json& value, const std::string& where) {
    if (!value.is_string()) throw std::runtime_error(where + " is not a string");
    return value.get<std::string>();
}

} // namespace

Account Account::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read the account file " + path);
    // The last argument turns parse exceptions off; a syntax error yields a discarded value
    // instead, which lets the error below name the path.
    const nlohmann::json root = nlohmann::json::parse(file, nullptr, false);
    if (root.is_discarded()) throw std::runtime_error("the account file " + path + " is not valid JSON");

    const std::string where = "the account file " + path;
    Account account;
    account.userName_ = Text(Member(Member(root, "user", where), "name", where + " user"), where + " user name");
    const nlohmann::json& computers = Member(root, "computers", where);
    if (!computers.is_array()) throw std::runtime_error(where + " computers is not an array");
    for (const nlohmann::json& entry : computers) {
        // Counts from 1 by the computers already stored, so an error in the first entry speaks of
        // "computer 1".
        const std::string at = where + " computer " + std::to_string(account.computers_.size() + 1);
        Computer computer{Text(Member(entry, "name", at), at + " name"), {}};
        const nlohmann::json& commands = Member(entry, "commands", at);
        if (!commands.is_array()) throw std::runtime_error(at + " commands is not an array");
        for (const nlohmann::json& command : commands) computer.commands.push_back(Text(command, at + " command"));
        account.computers_.push_back(std::move(computer));
    }
    return account;
}

// Computer names may repeat: if two share a name, a command listed under either one is found.
bool Account::HasCommand(std::string_view computer, std::string_view command) const {
    return std::any_of(computers_.begin(), computers_.end(), [&](const Computer& candidate) {
        return candidate.name == computer &&
               std::find(candidate.commands.begin(), candidate.commands.end(), command) != candidate.commands.end();
    });
}

} // namespace standin
