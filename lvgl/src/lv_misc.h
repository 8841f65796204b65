// Memory and string hooks, log, tick, timers, random numbers, formatted printing, file system.
#pragma once
#include "lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Defined by the platform port: the library allocates and copies only through these ----
void *lv_malloc_core(size_t size);
void lv_free_core(void *p);
void *lv_realloc_core(void *p, size_t new_size);
void *lv_memcpy(void *dst, const void *src, size_t len);
void lv_memset(void *dst, uint8_t v, size_t len);
void *lv_memmove(void *dst, const void *src, size_t len);
int lv_memcmp(const void *p1, const void *p2, size_t len);
size_t lv_strlen(const char *str);
char *lv_strcpy(char *dst, const char *src);
char *lv_strncpy(char *dst, const char *src, size_t dest_size);
size_t lv_strlcpy(char *dst, const char *src, size_t dst_size);
int lv_strcmp(const char *s1, const char *s2);
char *lv_strcat(char *dst, const char *src);
char *lv_strdup(const char *src);

// ---- Library wrappers ----
void *lv_malloc(size_t size);
// lv_obj_class_create_obj relies on the zeroing: counters, pointers and flags of a new object
// start at 0 without being set one by one.
void *lv_malloc_zeroed(size_t size);
void lv_free(void *p);
void *lv_realloc(void *p, size_t new_size);
static inline void lv_memzero(void *dst, size_t len) { lv_memset(dst, 0, len); }

// The format attribute names argument 3 as the format and 4 as the first value, so GCC and Clang
// check the arguments against the format at compile time.
int lv_snprintf(char *buffer, size_t count, const char *format, ...) __attribute__((format(printf, 3, 4)));
int lv_vsnprintf(char *buffer, size_t count, const char *format, va_list va);

