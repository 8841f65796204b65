// Formatted printing into a buffer.
#include "../lv_private.h"

namespace {
// A bounded sink. len counts the characters offered, stored or not, so lv_vsnprintf can return the
// full length: with cap 4, "abcde" stores "abc" and len ends at 5.
struct Out {
  char *buf;
  size_t cap;
  size_t len;
  void put(char c) {
    // Keeps the last byte for the terminator. Written as len + 1 < cap rather than len < cap - 1,
    // because cap 0 would wrap around.
    if (len + 1 < cap) buf[len] = c;
    len++;
  }
};

void put_padded(Out &o, const char *s, size_t n, int width, bool left, char pad, const char *prefix) {
  size_t pre = 0;
  while (prefix && prefix[pre]) pre++;
  int fill = width - (int)(n + pre);
  // Zeros go between the prefix and the digits: -5 at width 4 becomes "-005". fill already counts
  // the prefix, so clearing pre here only stops it being printed twice.
  if (pad == '0') {
    for (size_t i = 0; i < pre; i++) o.put(prefix[i]);
    pre = 0;
  }
  if (!left)
    while (fill-- > 0) o.put(pad);
  for (size_t i = 0; i < pre; i++) o.put(prefix[i]);
  for (size_t i = 0; i < n; i++) o.put(s[i]);
  if (left)
    while (fill-- > 0) o.put(' ');
}
}  // namespace

int lv_vsnprintf(char *buffer, size_t count, const char *format, va_list va) {
  Out o{buffer, count, 0};
  for (const char *f = format; *f; f++) {
    if (*f != '%') {
      o.put(*f);
      continue;
    }
    f++;
    bool left = false;
    char pad = ' ';
    bool plus = false;
    for (;; f++) {
      if (*f == '-') left = true;
      else if (*f == '0') pad = '0';
      else if (*f == '+') plus = true;
      else if (*f == ' ') {
      } else break;
    }
    int width = 0;
    if (*f == '*') {
      width = va_arg(va, int);
      if (width < 0) {
        left = true;
        width = -width;
      }
      f++;
    }
    while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
    int prec = -1;
    if (*f == '.') {
      f++;
      prec = 0;
      if (*f == '*') {
        prec = va_arg(va, int);
        f++;
      }
      while (*f >= '0' && *f <= '9') prec = prec * 10 + (*f++ - '0');
    }
    int lng = 0;
    while (*f == 'l') {
      lng++;
      f++;
    }
    if (*f == 'z') {
      lng = 2;
      f++;
    }
    if (*f == 'h') {
      f++;
      if (*f == 'h') f++;
    }
    // Left alignment overrides the 0 flag, as zeros after the digits would change the number.
    if (left) pad = ' ';
    char tmp[32];
    switch (*f) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'p': {
        unsigned long long v;
        bool neg = false;
        unsigned base = (*f == 'x' || *f == 'X' || *f == 'p') ? 16 : 10;
        if (*f == 'p') {
          v = (unsigned long long)(uintptr_t)va_arg(va, void *);
        } else if (*f == 'd' || *f == 'i') {
          long long s = lng == 0 ? va_arg(va, int) : lng == 1 ? va_arg(va, long) : va_arg(va, long long);
          neg = s < 0;
          // Adding 1 before negating avoids signed overflow for the smallest long long, whose
          // magnitude fits only the unsigned type.
          v = neg ? (unsigned long long)(-(s + 1)) + 1 : (unsigned long long)s;
        } else {
          v = lng == 0 ? va_arg(va, unsigned) : lng == 1 ? va_arg(va, unsigned long) : va_arg(va, unsigned long long);
        }
        const char *digits = *f == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        int n = 0;
        // Fills tmp from its end, lowest digit first, so the digits read forwards without
        // reversing. Testing v after the division gives zero its single "0".
        do {
          tmp[sizeof(tmp) - 1 - n++] = digits[v % base];
          v /= base;
        } while (v);
        const char *prefix = neg ? "-" : plus && base == 10 ? "+" : *f == 'p' ? "0x" : "";
        put_padded(o, tmp + sizeof(tmp) - n, (size_t)n, width, left, pad, prefix);
        break;
      }
      case 's': {
        const char *s = va_arg(va, const char *);
        if (!s) s = "(null)";
        size_t n = 0;
        while (s[n] && (prec < 0 || n < (size_t)prec)) n++;
        put_padded(o, s, n, width, left, ' ', "");
        break;
      }
      case 'c': {
        tmp[0] = (char)va_arg(va, int);
        put_padded(o, tmp, 1, width, left, ' ', "");
        break;
      }
      case '%':
        o.put('%');
        break;
      case 0:
        // The format ended inside a specifier. Stepping back lets the loop's f++ land on the
        // terminator again instead of running past it.
        f--;
        break;
      default:
        o.put('%');
        o.put(*f);
        break;
    }
  }
  // Terminates after the text, or in the last byte if it was cut short. A count of 0 leaves the
  // buffer untouched.
  if (count) buffer[o.len < count ? o.len : count - 1] = 0;
  return (int)o.len;
}

int lv_snprintf(char *buffer, size_t count, const char *format, ...) {
  va_list va;
  va_start(va, format);
  int r = lv_vsnprintf(buffer, count, format, va);
  va_end(va);
  return r;
}
