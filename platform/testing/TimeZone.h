#pragma once
// Test support: the process's time zone set for the life of one object and restored afterwards, so
// that local-time texts do not depend on the machine that runs the tests.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace platform::testing {

class ScopedTimeZone {
public:
    // A POSIX TZ value; the default is UTC+9 without daylight saving.
    explicit ScopedTimeZone(const char* zone = "JST-9") {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> old_;
};

} // namespace platform::testing
