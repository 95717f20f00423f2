#pragma once
// A member that shares a higher type's name is no violation.
struct Holder {
    int Higher;
};
