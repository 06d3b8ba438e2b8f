/*
 * Sorts a leaf's selection in place: on the key list when one was given, else on the single
 * attribute. columnsRead reports those same columns, and no clusters are made.
 */
#include "CsmSortAlgorithm.h"

CsmSortAlgorithm::CsmSortAlgorithm(int order, const std::string& attribute)
    : CsmAlgorithm(attribute), order_(order) {}

CsmSortAlgorithm::CsmSortAlgorithm(int order, const std::vector<std::string>& keys)
    : CsmAlgorithm(keys.empty() ? std::string() : keys.front()), order_(order), sort_keys(keys) {}

int CsmSortAlgorithm::run(CsmSelection* selection) {
    if (!selection) return 1;
    if (!sort_keys.empty())
        selection->sortByKeys(sort_keys, order_);
    else
        selection->sortBy(attribute_, order_);
    // Gives 1 whatever the sort did, because the return value reports no clusters rather than
    // failure.
    return 1;
}

std::vector<std::string> CsmSortAlgorithm::columnsRead() const {
    return sort_keys.empty() ? std::vector<std::string>{attribute_} : sort_keys;
}
