/*
 * Keeps the single process-wide set of hooks, built on first use.
 */
#include "AppViews.h"

AppViews& appViews() {
    static AppViews views;
    return views;
}
