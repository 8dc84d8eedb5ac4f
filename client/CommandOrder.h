#pragma once
// Orders the board's commands for people: by computer name, then command name, in the collation of
// the user's locale (ICU; the root collation when no locale is set), so letter case only breaks ties.

#include <memory>
#include <string>
#include <vector>

class CommandOrder {
public:
    struct Entry {
        std::string computer;
        std::string command;
    };

    // The locale from LC_ALL, LC_COLLATE or LANG ("de_DE.UTF-8"); "C", "POSIX" or none: root.
    CommandOrder();
    explicit CommandOrder(const std::string& locale);
    ~CommandOrder();
    CommandOrder(const CommandOrder&) = delete;
    CommandOrder& operator=(const CommandOrder&) = delete;

    // Sorts by the key computer + "&" + command; entries with equal keys keep their order.
    void Sort(std::vector<Entry>& entries) const;

    static std::string LocaleFromEnvironment();

private:
    struct Collation;  // the ICU collator, kept out of this header
    std::unique_ptr<Collation> collation_;
};
