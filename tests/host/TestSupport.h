// Helpers shared by the host tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/MainWindow.h"
#include "gui/port/LvglPort.h"
#include "sim/SimMachine.h"

namespace testing_support {

// A run that the simulator had to cut off at its time limit fails the test that made it. The
// graphical shell it left running is torn down while its machine still exists, so the tests
// after it in the same process start from a clean port.
inline const bool kTimeLimitFailsTheTest = [] {
  sim::Machine::DefaultOnTimeLimit = [](const std::string &Message) {
    ADD_FAILURE() << Message;
    if (mPortInitialized) {
      LvglPortDeinit();
      FreeMainWindow();
    }
  };
  return true;
}();

// A fresh host folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    char Template[] = "/tmp/varnolt-test-XXXXXX";
    mPath = mkdtemp(Template);
  }
  ~TempDir() { std::filesystem::remove_all(mPath); }
  const std::string &Path() const { return mPath; }
  std::string File(const std::string &Name) const { return mPath + "/" + Name; }
  void Write(const std::string &Name, const std::vector<uint8_t> &Bytes) const {
    std::ofstream Out(File(Name), std::ios::binary);
    Out.write(reinterpret_cast<const char *>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  }
  void Write(const std::string &Name, const std::string &Text) const {
    Write(Name, std::vector<uint8_t>(Text.begin(), Text.end()));
  }

 private:
  std::string mPath;
};

inline std::vector<std::string> Lines(const std::string &Text) {
  std::vector<std::string> Out;
  size_t Start = 0;
  while (Start <= Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == std::string::npos) {
      if (Start < Text.size()) Out.push_back(Text.substr(Start));
      break;
    }
    Out.push_back(Text.substr(Start, End - Start));
    Start = End + 1;
  }
  return Out;
}

// One DMI override record as the region stores it.
inline std::vector<uint8_t> DmiRecordBytes(uint8_t Marker, uint8_t Type, uint8_t Offset, const std::string &Data) {
  std::vector<uint8_t> Bytes(8 + Data.size(), 0);
  Bytes[0] = Marker;
  Bytes[1] = Type;
  Bytes[2] = Offset;
  Bytes[4] = static_cast<uint8_t>(Data.size());
  Bytes[5] = static_cast<uint8_t>(Data.size() >> 8);
  Bytes[6] = static_cast<uint8_t>(Data.size() + 8);
  Bytes[7] = static_cast<uint8_t>((Data.size() + 8) >> 8);
  std::copy(Data.begin(), Data.end(), Bytes.begin() + 8);
  return Bytes;
}

}  // namespace testing_support
