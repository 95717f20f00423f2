#include "service/gridtyperecord.h"

GridTypeRecord::GridTypeRecord() = default;

GridTypeRecord::GridTypeRecord(const GridTypeRecord& other) = default;

GridTypeRecord& GridTypeRecord::operator=(const GridTypeRecord& other) = default;

GridTypeRecord::~GridTypeRecord() = default;
