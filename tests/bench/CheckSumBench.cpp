// CheckSum on a 256 MiB file on the simulated firmware, beside the host's `sum -s` of the same
// file (the same byte arithmetic, folded to 16 bits) and a plain read of the bytes from memory,
// the three measured in turn in each round of one run. The simulated volume reads the host file
// (from the page cache once warm), so the time is CheckSum's own loop and reads, from its start
// to its return, as `sum -s` is timed from its spawn to its exit.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kFileBytes = size_t(256) << 20;
constexpr int kRounds = 7;

double Seconds(Clock::duration D) { return std::chrono::duration<double>(D).count(); }

struct Spread {
  double Median, Min, Max;
};

Spread SpreadOf(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return {V[V.size() / 2], V.front(), V.back()};
}

// CheckSum's report line for the 32-bit sum; empty when it printed none.
std::string ReportedSum(const std::string &Console) {
  const char *Key = "Checksum(File Size)  : ";
  size_t At = Console.find(Key);
  if (At == std::string::npos) return "";
  size_t End = Console.find('\n', At);
  return Console.substr(At + std::strlen(Key), End - At - std::strlen(Key));
}

// `sum -s PATH` from its spawn to its exit; its output in OUT. False when it failed.
bool RunSum(const std::string &Path, double *Spent, std::string *Out) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return false;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  char Sum[] = "sum", Flag[] = "-s";
  std::string File = Path;
  char *Argv[] = {Sum, Flag, File.data(), nullptr};
  pid_t Pid;
  Clock::time_point T0 = Clock::now();
  int Failed = posix_spawnp(&Pid, "sum", &Actions, nullptr, Argv, environ);
  close(Pipe[1]);
  posix_spawn_file_actions_destroy(&Actions);
  char Chunk[256];
  ssize_t Got;
  Out->clear();
  while (Failed == 0 && (Got = read(Pipe[0], Chunk, sizeof Chunk)) > 0) Out->append(Chunk, static_cast<size_t>(Got));
  close(Pipe[0]);
  int Code = 0;
  if (Failed != 0 || waitpid(Pid, &Code, 0) != Pid) return false;
  *Spent = Seconds(Clock::now() - T0);
  return WIFEXITED(Code) && WEXITSTATUS(Code) == 0;
}

// Every 64-bit word of the bytes loaded once: no pass over them can take less.
__attribute__((noinline)) uint64_t ReadAll(const uint8_t *Data, size_t Size) {
  uint64_t Acc = 0;
  for (size_t At = 0; At + 8 <= Size; At += 8) {
    uint64_t Word;
    std::memcpy(&Word, Data + At, sizeof Word);
    Acc ^= Word;
  }
  return Acc;
}

void Row(const char *Name, const Spread &S, double Mib) {
  std::printf("  %-28s: %8.3f s  [%.3f - %.3f]  %6.0f MiB/s\n", Name, S.Median, S.Min, S.Max, Mib / S.Median);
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
  // What `sum -s` makes of the same byte sum: folded to 16 bits, then the 512-byte blocks.
  uint32_t Folded = (Expected & 0xFFFF) + (Expected >> 16);
  Folded = (Folded & 0xFFFF) + (Folded >> 16);
  std::string WantSum = std::to_string(Folded) + " " + std::to_string((kFileBytes + 511) / 512) + " ";

  std::vector<double> Sums, Peers, Reads;
  std::string Wrong;
  for (int Round = 0; Round < kRounds; Round++) {
    sim::Machine Machine;
    Machine.InstallShell();
    Machine.AddVolume(Dir);
    Clock::time_point T0 = Clock::now();
    EFI_STATUS Status = Machine.Run(ShellCEntry, {"CheckSum.efi", "big.bin"});
    Clock::time_point T1 = Clock::now();
    if (Status != EFI_SUCCESS || ReportedSum(Machine.Console()) != Want) Wrong = "CheckSum did not report the sum " + std::string(Want);
    Sums.push_back(Seconds(T1 - T0));

    double Spent = 0;
    std::string Said;
    if (!RunSum(Path, &Spent, &Said)) {
      std::fprintf(stderr, "checksum_bench: sum -s failed\n");
      std::filesystem::remove_all(Dir);
      return 1;
    }
    if (Said.compare(0, WantSum.size(), WantSum) != 0) Wrong = "sum -s said " + Said + ", not " + WantSum;
    Peers.push_back(Spent);

    T0 = Clock::now();
    uint64_t Acc = ReadAll(Bytes.data(), Bytes.size());
    T1 = Clock::now();
    asm volatile("" : : "r"(Acc));
    Reads.push_back(Seconds(T1 - T0));
  }
  std::filesystem::remove_all(Dir);
  if (!Wrong.empty()) {
    std::fprintf(stderr, "checksum_bench: %s\n", Wrong.c_str());
    return 1;
  }
  Spread Sum = SpreadOf(Sums), Peer = SpreadOf(Peers), Read = SpreadOf(Reads);
  double Mib = static_cast<double>(kFileBytes >> 20);
  std::printf("CheckSum of a %g MiB file (simulated firmware; median [range] of %d rounds)\n", Mib, kRounds);
  Row("CheckSum.efi big.bin", Sum, Mib);
  Row("host sum -s, same file", Peer, Mib);
  Row("plain memory read", Read, Mib);
  std::printf("  CheckSum / sum -s           : %8.3f x   (goal <= 1.3 x)\n", Sum.Median / Peer.Median);
  std::printf("  CheckSum / memory read      : %8.3f x\n", Sum.Median / Read.Median);
  return 0;
}
