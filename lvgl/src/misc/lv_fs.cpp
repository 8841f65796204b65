// The file-system driver interface.
#include "../lv_private.h"

// Routes file and directory calls to registered drivers by the letter before the colon: for
// "S:/a.txt" the driver of S is given "/a.txt". Opening stores the driver and its handle in the
// caller's structure, later calls go through these two, and closing clears them. The drivers are
// listed in lv_global.fs_drvs, which registration grows by one and lv_fs_deinit releases.
void lv_fs_drv_init(lv_fs_drv_t *drv) { lv_memset(drv, 0, sizeof(*drv)); }

// Keeps the pointer, not a copy: drv has to outlive its registration. If the list cannot grow, it
// stays as it was and drv is not added.
void lv_fs_drv_register(lv_fs_drv_t *drv) {
  lv_fs_drv_t **n = (lv_fs_drv_t **)lv_realloc(lv_global.fs_drvs, sizeof(lv_fs_drv_t *) * (lv_global.fs_drv_cnt + 1));
  if (!n) return;
  lv_global.fs_drvs = n;
  n[lv_global.fs_drv_cnt++] = drv;
}

// The first driver registered for a letter wins; a later one with the same letter is not reached.
lv_fs_drv_t *lv_fs_get_drv(char letter) {
  for (uint32_t i = 0; i < lv_global.fs_drv_cnt; i++)
    if (lv_global.fs_drvs[i]->letter == letter) return lv_global.fs_drvs[i];
  return NULL;
}

bool lv_fs_is_ready(char letter) {
  lv_fs_drv_t *drv = lv_fs_get_drv(letter);
  if (!drv) return false;
  // A driver without ready_cb counts as ready.
  return drv->ready_cb ? drv->ready_cb(drv) : true;
}

static lv_fs_drv_t *fs_resolve(const char *path, const char **rest) {
  if (!path || !path[0] || path[1] != ':') return NULL;
  *rest = path + 2;
  return lv_fs_get_drv(path[0]);
}

lv_fs_res_t lv_fs_open(lv_fs_file_t *file_p, const char *path, lv_fs_mode_t mode) {
  // Cleared first, so that after a failed open the other calls answer LV_FS_RES_INV_PARAM instead
  // of using an old handle.
  file_p->drv = NULL;
  file_p->file_d = NULL;
  // fs_resolve returns NULL for a malformed path and for an unknown letter alike; testing the path
  // here keeps the two results apart.
  if (!path || !path[0] || path[1] != ':') return LV_FS_RES_INV_PARAM;
  const char *rest;
  lv_fs_drv_t *drv = fs_resolve(path, &rest);
  if (!drv) return LV_FS_RES_NOT_EX;
  if (drv->ready_cb && !drv->ready_cb(drv)) return LV_FS_RES_HW_ERR;
  if (!drv->open_cb) return LV_FS_RES_NOT_IMP;
  void *fd = drv->open_cb(drv, rest, mode);
  // Both values mean failure, so a driver that uses numbers as handles cannot use 0 or -1.
  if (fd == NULL || fd == (void *)-1) return LV_FS_RES_UNKNOWN;
  file_p->drv = drv;
  file_p->file_d = fd;
  return LV_FS_RES_OK;
}

lv_fs_res_t lv_fs_close(lv_fs_file_t *file_p) {
  if (!file_p->drv) return LV_FS_RES_INV_PARAM;
  lv_fs_res_t res = file_p->drv->close_cb ? file_p->drv->close_cb(file_p->drv, file_p->file_d) : LV_FS_RES_NOT_IMP;
  // Cleared even when close_cb fails or is absent: a second close gives LV_FS_RES_INV_PARAM and
  // does not reach the driver.
  file_p->drv = NULL;
  file_p->file_d = NULL;
  return res;
}

lv_fs_res_t lv_fs_read(lv_fs_file_t *file_p, void *buf, uint32_t btr, uint32_t *br) {
  if (br) *br = 0;
  if (!file_p->drv) return LV_FS_RES_INV_PARAM;
  if (!file_p->drv->read_cb) return LV_FS_RES_NOT_IMP;
  // The driver gets a valid counter even when the caller passes NULL for br.
  uint32_t tmp = 0;
  lv_fs_res_t res = file_p->drv->read_cb(file_p->drv, file_p->file_d, buf, btr, &tmp);
  if (br) *br = tmp;
  return res;
}

