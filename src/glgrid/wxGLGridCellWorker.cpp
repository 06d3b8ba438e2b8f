/*
 * Holds the worker's virtual destructor, which DecRef reaches through delete this.
 */
#include "wxGLGridCellWorker.h"

wxGLGridCellWorker::~wxGLGridCellWorker() = default;
