#pragma once
// Base of the site and sample records that containers and owners delete
// through a base pointer.

class EntityData
{
public:
    EntityData() = default;
    EntityData(const EntityData&) = default;
    EntityData& operator=(const EntityData&) = default;
    virtual ~EntityData();
};
