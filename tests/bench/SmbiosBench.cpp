// Opening the SMBIOS tool on a 300-record table (the type scan asks GetNext 255 times, then
// the window is built) beside one full-screen redraw, on the simulated board at 1024 x 768.
// Medians of several rounds, all measured in this run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Smbios/SmbiosTool.h"
#include "frontend/Entry.h"
#include "sim/SimMachine.h"
#include "sim/SimSmbios.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

}  // namespace

int main() {
  constexpr int kRounds = 15;
  constexpr size_t kRecords = 300;
  sim::Machine Machine;
  Machine.InstallShell();
  Machine.InstallGop(1024, 768);
  Machine.InstallAbsolutePointer(0, 65536, 0, 65536);
  Machine.InstallSmbios(sim::SmbiosLargeTable(kRecords));
  std::vector<double> Opens, OpenFrames, Redraws, Scans;
  size_t Listed = 0;
  int Turn = 0;
  Machine.OnStall = [&] {
    if (++Turn != 3) return;
    for (int Round = 0; Round < kRounds; ++Round) {
      // The type scan alone, as the tool makes it.
      EFI_SMBIOS_PROTOCOL *Smbios = &Machine.SmbiosProtocol;
      Clock::time_point Start = Clock::now();
      for (unsigned Type = 0; Type <= 254; ++Type) {
        EFI_SMBIOS_HANDLE Handle = SMBIOS_HANDLE_PI_RESERVED;
        EFI_SMBIOS_TYPE Wanted = static_cast<EFI_SMBIOS_TYPE>(Type);
        EFI_SMBIOS_TABLE_HEADER *Record = nullptr;
        Smbios->GetNext(Smbios, &Handle, &Wanted, &Record, nullptr);
      }
      Scans.push_back(Ms(Clock::now() - Start));

      Start = Clock::now();
      smbios_tool_open(nullptr);
      Opens.push_back(Ms(Clock::now() - Start));
      lv_refr_now(nullptr);
      OpenFrames.push_back(Ms(Clock::now() - Start));
      Listed = lv_obj_get_child_count(SmbiosToolTypeList()) - 1;

      Start = Clock::now();
      lv_obj_invalidate(lv_screen_active());
      lv_refr_now(nullptr);
      Redraws.push_back(Ms(Clock::now() - Start));
      lv_obj_delete(SmbiosToolWindow());
      lv_refr_now(nullptr);
    }
    Machine.Keys.push_back({SCAN_ESC, 0});
  };
  Machine.Run(ApplicationEntry, {"Varnolt.efi"});

  double Redraw = Median(Redraws);
  std::printf("SMBIOS tool on the simulated board, 1024x768, %zu records (%zu types listed), median [range] of %d\n",
              kRecords, Listed, kRounds);
  struct {
    const char *Name;
    const std::vector<double> &Samples;
    const char *Note;
  } Rows[] = {{"full-screen redraw (tool open)    ", Redraws, ""},
              {"type scan, 255 GetNext calls      ", Scans, " the redraw"},
              {"smbios_tool_open (scan and build) ", Opens, " the redraw (goal < 2 x)"},
              {"open and its first frame          ", OpenFrames, " the redraw"}};
  for (const auto &Row : Rows) {
    auto [Least, Most] = std::minmax_element(Row.Samples.begin(), Row.Samples.end());
    std::printf("  %s: %8.3f ms = %5.2f x%s  [%.3f - %.3f ms]\n", Row.Name, Median(Row.Samples),
                Median(Row.Samples) / Redraw, Row.Note, *Least, *Most);
  }
  return 0;
}
