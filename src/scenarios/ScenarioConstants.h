#pragma once
// Values shared by the predefined scenarios.

/// The upper end of the cluster-id interval {0, kAnyCluster}, which covers
/// every ordinary cluster (ids 2 and up) but not the rest cluster (-1).
constexpr int kAnyCluster = 1000000000;
