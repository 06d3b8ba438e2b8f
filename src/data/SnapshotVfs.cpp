#include "SnapshotVfs.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kVfsName = "brandolin-snapshot";

// The content of one file as SQLite sees it during the snapshot.
struct Content {
    std::vector<unsigned char> bytes;
};

// Files by full path: read from disk on first use (or made new); a null entry
// marks a file deleted in the snapshot.
std::map<std::string, std::shared_ptr<Content>> g_files;

struct SnapshotFile {
    sqlite3_file base;
    std::shared_ptr<Content>* content; // owned (new/delete: sqlite3_file is plain memory)
};

sqlite3_vfs* defaultVfs() {
    return sqlite3_vfs_find(nullptr);
}

// Reads a plain file from disk; false when there is none or it cannot be read.
bool readDiskFile(const std::string& path, std::vector<unsigned char>& out) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The content of path: from the snapshot, else read from disk (null when the
// file does not exist or was deleted).
std::shared_ptr<Content> find(const std::string& path) {
    auto it = g_files.find(path);
    if (it != g_files.end()) return it->second;
    auto c = std::make_shared<Content>();
    if (!readDiskFile(path, c->bytes)) return nullptr;
    g_files[path] = c;
    return c;
}

Content& contentOf(sqlite3_file* f) {
    return **reinterpret_cast<SnapshotFile*>(f)->content;
}

int fileClose(sqlite3_file* f) {
    auto* sf = reinterpret_cast<SnapshotFile*>(f);
    delete sf->content;
    sf->content = nullptr;
    return SQLITE_OK;
}

int fileRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    const auto& b = contentOf(f).bytes;
    size_t want = static_cast<size_t>(amount);
    size_t have = offset < 0 || static_cast<size_t>(offset) >= b.size()
                      ? 0
                      : std::min(want, b.size() - static_cast<size_t>(offset));
    if (have > 0) std::memcpy(out, b.data() + offset, have);
    if (have < want) {
        std::memset(static_cast<char*>(out) + have, 0, want - have);
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int fileWrite(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
    auto& b = contentOf(f).bytes;
    if (offset < 0) return SQLITE_IOERR_WRITE;
    size_t end = static_cast<size_t>(offset) + static_cast<size_t>(amount);
    if (end > b.size()) b.resize(end, 0);
    std::memcpy(b.data() + offset, in, static_cast<size_t>(amount));
    return SQLITE_OK;
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (size < 0) return SQLITE_IOERR_TRUNCATE;
    auto& b = contentOf(f).bytes;
    if (static_cast<size_t>(size) < b.size()) b.resize(static_cast<size_t>(size));
    return SQLITE_OK;
}

int fileSync(sqlite3_file*, int) {
    return SQLITE_OK;
}

int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    *size = static_cast<sqlite3_int64>(contentOf(f).bytes.size());
    return SQLITE_OK;
}

// Nobody else can see the snapshot: every lock is granted, none is held by
// another process (so a journal beside the file counts as hot, as it would
// after a crash).
int fileLock(sqlite3_file*, int) {
    return SQLITE_OK;
}

int fileCheckReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}

int fileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}

int fileSectorSize(sqlite3_file*) {
    return 512;
}

int fileDeviceCharacteristics(sqlite3_file*) {
    return 0;
}

const sqlite3_io_methods kIoMethods = {
    1, // no shared memory: the snapshot runs in exclusive locking mode
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileLock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* sf = reinterpret_cast<SnapshotFile*>(file);
    sf->base.pMethods = nullptr;
    sf->content = nullptr;
    std::shared_ptr<Content> c;
    if (!name) {
        c = std::make_shared<Content>(); // a temporary file of SQLite's own
    } else {
        c = find(name);
        if (!c) {
            if (!(flags & SQLITE_OPEN_CREATE)) return SQLITE_CANTOPEN;
            c = std::make_shared<Content>();
            g_files[name] = c;
        }
    }
    sf->content = new std::shared_ptr<Content>(std::move(c));
    sf->base.pMethods = &kIoMethods;
    if (outFlags) *outFlags = flags;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int) {
    g_files[name] = nullptr;
    return SQLITE_OK;
}

int vfsAccess(sqlite3_vfs*, const char* name, int, int* result) {
    *result = find(name) != nullptr;
    return SQLITE_OK;
}

int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    if (static_cast<int>(std::strlen(name)) >= size) return SQLITE_CANTOPEN;
    std::strcpy(out, name); // openSnapshot passes absolute paths
    return SQLITE_OK;
}

void* vfsDlOpen(sqlite3_vfs*, const char*) {
    return nullptr; // no extensions
}
void vfsDlError(sqlite3_vfs*, int size, char* out) {
    if (size > 0) out[0] = 0;
}
void (*vfsDlSym(sqlite3_vfs*, void*, const char*))(void) {
    return nullptr;
}
void vfsDlClose(sqlite3_vfs*, void*) {}

int vfsRandomness(sqlite3_vfs*, int size, char* out) {
    return defaultVfs()->xRandomness(defaultVfs(), size, out);
}
int vfsSleep(sqlite3_vfs*, int micro) {
    return defaultVfs()->xSleep(defaultVfs(), micro);
}
int vfsCurrentTime(sqlite3_vfs*, double* now) {
    return defaultVfs()->xCurrentTime(defaultVfs(), now);
}
int vfsGetLastError(sqlite3_vfs*, int, char*) {
    return 0;
}

sqlite3_vfs* snapshotVfs() {
    static sqlite3_vfs vfs;
    if (!vfs.zName) {
        vfs.iVersion = 1;
        vfs.szOsFile = sizeof(SnapshotFile);
        vfs.mxPathname = 4096;
        vfs.zName = kVfsName;
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xDlOpen = vfsDlOpen;
        vfs.xDlError = vfsDlError;
        vfs.xDlSym = vfsDlSym;
        vfs.xDlClose = vfsDlClose;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        sqlite3_vfs_register(&vfs, 0);
    }
    return &vfs;
}

// An absolute path: never read as a URI ("file:..."), and the key under which
// the snapshot finds "-wal" and "-journal" beside it.
std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (buf.size() > (1u << 20)) return "./" + path;
        buf.resize(buf.size() * 2);
    }
    return std::string(buf.data()) + "/" + path;
}

} // namespace

int openSnapshot(const std::string& path, sqlite3** db) {
    g_files.clear();
    sqlite3_vfs* vfs = snapshotVfs();
    int rc = sqlite3_open_v2(absolutePath(path).c_str(), db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs->zName);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(*db, "PRAGMA main.locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(*db);
        *db = nullptr;
        g_files.clear();
    }
    return rc;
}

void closeSnapshot(sqlite3* db) {
    sqlite3_close(db);
    g_files.clear();
}
