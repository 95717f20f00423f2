#include "service/entitydata.h"

EntityData::~EntityData() = default;
