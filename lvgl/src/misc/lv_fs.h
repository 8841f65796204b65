// File system.
#pragma once
#include "lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The interface between file users and storage drivers. A driver fills in lv_fs_drv_t and
// registers it under a letter; users then open paths starting with that letter and a colon, and
// pass the resulting lv_fs_file_t or lv_fs_dir_t to the other calls. Results come back as the
// codes below, mostly straight from the driver's callback.
typedef enum {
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

// Separate bits, so reading and writing combine to 0x03.
typedef enum { LV_FS_MODE_WR = 0x01, LV_FS_MODE_RD = 0x02 } lv_fs_mode_t;
typedef enum { LV_FS_SEEK_SET = 0x00, LV_FS_SEEK_CUR = 0x01, LV_FS_SEEK_END = 0x02 } lv_fs_whence_t;

typedef struct _lv_fs_drv_t lv_fs_drv_t;
// Callbacks may be left NULL: the call then gives LV_FS_RES_NOT_IMP, except that a missing
// ready_cb means ready.
struct _lv_fs_drv_t {
  char letter;
  uint32_t cache_size;
  bool (*ready_cb)(lv_fs_drv_t *drv);
  // Gets the path without letter and colon; returns the handle passed to the other callbacks as
  // file_p, or NULL or -1 on failure.
  void *(*open_cb)(lv_fs_drv_t *drv, const char *path, lv_fs_mode_t mode);
  lv_fs_res_t (*close_cb)(lv_fs_drv_t *drv, void *file_p);
  lv_fs_res_t (*read_cb)(lv_fs_drv_t *drv, void *file_p, void *buf, uint32_t btr, uint32_t *br);
  lv_fs_res_t (*write_cb)(lv_fs_drv_t *drv, void *file_p, const void *buf, uint32_t btw, uint32_t *bw);
  lv_fs_res_t (*seek_cb)(lv_fs_drv_t *drv, void *file_p, uint32_t pos, lv_fs_whence_t whence);
  lv_fs_res_t (*tell_cb)(lv_fs_drv_t *drv, void *file_p, uint32_t *pos_p);
  void *(*dir_open_cb)(lv_fs_drv_t *drv, const char *path);
  lv_fs_res_t (*dir_read_cb)(lv_fs_drv_t *drv, void *rddir_p, char *fn, uint32_t fn_len);
  lv_fs_res_t (*dir_close_cb)(lv_fs_drv_t *drv, void *rddir_p);
  void *user_data;
};

typedef struct {
  void *file_d;
  // NULL while no file is open, which is what the calls test.
  lv_fs_drv_t *drv;
} lv_fs_file_t;

typedef struct {
  void *dir_d;
  lv_fs_drv_t *drv;
} lv_fs_dir_t;

// Zeroes the whole structure, so it has to come before the fields are set.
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
