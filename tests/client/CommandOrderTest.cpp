// The board's order for people: which locale it follows, and that the locale matters.

#include "client/CommandOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>

namespace {

// Keeps the order of the entries, so a sorted list can be compared by name alone.
std::vector<std::string> Computers(const std::vector<CommandOrder::Entry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.computer);
    return names;
}

// Sets the three locale variables for one scope and puts the old values back.
class LocaleVariables {
public:
    explicit LocaleVariables(const std::array<const char*, 3>& values) {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            // The old value is copied before setenv runs, because the pointer from getenv may not
            // survive the change.
            if (const char* old = std::getenv(kNames[i])) saved_[i] = old;
            if (values[i]) {
                setenv(kNames[i], values[i], 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    // Runs when the scope ends, also after a failed check. A variable that was unset is removed
    // again, not left as an empty string.
    ~LocaleVariables() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    // A copy would restore the variables a second time, when its own scope ends.
    LocaleVariables(const LocaleVariables&) = delete;
    LocaleVariables& operator=(const LocaleVariables&) = delete;

private:
    // The order must match the columns of the test table below, since values are paired with names
    // by index.
    static constexpr std::array<const char*, 3> kNames{"LC_ALL", "LC_COLLATE", "LANG"};
    std::array<std::optional<std::string>, 3> saved_;
};

TEST(CommandOrderTest, TheLocaleComesFromTheFirstVariableSet) {
    struct Case {
        std::array<const char*, 3> variables;  // LC_ALL, LC_COLLATE, LANG; nullptr: unset
        const char* locale;                    // "": the root collation
    };
    // The first variable with a non-empty value decides: in the third row two empty strings are
    // passed over, and "de_DE.UTF-8@euro" loses its charset and modifier. "C" and "POSIX" both
    // give the root collation.
    const Case cases[] = {
        {{"C", "sv_SE.UTF-8", "sv_SE.UTF-8"}, ""},
        {{nullptr, "sv_SE.UTF-8", "de_DE.UTF-8"}, "sv_SE"},
        {{"", "", "de_DE.UTF-8@euro"}, "de_DE"},
        {{nullptr, nullptr, "POSIX"}, ""},
        {{nullptr, nullptr, nullptr}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variables[0] ? c.variables[0] : "-") + " " + (c.variables[1] ? c.variables[1] : "-") +
                     " " + (c.variables[2] ? c.variables[2] : "-"));
        // Lives for one row, so each row starts from the original environment.
        LocaleVariables scope(c.variables);
        EXPECT_EQ(CommandOrder::LocaleFromEnvironment(), c.locale);
    }
}

TEST(CommandOrderTest, SwedishSortsTheUmlautAfterZWhereTheRootCollationDoesNot) {
    // Plain byte order would give Zebra, apple, Ärlig, which matches neither expected list, so a
    // sort without collation fails both checks.
    const std::vector<CommandOrder::Entry> entries{{"Zebra", "Lock"}, {"Ärlig", "Lock"}, {"apple", "Lock"}};
    std::vector<CommandOrder::Entry> root = entries;
    CommandOrder("").Sort(root);
    EXPECT_EQ(Computers(root), (std::vector<std::string>{"apple", "Ärlig", "Zebra"}));

    std::vector<CommandOrder::Entry> swedish = entries;
    CommandOrder("sv_SE").Sort(swedish);
    EXPECT_EQ(Computers(swedish), (std::vector<std::string>{"apple", "Zebra", "Ärlig"}));

    // The C locale is the root collation.
    LocaleVariables scope({"C.UTF-8", nullptr, nullptr});
    std::vector<CommandOrder::Entry> fromEnvironment = entries;
    // The default constructor takes its locale from the environment, so the scope above must
    // already be in place.
    CommandOrder().Sort(fromEnvironment);
    EXPECT_EQ(Computers(fromEnvironment), Computers(root));
}

} // namespace
