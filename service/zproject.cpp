#include "service/zproject.h"

ZProject::ZProject() = default;

ZProject::~ZProject() = default;
