// Path joining and image-path building: the shell's current directory and a file name of any
// length and content, against the volume paths and image paths they make.
#include "FuzzSupport.h"
#include "frontend/FlashCommand.h"
#include "uefi/FileLib.h"

using fuzz_support::CheckNothingLeft;
using fuzz_support::Exact;

namespace {

std::u16string Of(const CHAR16 *Text) { return std::u16string(reinterpret_cast<const char16_t *>(Text)); }

// True when a colon stands before the first backslash and is not the first character. The first
// colon found decides, so "FS0:\a" and "a:b" name a volume, while "\a:b" and ":a:b" do not.
bool NamesVolume(const std::u16string &Path) {
  for (size_t Index = 0; Index < Path.size() && Path[Index] != u'\\'; ++Index) {
    if (Path[Index] == u':') return Index != 0;
  }
  return false;
}

// Compares what follows the last dot with the list, exactly and in full: "a.b.rom" passes, "a.Rom"
// fails for its mixed case, and "x.rom\y" fails because its extension is "rom\y".
bool Supported(const std::u16string &Path) {
  size_t Dot = Path.rfind(u'.');
  if (Dot == std::u16string::npos) return false;
  std::u16string Extension = Path.substr(Dot + 1);
  for (const char16_t *Allowed : {u"ROM", u"rom", u"FD", u"fd", u"BIN", u"bin"}) {
    if (Extension == Allowed) return true;
  }
  return false;
}

// The image path: the current directory and the name joined, from the last "X:\" on.
std::u16string ImagePath(const std::u16string &Dir, const std::u16string &Name) {
  // A name with its own mapping is taken as it stands; the directory is neither joined nor cut.
  if (NamesVolume(Name)) return Name;
  std::u16string Joined = Dir;
  // An empty directory gets the backslash too, so "" and "a.rom" make "\a.rom".
  if (Dir.empty() || Dir.back() != u'\\') Joined += u'\\';
  Joined += Name;
  // Cut is the place of the last colon, and one past it keeps the backslash: "FS0:\dir" and
  // "a.rom" join to "FS0:\dir\a.rom", Cut is 3 and the result is "\dir\a.rom". A name such as
  // ":\x" can bring the last ":\" itself.
  size_t Cut = Joined.rfind(u":\\");
  return Cut == std::u16string::npos ? Joined : Joined.substr(Cut + 1);
}

std::string Narrow(const std::u16string &Text) { return sim::ToUtf8(Text); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Input, size_t InputSize) {
  FuzzedDataProvider Data(Input, InputSize);
  // Beside the two volumes added below there are BLK0, mapped to a device path only, FS9, which is
  // never mapped, and an empty directory. Choice 6 takes arbitrary text instead.
  static const char16_t *const kDirs[] = {u"FS0:\\", u"FS0:\\dir", u"fs1:\\a\\b\\", u"BLK0:\\", u"FS9:\\", u""};
  size_t DirChoice = Data.ConsumeIntegralInRange<size_t>(0, 6);
  bool Starve = Data.ConsumeIntegralInRange(0, 7) == 0;
  // Zero stands for a call that passes no result buffer at all.
  size_t VolumeChars = Data.ConsumeIntegralInRange<size_t>(0, 200);
  size_t Capacity = Data.ConsumeIntegralInRange<size_t>(1, 160);
  std::u16string Dir = DirChoice < 6 ? kDirs[DirChoice] : fuzz_support::Consume16(Data, 140);
  // Mostly 8-bit text, so separators, colons and dots come up often.
  std::u16string Name;
  if (Data.ConsumeBool()) {
    Name = fuzz_support::Consume16(Data, 200);
  } else {
    for (char Char : Data.ConsumeRandomLengthString(200)) Name += static_cast<char16_t>(Char == 0 ? '?' : static_cast<uint8_t>(Char));
  }
  auto Name16 = fuzz_support::Text16(Name);

  sim::Machine Machine;
  InitializeUefiGlobals(nullptr, Machine.SystemTable());
  Machine.InstallShell();
  Machine.AddVolume("/nonexistent-fs0", "FS0");
  Machine.AddVolume("/nonexistent-fs1", "FS1", true);
  Machine.MapName("BLK0", sim::Machine::MakeDevicePath(0x10));
  Machine.CurrentDir = Dir;

  FUZZ_CHECK(ShellPathNamesVolume(Name16.Get()) == NamesVolume(Name), "mapping of %s", Narrow(Name).c_str());
  FUZZ_CHECK(IsSupportedImageFile(Name16.Get()) == Supported(Name), "extension of %s", Narrow(Name).c_str());

  Exact<CHAR16> Path(IMAGE_PATH_CHARS);
  // The allocation limit covers just the call under test and is lifted right after it.
  if (Starve) Machine.FailAllocationAfter = 0;
  EFI_STATUS Status = BuildImagePath(Name16.Get(), Path.Get());
  Machine.FailAllocationAfter = -1;
  CheckNothingLeft(Machine, "the image path");
  std::u16string Want = ImagePath(Dir, Name);
  if (Status == EFI_OUT_OF_RESOURCES) {
    // Running out of memory is accepted only while starved and only for a name without a mapping;
    // one that has its own must not fail this way.
    FUZZ_CHECK(Starve && !NamesVolume(Name), "out of memory with memory left");
  } else if (Want.size() < IMAGE_PATH_CHARS) {
    FUZZ_CHECK(Status == EFI_SUCCESS && Of(Path.Get()) == Want, "%s in %s made %s", Narrow(Name).c_str(),
               Narrow(Dir).c_str(), Narrow(Of(Path.Get())).c_str());
  } else {
    // A path that leaves no room for its NUL must be refused with an empty result, never handed
    // out cut short.
    FUZZ_CHECK(Status == EFI_BUFFER_TOO_SMALL && Path.Data[0] == 0, "a path of %zu characters was taken", Want.size());
  }

  Exact<CHAR16> VolumePath(VolumeChars);
  // Starts as a non-null dummy, so the check below sees whether a failure really resets the
  // handle.
  EFI_HANDLE Volume = reinterpret_cast<EFI_HANDLE>(1);
  if (Starve) Machine.FailAllocationAfter = 0;
  Status = ShellPathToVolume(Name16.Get(), &Volume, VolumeChars == 0 ? nullptr : VolumePath.Get(), VolumeChars);
  Machine.FailAllocationAfter = -1;
  CheckNothingLeft(Machine, "the volume path");
  if (EFI_ERROR(Status)) {
    FUZZ_CHECK(Volume == nullptr && (VolumeChars == 0 || VolumePath.Data[0] == 0), "a failure left a result");
  } else {
    FUZZ_CHECK(Volume == Machine.VolumeAt(0)->Handle || Volume == Machine.VolumeAt(1)->Handle, "not a volume");
    std::u16string Got = Of(VolumePath.Get());
    FUZZ_CHECK(Got.size() < VolumeChars && !Got.empty() && Got[0] == u'\\', "volume path %s", Narrow(Got).c_str());
    // What follows the mapping is kept whole at the end.
    size_t Mapping = 0;
    while (NamesVolume(Name) && Name[Mapping] != u':') ++Mapping;
    // The result may have the directory in front, so only its tail is compared: for "FS1:a\b"
    // Mapping is 3 and Rest is "a\b".
    std::u16string Rest = NamesVolume(Name) ? Name.substr(Mapping + 1) : Name;
    FUZZ_CHECK(Got.size() >= Rest.size() && Got.compare(Got.size() - Rest.size(), Rest.size(), Rest) == 0,
               "%s lost its tail in %s", Narrow(Name).c_str(), Narrow(Got).c_str());
  }

  // The bounded copies, into buffers of exactly Capacity characters.
  Exact<CHAR16> Joined(Capacity);
  // One character less than Capacity, so the NUL always fits; the loop below runs to Head.size()
  // inclusive to write it.
  std::u16string Head = Dir.substr(0, Capacity - 1);
  for (size_t Index = 0; Index <= Head.size(); ++Index) Joined.Data[Index] = Index < Head.size() ? Head[Index] : 0;
  Status = StrCatS(Joined.Get(), Capacity, Name16.Get());
  // The join is all or nothing: with Capacity 8 and a Head of 4, a name of 3 fits with its NUL,
  // while a name of 4 is refused and Head stays as it was.
  if (Head.size() + Name.size() < Capacity) {
    FUZZ_CHECK(Status == EFI_SUCCESS && Of(Joined.Get()) == Head + Name, "StrCatS joined wrongly");
  } else {
    FUZZ_CHECK(Status == EFI_BUFFER_TOO_SMALL && Of(Joined.Get()) == Head, "StrCatS overran or changed its target");
  }
  // The buffer still holds the text from StrCatS. A refused copy must leave it empty, unlike a
  // refused StrCatS, which keeps its target.
  Status = StrCpyS(Joined.Get(), Capacity, Name16.Get());
  FUZZ_CHECK((Status == EFI_SUCCESS) == (Name.size() < Capacity), "StrCpyS judged the room wrongly");
  FUZZ_CHECK(Of(Joined.Get()) == (Status == EFI_SUCCESS ? Name : u""), "StrCpyS copied wrongly");
  return 0;
}
