// Graphical shell start-up and idle cost on the simulated firmware (1024 x 768 GOP, tablet),
// beside the run loop's fixed 10 ms stall. The simulated Stall returns at once, so the times
// are the shell's own work.
#include <chrono>
#include <cstdio>

#include "frontend/Entry.h"
#include "sim/SimMachine.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

}  // namespace

int main() {
  constexpr int kIdleTurns = 500;
  double FirstFrame = 0, IdleTotal = 0, BusiestIdle = 0;
  for (int Round = 0; Round < 3; Round++) {
    sim::Machine Machine;
    Machine.InstallShell();
    Machine.InstallGop(1024, 768);
    Machine.InstallAbsolutePointer(0, 65536, 0, 65536);
    Clock::time_point Start = Clock::now(), Last = Start;
    bool Framed = false;
    int Turn = 0;
    double Idle = 0, Busiest = 0;
    Machine.OnStall = [&] {
      Clock::time_point Now = Clock::now();
      // The first frame is complete once a loop turn has flushed and the next one flushes nothing.
      if (!Framed && !Machine.Blts.empty()) {
        Framed = true;
        FirstFrame += Ms(Now - Start) / 3;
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
    IdleTotal += Idle / kIdleTurns / 3;
    if (Busiest > BusiestIdle) BusiestIdle = Busiest;
  }
  std::printf("graphical shell on the simulated board, 1024x768\n");
  std::printf("  start to first complete frame : %8.3f ms = %6.3f x the 10 ms stall\n", FirstFrame, FirstFrame / 10);
  // A turn is microseconds, so it is shown in them.
  std::printf("  idle loop turn (mean)         : %8.3f us = %.3g x the 10 ms stall\n", IdleTotal * 1000, IdleTotal / 10);
  std::printf("  idle loop turn (slowest)      : %8.3f us = %.3g x the 10 ms stall\n", BusiestIdle * 1000,
              BusiestIdle / 10);
  return 0;
}