lv_fs_res_t lv_fs_write(lv_fs_file_t *file_p, const void *buf, uint32_t btw, uint32_t *bw) {
  if (bw) *bw = 0;
  if (!file_p->drv) return LV_FS_RES_INV_PARAM;
  if (!file_p->drv->write_cb) return LV_FS_RES_NOT_IMP;
  uint32_t tmp = 0;
  lv_fs_res_t res = file_p->drv->write_cb(file_p->drv, file_p->file_d, buf, btw, &tmp);
  if (bw) *bw = tmp;
  return res;
}

lv_fs_res_t lv_fs_seek(lv_fs_file_t *file_p, uint32_t pos, lv_fs_whence_t whence) {
  if (!file_p->drv) return LV_FS_RES_INV_PARAM;
  if (!file_p->drv->seek_cb) return LV_FS_RES_NOT_IMP;
  return file_p->drv->seek_cb(file_p->drv, file_p->file_d, pos, whence);
}

lv_fs_res_t lv_fs_tell(lv_fs_file_t *file_p, uint32_t *pos) {
  *pos = 0;
  if (!file_p->drv) return LV_FS_RES_INV_PARAM;
  if (!file_p->drv->tell_cb) return LV_FS_RES_NOT_IMP;
  return file_p->drv->tell_cb(file_p->drv, file_p->file_d, pos);
}

lv_fs_res_t lv_fs_dir_open(lv_fs_dir_t *rddir_p, const char *path) {
  rddir_p->drv = NULL;
  rddir_p->dir_d = NULL;
  if (!path || !path[0] || path[1] != ':') return LV_FS_RES_INV_PARAM;
  const char *rest;
  lv_fs_drv_t *drv = fs_resolve(path, &rest);
  if (!drv) return LV_FS_RES_NOT_EX;
  if (drv->ready_cb && !drv->ready_cb(drv)) return LV_FS_RES_HW_ERR;
  if (!drv->dir_open_cb) return LV_FS_RES_NOT_IMP;
  void *d = drv->dir_open_cb(drv, rest);
  if (d == NULL || d == (void *)-1) return LV_FS_RES_UNKNOWN;
  rddir_p->drv = drv;
  rddir_p->dir_d = d;
  return LV_FS_RES_OK;
}

lv_fs_res_t lv_fs_dir_read(lv_fs_dir_t *rddir_p, char *fn, uint32_t fn_len) {
  // A failed read leaves an empty name, not the previous one.
  if (fn_len) fn[0] = 0;
  if (!rddir_p->drv || !rddir_p->dir_d) return LV_FS_RES_INV_PARAM;
  if (!rddir_p->drv->dir_read_cb) return LV_FS_RES_NOT_IMP;
  return rddir_p->drv->dir_read_cb(rddir_p->drv, rddir_p->dir_d, fn, fn_len);
}

lv_fs_res_t lv_fs_dir_close(lv_fs_dir_t *rddir_p) {
  if (!rddir_p->drv || !rddir_p->dir_d) return LV_FS_RES_INV_PARAM;
  lv_fs_res_t res = rddir_p->drv->dir_close_cb ? rddir_p->drv->dir_close_cb(rddir_p->drv, rddir_p->dir_d)
                                               : LV_FS_RES_NOT_IMP;
  rddir_p->drv = NULL;
  rddir_p->dir_d = NULL;
  return res;
}

// buf needs room for one letter per registered driver and the terminating zero.
char *lv_fs_get_letters(char *buf) {
  uint32_t i = 0;
  for (; i < lv_global.fs_drv_cnt; i++) buf[i] = lv_global.fs_drvs[i]->letter;
  buf[i] = 0;
  return buf;
}

void lv_fs_deinit(void) {
  // Walks the timer list, so the timers must still exist here.
  lv_async_deinit();
  // Frees the list only; the driver structures belong to those who registered them.
  lv_free(lv_global.fs_drvs);
  lv_global.fs_drvs = NULL;
  lv_global.fs_drv_cnt = 0;
}
