// The line speed of a terminal as a plain number of bits per second, through termios2: any rate a
// port was given reads back as it was set.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform {

bool SetLineSpeed(int fd, unsigned rate) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~CBAUD;
    t.c_cflag |= BOTHER;
    t.c_ispeed = rate;
    t.c_ospeed = rate;
    return ioctl(fd, TCSETS2, &t) == 0;
}

unsigned GetLineSpeed(int fd) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return 0;
    return t.c_ospeed;
}

} // namespace platform
