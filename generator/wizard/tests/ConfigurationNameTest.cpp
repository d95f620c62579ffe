// The checks of a configuration name the target option pages make: the characters a name may not
// hold, and a name already given to another of the targets before a limit.
#include <gtest/gtest.h>

#include <string>

#include "generator/wizard/pages/TargetOptionPage.h"

namespace {
namespace configuration_name_test {

TEST(ConfigurationName, EachForbiddenCharacterIsFoundWhereverItStands) {
    for (char forbidden : std::string(" \\/:,;*?\"<>|()")) {
        SCOPED_TRACE(std::string(1, forbidden));
        for (const std::string& name : {std::string(1, forbidden) + "Debug", "Debug" + std::string(1, forbidden),
                                        std::string(1, forbidden)})
            EXPECT_TRUE(HasForbiddenConfigurationChar(name.c_str())) << name;
    }
    for (const char* name : {"", "Debug_Tarnex", "Release-2", "a.b", "x+y"})
        EXPECT_FALSE(HasForbiddenConfigurationChar(name)) << name;
}

TEST(ConfigurationName, ADuplicateIsAnotherTargetsNameBeforeTheEnd) {
    CStringArray names;
    for (const char* name : {"Debug", "Release", "Trace"}) names.Add(name);
    const struct {
        const char* name;
        int shown, end;
        bool duplicate;
    } cases[] = {
        {"Debug", 0, 3, false},   // the shown target's own name
        {"Debug", 1, 3, true},    {"Trace", 0, 3, true},
        {"Trace", 0, 2, false},   // the end leaves the last name out
        {"Release", -1, 2, true}, {"Release", 1, 2, false},
        {"Trace", 0, 9, true},    // an end past the list stops at its last name
        {"", -1, 9, false},
        {"debug", 1, 3, false},   // the case counts
        {"Other", -1, 3, false},  {"Debug", 1, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDuplicateConfigurationName(c.name, names, c.shown, c.end), c.duplicate)
            << c.name << " " << c.shown << " " << c.end;
}

} // namespace configuration_name_test
} // namespace