// ---- Log ----
typedef int8_t lv_log_level_t;
#define LV_LOG_LEVEL_TRACE 0
#define LV_LOG_LEVEL_INFO 1
#define LV_LOG_LEVEL_WARN 2
#define LV_LOG_LEVEL_ERROR 3
#define LV_LOG_LEVEL_USER 4
#define LV_LOG_LEVEL_NONE 5
#ifndef LV_LOG_LEVEL
// Defined only if the build has not set it already. With the value 2, INFO (1) is dropped while
// WARN (2), ERROR (3) and USER (4) pass. Setting it to 5 drops all five levels.
#define LV_LOG_LEVEL LV_LOG_LEVEL_WARN
#endif
typedef void (*lv_log_print_g_cb_t)(lv_log_level_t level, const char *buf);
void lv_log_register_print_cb(lv_log_print_g_cb_t print_cb);
void lv_log(const char *format, ...) __attribute__((format(printf, 1, 2)));
void lv_log_add(lv_log_level_t level, const char *file, int line, const char *func, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
// The level test sits in the macro, so the arguments of a dropped message are not evaluated: keep
// side effects out of them. Being a macro, it records the file, line and function of the caller.
// The do/while makes it one statement, which keeps an unbraced if/else around it intact.
#define LV_LOG_AT(level, ...)                                                  \
  do {                                                                         \
    if ((level) >= LV_LOG_LEVEL) lv_log_add(level, __FILE__, __LINE__, __func__, __VA_ARGS__); \
  } while (0)
#define LV_LOG_TRACE(...) LV_LOG_AT(LV_LOG_LEVEL_TRACE, __VA_ARGS__)
#define LV_LOG_INFO(...) LV_LOG_AT(LV_LOG_LEVEL_INFO, __VA_ARGS__)
#define LV_LOG_WARN(...) LV_LOG_AT(LV_LOG_LEVEL_WARN, __VA_ARGS__)
#define LV_LOG_ERROR(...) LV_LOG_AT(LV_LOG_LEVEL_ERROR, __VA_ARGS__)
#define LV_LOG_USER(...) LV_LOG_AT(LV_LOG_LEVEL_USER, __VA_ARGS__)
// This only logs. Execution goes on after a NULL, so the caller still has to test the pointer
// before using it. #p prints the expression as it was written.
#define LV_ASSERT_NULL(p)                                          \
  do {                                                             \
    if ((p) == NULL) LV_LOG_ERROR("Asserted: %s is NULL", #p);     \
  } while (0)
#define LV_ASSERT_MALLOC(p) LV_ASSERT_NULL(p)

// ---- Tick ----
typedef uint32_t (*lv_tick_get_cb_t)(void);
void lv_tick_inc(uint32_t tick_period);
uint32_t lv_tick_get(void);
// Measure time with this rather than by comparing two ticks with < or >. The counter is 32 bits
// wide and, at one tick per millisecond, starts again from 0 after about 49.7 days.
uint32_t lv_tick_elaps(uint32_t prev_tick);
void lv_tick_set_cb(lv_tick_get_cb_t cb);

// ---- Timers ----
typedef void (*lv_timer_cb_t)(lv_timer_t *);
// The largest uint32_t value, so it sorts after every real waiting time when the smallest one is
// looked for.
#define LV_NO_TIMER_READY 0xFFFFFFFF
// The callback receives only the timer, so its context travels in user_data. The delayed delete in
// lv_obj.cpp passes the object this way and reads it back with lv_timer_get_user_data.
lv_timer_t *lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data);
lv_timer_t *lv_timer_create_basic(void);
void lv_timer_delete(lv_timer_t *timer);
void lv_timer_pause(lv_timer_t *timer);
void lv_timer_resume(lv_timer_t *timer);
void lv_timer_set_cb(lv_timer_t *timer, lv_timer_cb_t timer_cb);
void lv_timer_set_period(lv_timer_t *timer, uint32_t period);
void lv_timer_ready(lv_timer_t *timer);
// A count of 1 makes a one-shot timer, as lv_obj_delete_delayed uses it.
void lv_timer_set_repeat_count(lv_timer_t *timer, int32_t repeat_count);
void lv_timer_set_auto_delete(lv_timer_t *timer, bool auto_delete);
void lv_timer_reset(lv_timer_t *timer);
void *lv_timer_get_user_data(lv_timer_t *timer);
void lv_timer_set_user_data(lv_timer_t *timer, void *user_data);
bool lv_timer_get_paused(lv_timer_t *timer);
lv_timer_t *lv_timer_get_next(lv_timer_t *timer);
uint32_t lv_timer_handler(void);
void lv_timer_enable(bool en);

typedef void (*lv_async_cb_t)(void *);
lv_result_t lv_async_call(lv_async_cb_t async_xcb, void *user_data);
// A pending call is identified by the pair of callback and user_data, so pass the same two values
// that were given to lv_async_call.
lv_result_t lv_async_call_cancel(lv_async_cb_t async_xcb, void *user_data);

// ---- Random ----
void lv_rand_set_seed(uint32_t seed);
uint32_t lv_rand(uint32_t min, uint32_t max);

// ---- Trigonometry-free integer helpers ----
void lv_sqrt(uint32_t x, uint32_t *q_int, uint32_t *q_frac, uint32_t mask);

// ---- File system ----
typedef enum {
  // Zero is the only success value, so a result is tested against LV_FS_RES_OK and not as a
  // boolean.
  LV_FS_RES_OK = 0,
  LV_FS_RES_HW_ERR,
  LV_FS_RES_FS_ERR,
  LV_FS_RES_NOT_EX,
  LV_FS_RES_FULL,
  LV_FS_RES_LOCKED,
  LV_FS_RES_DENIED,
  LV_FS_RES_BUSY,
  LV_FS_RES_TOUT,
  LV_FS_RES_NOT_IMP,
  LV_FS_RES_OUT_OF_MEM,
  LV_FS_RES_INV_PARAM,
  LV_FS_RES_DRIVE_LETTER_NOT_SET,
  LV_FS_RES_UNKNOWN,
} lv_fs_res_t;

// The modes are separate bits and can be combined: 0x01 | 0x02 gives 0x03 for reading and writing.
// C++ needs a cast back to the enum for that.
typedef enum { LV_FS_MODE_WR = 0x01, LV_FS_MODE_RD = 0x02 } lv_fs_mode_t;
typedef enum { LV_FS_SEEK_SET = 0x00, LV_FS_SEEK_CUR = 0x01, LV_FS_SEEK_END = 0x02 } lv_fs_whence_t;

typedef struct _lv_fs_drv_t lv_fs_drv_t;
// A driver is a table of callbacks for one drive letter. Each callback gets the driver itself as
// its first argument, so the same functions can serve several drives and tell them apart by
// user_data.
struct _lv_fs_drv_t {
  char letter;
  uint32_t cache_size;
  bool (*ready_cb)(lv_fs_drv_t *drv);
  // The returned pointer is opaque to the library and comes back as file_p in the close, read,
  // write, seek and tell callbacks.
  void *(*open_cb)(lv_fs_drv_t *drv, const char *path, lv_fs_mode_t mode);
  lv_fs_res_t (*close_cb)(lv_fs_drv_t *drv, void *file_p);
  // btr is the number of bytes asked for and *br the number delivered, so a short read can be
  // reported apart from an error.
  lv_fs_res_t (*read_cb)(lv_fs_drv_t *drv, void *file_p, void *buf, uint32_t btr, uint32_t *br);
  lv_fs_res_t (*write_cb)(lv_fs_drv_t *drv, void *file_p, const void *buf, uint32_t btw, uint32_t *bw);
  // pos is unsigned, so a position before the reference point cannot be passed as a plain negative
  // number.
  lv_fs_res_t (*seek_cb)(lv_fs_drv_t *drv, void *file_p, uint32_t pos, lv_fs_whence_t whence);
  lv_fs_res_t (*tell_cb)(lv_fs_drv_t *drv, void *file_p, uint32_t *pos_p);
  void *(*dir_open_cb)(lv_fs_drv_t *drv, const char *path);
  lv_fs_res_t (*dir_read_cb)(lv_fs_drv_t *drv, void *rddir_p, char *fn, uint32_t fn_len);
  lv_fs_res_t (*dir_close_cb)(lv_fs_drv_t *drv, void *rddir_p);
  void *user_data;
};

typedef struct {
  // The driver's own handle. It means something only together with drv, so the two have to stay
  // paired while the file is open.
  void *file_d;
  lv_fs_drv_t *drv;
} lv_fs_file_t;

typedef struct {
  void *dir_d;
  lv_fs_drv_t *drv;
} lv_fs_dir_t;

void lv_fs_drv_init(lv_fs_drv_t *drv);
void lv_fs_drv_register(lv_fs_drv_t *drv);
lv_fs_drv_t *lv_fs_get_drv(char letter);
bool lv_fs_is_ready(char letter);
lv_fs_res_t lv_fs_open(lv_fs_file_t *file_p, const char *path, lv_fs_mode_t mode);
lv_fs_res_t lv_fs_close(lv_fs_file_t *file_p);
lv_fs_res_t lv_fs_read(lv_fs_file_t *file_p, void *buf, uint32_t btr, uint32_t *br);
lv_fs_res_t lv_fs_write(lv_fs_file_t *file_p, const void *buf, uint32_t btw, uint32_t *bw);
lv_fs_res_t lv_fs_seek(lv_fs_file_t *file_p, uint32_t pos, lv_fs_whence_t whence);
lv_fs_res_t lv_fs_tell(lv_fs_file_t *file_p, uint32_t *pos);
lv_fs_res_t lv_fs_dir_open(lv_fs_dir_t *rddir_p, const char *path);
lv_fs_res_t lv_fs_dir_read(lv_fs_dir_t *rddir_p, char *fn, uint32_t fn_len);
lv_fs_res_t lv_fs_dir_close(lv_fs_dir_t *rddir_p);
char *lv_fs_get_letters(char *buf);

#ifdef __cplusplus
}
#endif
