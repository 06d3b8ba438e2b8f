#include "NodeInteractor.h"

NodeInteractor::~NodeInteractor() = default;
