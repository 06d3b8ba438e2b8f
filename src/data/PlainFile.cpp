/*
 * Opens a path for binary reading only after stat shows a regular file; missing paths and other
 * failures get separate messages.
 */
#include "PlainFile.h"

#include <sys/stat.h>

#include <cerrno>

FILE* openPlainFile(const std::string& fileName, std::string* error) {
    struct stat st;
    if (stat(fileName.c_str(), &st) != 0) {
        if (error)
            *error = errno == ENOENT || errno == ENOTDIR ? "no such file" : "cannot read the file";
        return nullptr;
    }
    FILE* f = S_ISREG(st.st_mode) ? std::fopen(fileName.c_str(), "rb") : nullptr;
    if (!f && error) *error = "cannot read the file";
    return f;
}
