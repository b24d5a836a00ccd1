// A pseudo-terminal for the tests: its slave side is the terminal of the code
// under test, while the test reads what was written to it and types at it from
// the master side; and the terminal modes that matter, for comparing.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace lbcv::test_support {

class PseudoTerminal {
 public:
  // The slave starts in the modes the kernel gives a new terminal (cooked).
  PseudoTerminal(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("openpty failed");
    }
  }
  ~PseudoTerminal() {
    CloseMaster();
    close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int Master() const { return master_; }
  int Slave() const { return slave_; }

  // No output processing on the slave, so that the test sees the bytes as written.
  void MakeSlaveRaw() {
    termios modes{};
    tcgetattr(slave_, &modes);
    cfmakeraw(&modes);
    tcsetattr(slave_, TCSANOW, &modes);
  }

  void Resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // Everything written to the slave since the last call: a marker is written
  // after it, and the master is read until the marker comes through.
  std::string TakeOutput() {
    static constexpr std::string_view kMarker = "\x01\x02end-of-output\x02\x01";
    if (write(slave_, kMarker.data(), kMarker.size()) != static_cast<ssize_t>(kMarker.size())) {
      throw std::runtime_error("marker not written");
    }
    std::string output;
    while (output.size() < kMarker.size() ||
           output.compare(output.size() - kMarker.size(), kMarker.size(), kMarker) != 0) {
      pollfd wait{master_, POLLIN, 0};
      if (poll(&wait, 1, 10000) <= 0) throw std::runtime_error("no output from the terminal");
      char bytes[4096];
      ssize_t count = read(master_, bytes, sizeof bytes);
      if (count <= 0) throw std::runtime_error("terminal read failed");
      output.append(bytes, static_cast<std::size_t>(count));
    }
    output.resize(output.size() - kMarker.size());
    return output;
  }

  // Types at the keyboard and waits until the bytes can be read on the slave.
  void Type(std::string_view bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("typing failed");
    }
    pollfd wait{slave_, POLLIN, 0};
    if (poll(&wait, 1, 10000) <= 0) throw std::runtime_error("typed bytes did not arrive");
  }

  // Hangs the terminal up: writes to the slave fail with EIO from now on.
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// The modes that matter of a terminal, for comparing before and after.
inline bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag &&
         std::string_view(reinterpret_cast<const char*>(a.c_cc), NCCS) ==
             std::string_view(reinterpret_cast<const char*>(b.c_cc), NCCS);
}

inline termios ModesOf(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) throw std::runtime_error("tcgetattr failed");
  return modes;
}

}  // namespace lbcv::test_support
