#pragma once
// Shared step of the layout scenarios.

class TreeData;

/// Gives every node of `tree` its weight (tuple count, each tuple weighing
/// 1.0) so the layout need not compute them on first use. Does nothing
/// without a tree or root.
void addWeights(TreeData* tree);
