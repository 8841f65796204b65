#include "uefi/SmbiosStructure.h"

size_t SmbiosFormattedBytes(const uint8_t *Structure, size_t Available) {
  if (Structure == nullptr) return 0;
  if (Available < 2) return Available;  // not even the length byte
  return Structure[1] < Available ? Structure[1] : Available;
}

void SmbiosStringWalkStart(SmbiosStringWalk *Walk, const uint8_t *Structure, size_t Available) {
  size_t Formatted = SmbiosFormattedBytes(Structure, Available);
  Walk->At = Structure + Formatted;
  Walk->End = Structure + Available;
}

bool SmbiosStringWalkNext(SmbiosStringWalk *Walk, const uint8_t **Text, size_t *Length) {
  if (Walk->At >= Walk->End || *Walk->At == 0) return false;
  const uint8_t *Start = Walk->At;
  while (Walk->At < Walk->End && *Walk->At != 0) ++Walk->At;
  *Text = Start;
  *Length = static_cast<size_t>(Walk->At - Start);
  if (Walk->At < Walk->End) ++Walk->At;  // past the NUL
  return true;
}

bool SmbiosFindString(const uint8_t *Structure, size_t Available, uint8_t Number, const uint8_t **Text,
                      size_t *Length) {
  if (Number == 0) return false;
  SmbiosStringWalk Walk;
  SmbiosStringWalkStart(&Walk, Structure, Available);
  for (uint8_t Index = 0; Index < Number; ++Index) {
    if (!SmbiosStringWalkNext(&Walk, Text, Length)) return false;
  }
  return true;
}

size_t SmbiosStructureSize(const uint8_t *Structure, size_t Available) {
  if (Available < 4 || Structure[1] < 4 || Structure[1] > Available) return 0;
  SmbiosStringWalk Walk;
  SmbiosStringWalkStart(&Walk, Structure, Available);
  const uint8_t *Text;
  size_t Length;
  bool Any = false;
  while (SmbiosStringWalkNext(&Walk, &Text, &Length)) {
    // A string cut by the end has no NUL, so no set end either.
    if (Text + Length >= Walk.End) return 0;
    Any = true;
  }
  // Without strings the set is two NULs; after the last string, one more. The walk stops
  // only at a NUL or at the end, so only the byte after a lone NUL is still to be seen.
  const uint8_t *Last = Walk.At + (Any ? 0 : 1);
  if (Last >= Walk.End || *Last != 0) return 0;
  return static_cast<size_t>(Last - Structure) + 1;
}
