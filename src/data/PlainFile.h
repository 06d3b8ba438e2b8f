#pragma once

#include <cstdio>
#include <string>

/// Opens fileName for reading in binary mode, only when it is a plain file: a
/// device or a pipe could block or never end. Returns the open file (the
/// caller closes it with fclose), or null with the reason in *error (when
/// given): "no such file" or "cannot read the file".
FILE* openPlainFile(const std::string& fileName, std::string* error);
