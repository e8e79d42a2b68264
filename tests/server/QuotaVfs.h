#pragma once
// A small disk for SQLite: a VFS over the default one whose files together may
// not grow beyond a quota. A write that would pass it fails with SQLITE_FULL,
// as a full disk makes the default VFS fail; truncating and deleting give the
// room back. Made the default VFS while it lives, so that a Database opened
// meanwhile works on the small disk. The shared-memory index is not counted.
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace server::test {

class QuotaVfs {
 public:
  explicit QuotaVfs(std::int64_t quota) : quota_(quota) {
    instance_ = this;
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.zName = "quota";
    vfs_.pAppData = nullptr;
    vfs_.pNext = nullptr;
    vfs_.xOpen = open;
    vfs_.xDelete = remove;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~QuotaVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
    instance_ = nullptr;
  }
  QuotaVfs(const QuotaVfs&) = delete;
  QuotaVfs& operator=(const QuotaVfs&) = delete;

  // Room given back or taken away, as when other files on the disk go or come.
  void setQuota(std::int64_t quota) {
    std::lock_guard lock(mutex_);
    quota_ = quota;
  }
  std::int64_t used() const {
    std::lock_guard lock(mutex_);
    return usedLocked();
  }
  std::int64_t sizeOf(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = sizes_.find(path);
    return it == sizes_.end() ? 0 : it->second;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    const char* path;  // null for SQLite's nameless temporary files, which are not counted
  };

  std::int64_t usedLocked() const {
    std::int64_t sum = 0;
    for (const auto& [path, size] : sizes_) sum += size;
    return sum;
  }

  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = reinterpret_cast<File*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->path = name;
    const int rc = instance_->real_->xOpen(instance_->real_, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
      f->base.pMethods = nullptr;
      return rc;
    }
    static sqlite3_io_methods methods = [] {
      sqlite3_io_methods m{};
      m.iVersion = 3;
      m.xClose = [](sqlite3_file* f) {
        const int rc = real(f)->pMethods->xClose(real(f));
        return rc;
      };
      m.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 offset) {
        return real(f)->pMethods->xRead(real(f), out, n, offset);
      };
      m.xWrite = [](sqlite3_file* f, const void* data, int n, sqlite3_int64 offset) {
        const File* file = reinterpret_cast<File*>(f);
        if (!file->path) return real(f)->pMethods->xWrite(real(f), data, n, offset);
        std::lock_guard lock(instance_->mutex_);
        std::int64_t& size = instance_->sizes_[file->path];
        const std::int64_t end = offset + n;
        if (end > size && instance_->usedLocked() + (end - size) > instance_->quota_) return SQLITE_FULL;
        const int rc = real(f)->pMethods->xWrite(real(f), data, n, offset);
        if (rc == SQLITE_OK && end > size) size = end;
        return rc;
      };
      m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        const File* file = reinterpret_cast<File*>(f);
        std::lock_guard lock(instance_->mutex_);
        const int rc = real(f)->pMethods->xTruncate(real(f), size);
        if (rc == SQLITE_OK && file->path) {
          std::int64_t& known = instance_->sizes_[file->path];
          known = std::min<std::int64_t>(known, size);
        }
        return rc;
      };
      m.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
      m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); };
      m.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
      m.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
      m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
      };
      m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        // A size hint would grow the file past the quota's view of it.
        if (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE) return SQLITE_NOTFOUND;
        return real(f)->pMethods->xFileControl(real(f), op, arg);
      };
      m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
      m.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
      m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
      };
      m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
      };
      m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
      m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); };
      // No memory-mapped pages: every read and write goes through the methods above.
      m.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;
        return SQLITE_OK;
      };
      m.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
      return m;
    }();
    f->base.pMethods = &methods;
    if (name) {
      sqlite3_int64 size = 0;
      f->real->pMethods->xFileSize(f->real, &size);
      std::lock_guard lock(instance_->mutex_);
      instance_->sizes_[name] = size;
    }
    return SQLITE_OK;
  }

  static int remove(sqlite3_vfs*, const char* name, int syncDir) {
    const int rc = instance_->real_->xDelete(instance_->real_, name, syncDir);
    if (rc == SQLITE_OK) {
      std::lock_guard lock(instance_->mutex_);
      instance_->sizes_.erase(name);
    }
    return rc;
  }

  static inline QuotaVfs* instance_ = nullptr;
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_;
  mutable std::mutex mutex_;
  std::int64_t quota_;
  std::map<std::string, std::int64_t> sizes_;  // by path
};

}  // namespace server::test
