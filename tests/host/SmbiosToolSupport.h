// What the SMBIOS tool's host tests share: running the shell around a step, and finding the
// tool's list buttons, form fields and messages.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GuiSupport.h"
#include "Smbios/SmbiosTool.h"
#include "frontend/Entry.h"
#include "sim/SimMachine.h"

namespace smbios_support {

// The shell's screen and pointer, a flash board of 1 MiB and Table behind the SMBIOS protocol.
inline void InstallSmbiosBoard(sim::Machine &Machine, const std::vector<uint8_t> &Table,
                               gui_support::DisplaySize Size = gui_support::kFrameDisplay) {
  Machine.InstallShell();
  Machine.InstallGop(Size.Width, Size.Height);
  Machine.InstallAbsolutePointer(0, Size.Width * gui_support::kScale, 0, Size.Height * gui_support::kScale);
  Machine.InstallFlashBoard(1u << 20);
  Machine.InstallSmbios(Table);
}

// Runs the shell; Body runs once the main window stands, then Esc leaves.
inline void RunInShell(sim::Machine &Machine, const std::function<void()> &Body) {
  int Turn = 0;
  Machine.OnStall = [&] {
    if (++Turn == 3) {
      Body();
      Machine.Keys.push_back({SCAN_ESC, 0});
    }
  };
  EXPECT_EQ(Machine.Run(ApplicationEntry, {"Varnolt.efi"}), EFI_SUCCESS);
  EXPECT_EQ(Machine.LiveAllocations(), 0u) << "the shell gives back every byte";
}

inline void Click(lv_obj_t *Obj) {
  ASSERT_NE(Obj, nullptr);
  lv_obj_send_event(Obj, LV_EVENT_CLICKED, nullptr);
}

// The list button of the first record of Type, or null.
inline lv_obj_t *TypeButton(uint8_t Type) {
  lv_obj_t *List = SmbiosToolTypeList();
  for (uint32_t Index = 0; List != nullptr && Index < lv_obj_get_child_count(List); ++Index) {
    lv_obj_t *Child = lv_obj_get_child(List, static_cast<int32_t>(Index));
    auto *Entry = static_cast<smbios_type_entry *>(lv_obj_get_user_data(Child));
    if (Entry != nullptr && Entry->Type == Type) return Child;
  }
  return nullptr;
}

inline lv_obj_t *ModifyButton() {
  lv_obj_t *Content = lv_win_get_content(SmbiosToolWindow());
  return lv_obj_get_child(lv_obj_get_child(Content, 0), 0);
}

// The text areas of the open form, top to bottom.
inline std::vector<lv_obj_t *> FormFields() {
  std::vector<lv_obj_t *> Out;
  lv_obj_t *Content = lv_msgbox_get_content(SmbiosToolForm());
  for (uint32_t Row = 0; Row < lv_obj_get_child_count(Content); ++Row) {
    lv_obj_t *Obj = lv_obj_get_child(Content, static_cast<int32_t>(Row));
    for (uint32_t Index = 0; Index < lv_obj_get_child_count(Obj); ++Index) {
      lv_obj_t *Child = lv_obj_get_child(Obj, static_cast<int32_t>(Index));
      if (lv_obj_check_type(Child, &lv_textarea_class)) Out.push_back(Child);
    }
  }
  return Out;
}

// The text of the message box on the top layer, or "".
inline std::string MessageText() {
  lv_obj_t *Top = lv_layer_top();
  if (lv_obj_get_child_count(Top) == 0) return "";
  lv_obj_t *Box = lv_obj_get_child(lv_obj_get_child(Top, -1), 0);
  lv_obj_t *Content = lv_msgbox_get_content(Box);
  return lv_label_get_text(lv_obj_get_child(Content, 0));
}

}  // namespace smbios_support
