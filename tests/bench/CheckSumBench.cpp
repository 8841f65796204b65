// CheckSum on a 256 MiB file on the simulated firmware, beside the host's sha256sum of the same
// file and a memcpy of its bytes, measured side by side in one run. The simulated volume reads
// the host file (from the page cache once warm), so the time is CheckSum's own loop and reads.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/SimMachine.h"
#include "uefi/ShellLib.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kFileBytes = size_t(256) << 20;
constexpr int kRounds = 5;

double Seconds(Clock::duration D) { return std::chrono::duration<double>(D).count(); }

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

// CheckSum's report line for the 32-bit sum; empty when it printed none.
std::string ReportedSum(const std::string &Console) {
  const char *Key = "Checksum(File Size)  : ";
  size_t At = Console.find(Key);
  if (At == std::string::npos) return "";
  size_t End = Console.find('\n', At);
  return Console.substr(At + std::strlen(Key), End - At - std::strlen(Key));
}

}  // namespace

int main() {
  char Template[] = "/tmp/varnolt-checksum-bench-XXXXXX";
  if (mkdtemp(Template) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  std::string Dir = Template, Path = Dir + "/big.bin";

  // Bytes that are not all alike, so neither side can take a short cut.
  std::vector<uint8_t> Bytes(kFileBytes);
  uint64_t State = 0x9E3779B97F4A7C15ull;
  uint32_t Expected = 0;
  for (size_t I = 0; I < Bytes.size(); I++) {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    Bytes[I] = static_cast<uint8_t>(State >> 56);
    Expected += Bytes[I];
  }
  {
    std::ofstream Out(Path, std::ios::binary);
    Out.write(reinterpret_cast<const char *>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  }
  char Want[16];
  std::snprintf(Want, sizeof Want, "0x%08X", Expected);

  std::vector<uint8_t> Copy(kFileBytes);
  std::string Sha = "sha256sum " + Path + " > /dev/null";
  std::vector<double> Sums, Hashes, Copies;
  bool Wrong = false;
  for (int Round = 0; Round < kRounds; Round++) {
    sim::Machine Machine;
    Machine.InstallShell();
    Machine.AddVolume(Dir);
    Clock::time_point T0 = Clock::now();
    EFI_STATUS Status = Machine.Run(ShellCEntry, {"CheckSum.efi", "big.bin"});
    Clock::time_point T1 = Clock::now();
    if (Status != EFI_SUCCESS || ReportedSum(Machine.Console()) != Want) Wrong = true;
    Sums.push_back(Seconds(T1 - T0));

    T0 = Clock::now();
    int Code = std::system(Sha.c_str());
    T1 = Clock::now();
    if (Code == -1 || !WIFEXITED(Code) || WEXITSTATUS(Code) != 0) {
      std::fprintf(stderr, "checksum_bench: sha256sum failed\n");
      return 1;
    }
    Hashes.push_back(Seconds(T1 - T0));

    T0 = Clock::now();
    std::memcpy(Copy.data(), Bytes.data(), kFileBytes);
    asm volatile("" : : "r"(Copy.data()) : "memory");  // keep the copy
    T1 = Clock::now();
    Copies.push_back(Seconds(T1 - T0));
  }
  std::filesystem::remove_all(Dir);
  if (Wrong) {
    std::fprintf(stderr, "checksum_bench: CheckSum did not report the sum %s\n", Want);
    return 1;
  }
  double Sum = Median(Sums), Hash = Median(Hashes), Mem = Median(Copies);
  double Mib = static_cast<double>(kFileBytes >> 20);
  std::printf("CheckSum of a %g MiB file (simulated firmware; median of %d)\n", Mib, kRounds);
  std::printf("  CheckSum.efi big.bin        : %8.3f s  %8.0f MiB/s\n", Sum, Mib / Sum);
  std::printf("  host sha256sum, same file   : %8.3f s  %8.0f MiB/s\n", Hash, Mib / Hash);
  std::printf("  memcpy of its bytes         : %8.3f s  %8.0f MiB/s\n", Mem, Mib / Mem);
  std::printf("  CheckSum / sha256sum        : %8.3f x\n", Sum / Hash);
  std::printf("  CheckSum / memcpy           : %8.3f x\n", Sum / Mem);
  return 0;
}
