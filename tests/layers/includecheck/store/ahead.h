#pragma once
// Names a type of the map: one violation.
class Higher;
