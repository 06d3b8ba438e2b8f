/*
 * Base behaviour for algorithms: no clusters, takeCluster hands back null with id 0, and the only
 * column read is the attribute.
 */
#include "CsmAlgorithm.h"

CsmAlgorithm::CsmAlgorithm(const std::string& attribute)
    : attribute_(attribute), description_("Default clustering") {}

CsmAlgorithm::~CsmAlgorithm() = default;

int CsmAlgorithm::getClusterCount() {
    return 0;
}

Ref<CsmSelection> CsmAlgorithm::takeCluster(int, int& id) {
    id = 0;
    return Ref<CsmSelection>();
}

std::vector<std::string> CsmAlgorithm::columnsRead() const {
    return {attribute_};
}
