// The system calls through which the CD layer reaches the drives: open,
// ioctl and close of a device, a short wait between two tries of a command,
// and the kernel's text files that list the drives and the mounts. The real system is used unless a test installs a
// simulated one (see SimulatedCdrom.h).
#pragma once

#include <string>
#include <vector>

class CCdromSystem {
 public:
  virtual ~CCdromSystem() = default;

  // As open(2), ioctl(2) and close(2): -1 with errno set on failure.
  virtual int Open(const char* path, int flags) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual int Close(int fd) = 0;
  // Waits before a command is sent again.
  virtual void Sleep(unsigned milliseconds) = 0;

  // The whole text of a (kernel) file; false when it cannot be read.
  virtual bool ReadText(const char* path, std::string& text) = 0;
  // The names in a folder, "." and ".." left out; empty when unreadable.
  virtual std::vector<std::string> ListFolder(const char* path) = 0;
  // The device number of a block device node; false when it is none.
  virtual bool DeviceNumber(const char* path, unsigned& major, unsigned& minor) = 0;
};

// The system in use.
CCdromSystem& CdromSystem();
// Installs a system (nullptr: the real one again) and returns the previous
// one, nullptr for the real one. Not meant to be called while drives are used.
CCdromSystem* SetCdromSystem(CCdromSystem* system);
