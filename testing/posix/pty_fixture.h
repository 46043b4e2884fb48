#ifndef QUARNEL_TESTING_POSIX_PTY_FIXTURE_H
#define QUARNEL_TESTING_POSIX_PTY_FIXTURE_H

// A pseudo-terminal for tests of what is sent to a terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace quarnel {

// A pseudo-terminal whose far side collects what the display sends. The
// near side passes bytes through unchanged.
class Pty {
 public:
  explicit Pty(int Rows = 25, int Columns = 80) {
    Master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(Master_, 0);
    EXPECT_EQ(::grantpt(Master_), 0);
    EXPECT_EQ(::unlockpt(Master_), 0);
    Slave_ = ::open(::ptsname(Master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(Slave_, 0);
    termios Modes{};
    ::tcgetattr(Slave_, &Modes);
    ::cfmakeraw(&Modes);
    ::tcsetattr(Slave_, TCSANOW, &Modes);
    Resize(Rows, Columns);
  }
  ~Pty() {
    ::close(Slave_);
    ::close(Master_);
  }

  int Terminal() const { return Slave_; }

  void Resize(int Rows, int Columns) {
    winsize Size{};
    Size.ws_row = static_cast<unsigned short>(Rows);
    Size.ws_col = static_cast<unsigned short>(Columns);
    ::ioctl(Master_, TIOCSWINSZ, &Size);
  }

  // Everything written to the terminal since the last call. A marker sent
  // behind it shows when all of it has come through.
  std::string Take() {
    static constexpr char Marker[] = "<<end of output 7d1f>>";
    EXPECT_EQ(::write(Slave_, Marker, sizeof Marker - 1), static_cast<ssize_t>(sizeof Marker - 1));
    std::string Got;
    while (Got.find(Marker) == std::string::npos) {
      pollfd Wait{Master_, POLLIN, 0};
      if (::poll(&Wait, 1, 5000) <= 0) {
        ADD_FAILURE() << "the terminal output did not come through";
        return Got;
      }
      char Chunk[4096];
      const ssize_t Size = ::read(Master_, Chunk, sizeof Chunk);
      if (Size <= 0) break;
      Got.append(Chunk, static_cast<std::size_t>(Size));
    }
    return Got.substr(0, Got.find(Marker));
  }

 private:
  int Master_ = -1;
  int Slave_ = -1;
};

}  // namespace quarnel

#endif
