#include "app/gnwisstate.h"

GNWISState::GNWISState(GAppData& app) : GSiteCollectionState(app) {}

GNWISState::~GNWISState() = default;
