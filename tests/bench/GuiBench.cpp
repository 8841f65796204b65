// Graphical shell start-up and idle cost on the simulated firmware (1024 x 768 GOP, tablet),
// beside the run loop's fixed 10 ms stall. The simulated Stall returns at once, so the times
// are the shell's own work.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "frontend/Entry.h"
#include "sim/SimMachine.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

struct Spread {
  double Median, Min, Max;
};

Spread SpreadOf(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return {V[V.size() / 2], V.front(), V.back()};
}

}  // namespace

int main() {
  constexpr int kIdleTurns = 500, kRounds = 5;
  std::vector<double> FirstFrames, IdleMeans, Slowest;
  for (int Round = 0; Round < kRounds; Round++) {
    sim::Machine Machine;
    Machine.InstallShell();
    Machine.InstallGop(1024, 768);
    Machine.InstallAbsolutePointer(0, 65536, 0, 65536);
    Clock::time_point Start = Clock::now(), Last = Start;
    bool Framed = false;
    int Turn = 0;
    double FirstFrame = 0, Idle = 0, Busiest = 0;
    Machine.OnStall = [&] {
      Clock::time_point Now = Clock::now();
      // The first frame is complete once a loop turn has flushed and the next one flushes nothing.
      if (!Framed && !Machine.Blts.empty()) {
        Framed = true;
        FirstFrame = Ms(Now - Start);
        Machine.Blts.clear();
      } else if (Framed && ++Turn <= kIdleTurns) {
        double Spent = Ms(Now - Last);
        Idle += Spent;
        if (Spent > Busiest) Busiest = Spent;
      } else if (Framed) {
        Machine.Keys.push_back({SCAN_ESC, 0});
      }
      Last = Clock::now();
    };
    Start = Clock::now();
    Machine.Run(ApplicationEntry, {"Varnolt.efi"});
    FirstFrames.push_back(FirstFrame);
    IdleMeans.push_back(Idle / kIdleTurns);
    Slowest.push_back(Busiest);
  }
  Spread First = SpreadOf(FirstFrames), Mean = SpreadOf(IdleMeans), Worst = SpreadOf(Slowest);
  std::printf("graphical shell on the simulated board, 1024x768; median [range] of %d starts\n", kRounds);
  std::printf("  start to first complete frame : %8.3f ms = %6.3f x the 10 ms stall  [%.3f - %.3f ms]\n", First.Median,
              First.Median / 10, First.Min, First.Max);
  // A turn is microseconds, so it is shown in them.
  std::printf("  idle loop turn (mean)         : %8.3f us = %.3g x the 10 ms stall  [%.3f - %.3f us]\n",
              Mean.Median * 1000, Mean.Median / 10, Mean.Min * 1000, Mean.Max * 1000);
  std::printf("  idle loop turn (slowest)      : %8.3f us = %.3g x the 10 ms stall  [%.3f - %.3f us]\n",
              Worst.Median * 1000, Worst.Median / 10, Worst.Min * 1000, Worst.Max * 1000);
  return 0;
}
