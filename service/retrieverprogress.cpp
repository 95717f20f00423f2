#include "service/retrieverprogress.h"

RetrieverProgress::~RetrieverProgress() = default;
